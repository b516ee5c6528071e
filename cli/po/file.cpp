// libgettextpo reports problems through a handler of plain C callbacks, so
// they are collected in a process-wide list while one call runs.
#include "cli/po/file.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <type_traits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/message_language.hpp"
#include "cli/po/text.hpp"
#include "cli/terminal.hpp"
#include "host/utf8.hpp"

namespace tlumacz::cli {
namespace {

struct Problem {
  bool located;      // the text begins with the file name and line
  std::string text;
};
std::vector<Problem> problems;
// The file that libgettextpo reads, and the name to show for it.
std::string read_path, shown_name;

Problem located(const char* filename, size_t line, const char* text) {
  std::string where;
  if (filename) {
    where = filename == read_path ? shown_name : filename;
    if (line != static_cast<size_t>(-1)) where += ":" + std::to_string(line);
    where += ": ";
  }
  std::string message = where + text;
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return {filename != nullptr, message};
}

// Warnings are dropped: the writer warns about every "\r", which is how a
// line break of the store is written on purpose. While a file is read,
// errors (fatal ones too) are collected and the handler returns, so that the
// caller turns them into a CommandError and a process that reads PO files
// goes on. libgettextpo's header asks a fatal error not to return; in
// reading, it reports one only for a read error or at the end of a parse
// that found errors, and in both places goes on to return what it read. In
// writing, where it would go on with a file it could not open, a fatal error
// ends the command here, before the store has been changed.
bool reading = false;

void xerror(int severity, po_message_t, const char* filename, size_t line, size_t,
            int, const char* text) {
  if (severity == PO_SEVERITY_WARNING) return;
  problems.push_back(located(filename, line, text));
  if (severity == PO_SEVERITY_FATAL_ERROR && !reading) {
    std::fprintf(stderr, "tlumacz: %s\n", problems.front().text.c_str());
    std::exit(kFailure);
  }
}

void xerror2(int severity, po_message_t message1, const char* filename1, size_t line1,
             size_t column1, int multiline1, const char* text1, po_message_t, const char*,
             size_t, size_t, int, const char*) {
  xerror(severity, message1, filename1, line1, column1, multiline1, text1);
}

const po_xerror_handler handler{xerror, xerror2};

// Collects the problems of one call of libgettextpo.
class Problems {
 public:
  Problems() { problems.clear(); }
  ~Problems() { problems.clear(); }
  void throw_first(const std::string& what) const {
    if (problems.empty()) return;
    const Problem& first = problems.front();
    std::string message = first.located ? first.text : what + ": " + first.text;
    if (problems.size() > 1) message += fill(tr(" (and {1} more)"), {std::to_string(problems.size() - 1)});
    throw CommandError(kFailure, message);
  }
};

// A file that the writer can write to, removed when the object goes.
class TempFile {
 public:
  TempFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tlumacz-XXXXXX.po").string();
    const int fd = mkstemps(pattern.data(), 3);
    if (fd < 0) {
      throw CommandError(kFailure, tr("cannot create a temporary file: ") + std::string(std::strerror(errno)));
    }
    path_ = pattern;
    fd_ = fd;
  }
  // Writes bytes into the file and closes it; throws CommandError(kFailure).
  void write(std::string_view bytes) {
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
      const ssize_t count = ::write(fd_, bytes.data() + done, bytes.size() - done);
      written = count > 0;
      if (written) done += std::size_t(count);
    }
    const int error = errno;
    close_file();
    if (!written) {
      throw CommandError(kFailure, tr("cannot write a temporary file: ") + std::string(std::strerror(error)));
    }
  }
  ~TempFile() {
    close_file();
    unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  void close_file() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  std::string path_;
  int fd_ = -1;
};

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (host::utf8::next(text, i) == host::utf8::kIllFormed) return false;
  }
  return true;
}

// The charset that the header of a domain declares, in upper case; "" when
// it declares none.
std::string declared_charset(po_file_t file, const char* domain) {
  const char* header = po_file_domain_header(file, domain);
  if (!header) return {};
  char* field = po_header_field(header, "Content-Type");
  if (!field) return {};
  std::string type = field;
  std::free(field);
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t at = type.find("CHARSET=");
  if (at == std::string::npos) return {};
  std::string charset = type.substr(at + 8);
  charset.erase(std::min(charset.find_first_of("; \t"), charset.size()));
  return charset;
}

// Every text of a message that the writer writes.
template <class Visit>
void for_each_text(po_message_t message, Visit visit) {
  for (const char* text : {po_message_msgctxt(message), po_message_msgid(message),
                           po_message_msgid_plural(message), po_message_msgstr(message),
                           po_message_comments(message), po_message_extracted_comments(message),
                           po_message_prev_msgctxt(message), po_message_prev_msgid(message),
                           po_message_prev_msgid_plural(message)}) {
    if (text) visit(text);
  }
  for (int i = 0; const char* text = po_message_msgstr_plural(message, i); ++i) visit(text);
  for (int i = 0; po_filepos_t position = po_message_filepos(message, i); ++i) {
    if (const char* file = po_filepos_file(position)) visit(file);
  }
}

// libgettextpo's writer aborts the process on a text that is not valid in
// the charset that its domain's header declares. So a file is written only
// when, in every domain, the header declares UTF-8 and every text is UTF-8,
// or it declares ASCII or nothing (or the template's "CHARSET") and every
// text is ASCII. Throws CommandError(kFailure) otherwise.
void require_writable(po_file_t file) {
  for (const char* const* domain = po_file_domains(file); *domain; ++domain) {
    const std::string charset = declared_charset(file, *domain);
    const bool utf8 = charset == "UTF-8" || charset == "UTF8";
    if (!utf8 && !charset.empty() && charset != "ASCII" && charset != "US-ASCII" && charset != "CHARSET") {
      throw CommandError(kFailure, fill(tr("cannot write the PO file: its header declares the charset {1}, "
                                           "not UTF-8"),
                                        {in_quotes(charset)}));
    }
    if (!is_ascii(*domain)) {
      throw CommandError(kFailure, tr("cannot write the PO file: a domain name is not ASCII"));
    }
    const std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, void (*)(po_message_iterator_t)>
        messages(po_message_iterator(file, *domain), po_message_iterator_free);
    while (po_message_t message = po_next_message(messages.get())) {
      for_each_text(message, [&](std::string_view text) {
        if (utf8 ? is_utf8(text) : is_ascii(text)) return;
        throw CommandError(kFailure, utf8 ? tr("cannot write the PO file: a text of it is not valid UTF-8")
                                          : tr("cannot write the PO file: a text of it is not ASCII, the "
                                               "charset its header declares"));
      });
    }
  }
}

}  // namespace

PoFile::PoFile() : file_(po_file_create()) {}
PoFile::PoFile(PoFile&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
PoFile::~PoFile() {
  if (file_) po_file_free(file_);
}

PoFile PoFile::read(const std::string& path) {
  const std::string name = path == "-" ? tr("standard input") : path;
  // libgettextpo opens the file without saying why that failed, and ends a
  // string at a NUL character without a word.
  const std::string bytes = read_input(path);
  if (const std::size_t line = nul_line(bytes)) {
    throw CommandError(kFailure, fill(tr("{1}:{2}: a string holds a NUL character, which would cut it short"),
                                      {name, std::to_string(line)}));
  }
  // Standard input, once read, is parsed from a copy.
  std::optional<TempFile> copy;
  if (path == "-") {
    copy.emplace();
    copy->write(bytes);
  }
  read_path = copy ? copy->path() : path;
  shown_name = name;
  Problems problems_of_read;
  errno = 0;
  reading = true;
  po_file_t file = po_file_read(read_path.c_str(), &handler);
  reading = false;
  PoFile result(file);
  problems_of_read.throw_first(name);
  if (!file) {
    throw CommandError(kFailure, fill(tr("cannot read {1}"), {in_quotes(name)}) + ": " + std::strerror(errno));
  }
  return result;
}

std::string PoFile::bytes() const {
  require_writable(file_);
  const TempFile temp;
  Problems problems_of_write;
  po_file_write(file_, temp.path().c_str(), &handler);
  problems_of_write.throw_first(tr("cannot write the PO file"));
  return read_input(temp.path());
}

PoMessages::PoMessages(const PoFile& file, const char* domain)
    : iterator_(po_message_iterator(file.get(), domain)) {}
PoMessages::~PoMessages() { po_message_iterator_free(iterator_); }

po_message_t PoMessages::next() { return po_next_message(iterator_); }
void PoMessages::insert(po_message_t message) { po_message_insert(iterator_, message); }

}  // namespace tlumacz::cli
