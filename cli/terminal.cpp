// Conversions at the terminal boundary, standard output, and the terminal
// message sink.
#include "cli/terminal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/message_language.hpp"
#include "host/charset.hpp"
#include "host/file_system.hpp"
#include "host/utf8.hpp"

namespace tlumacz::cli {
namespace {

// The library writes line breaks as CRLF, as the host's message boxes want.
std::string terminal_lines(std::string_view host_text) {
  std::string text = to_terminal(host_text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR right before an LF is dropped. A lone CR stays: a CR LF b CR c becomes a LF b CR
    // c.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

void write_err(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool is_yes(std::string answer) {
  // Only the end is trimmed, so "TAK " with a CR after it is a yes, while a leading space makes
  // the answer a no. An empty answer is a no.
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' '))
    answer.pop_back();
  // The cast is needed because tolower is undefined for negative values, which a byte of UTF-8 can
  // be in a plain char.
  for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return answer == "t" || answer == "tak" || answer == "y" || answer == "yes";
}

// The cause is read from errno as it stands, so nothing that may change errno belongs between the
// failing call and this one.
[[noreturn]] void output_failed() {
  throw CommandError(kFailure, tr("cannot write to standard output: ") + std::string(std::strerror(errno)));
}

}  // namespace

std::string to_host(std::string_view utf8, std::string_view what, ExitStatus status) {
  std::string host_text;
  if (!host::from_utf8(utf8, host_text)) {
    throw CommandError(status, std::string(what) + ": " + conversion_failure(utf8));
  }
  return host_text;
}

// The host's own reason is in English; the command says it in its language,
// finding the character by converting one character at a time.
std::string conversion_failure(std::string_view utf8) {
  // Ill-formed text is ruled out first, because the loop below decodes character by character. The
  // offset counts bytes from 0: a text that starts with the byte FF gives byte 0.
  if (const std::size_t bad = host::utf8::first_ill_formed(utf8); bad != utf8.size()) {
    return fill(tr("invalid UTF-8 at byte {1}"), {std::to_string(bad)});
  }
  // next moves end past one character, so start to end spans its bytes. In "Cena €" under CP852
  // five one-byte characters convert; then start is 5 and end 8, and those three bytes are
  // reported as U+20AC.
  for (std::size_t start = 0, end = 0; start < utf8.size(); start = end) {
    const char32_t c = host::utf8::next(utf8, end);
    std::string host_text;
    if (host::from_utf8(utf8.substr(start, end - start), host_text)) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return fill(tr("character {1} ({2}) cannot be written in {3}"),
                {in_quotes(utf8.substr(start, end - start)), code,
                 host::charset_name(host::host_charset())});
  }
  return tr("no converter between CP852 and UTF-8");
}

std::string to_terminal(std::string_view host_text) {
  std::string utf8;
  if (!host::to_utf8(host_text, utf8)) return std::string(host_text);
  return utf8;
}

std::string tab_field(std::string_view host_text) {
  std::string out;
  for (char c : to_terminal(host_text)) {
    // Going byte by byte works because UTF-8 has no ASCII byte inside a longer character. The
    // backslash is doubled so that a backslash and a t in the text differ from an escaped tab.
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string shown_path(std::string_view host_path) {
  std::string path = to_terminal(host_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string read_input(const std::string& path) {
  const bool from_stdin = path == "-";
  const int fd = from_stdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string content;
  if (fd >= 0) {
    char buffer[65536];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, std::size_t(count));
    // close may change errno, so the cause of a failed read is put aside and restored for the
    // message. A directory gets this far: it opens, and then read fails.
    const int error = errno;
    if (!from_stdin) close(fd);
    errno = error;
    if (count == 0) return content;
  }
  throw CommandError(kFailure, fill(tr("cannot read {1}"), {in_quotes(from_stdin ? tr("standard input") : path)}) +
                                   ": " + std::strerror(errno));
}

void write_file(const std::string& path, std::string_view bytes) {
  if (host::Status written = host::write_native_file(path, bytes); !written) {
    // The host's reason, in its own words, after the command's sentence.
    throw CommandError(kFailure, fill(tr("cannot write {1}"), {in_quotes(path)}) + ": " + written.cause());
  }
}

void report(std::string_view message) { write_err("tlumacz: " + std::string(message) + "\n"); }

void write_out(std::string_view bytes) {
  // Success here may only mean that the bytes are in the stdio buffer; a full disk can show first
  // in finish_output.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) output_failed();
}

void finish_output() {
  // ferror remembers the failure of an earlier write, which a flush with nothing left to write
  // would not report.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) output_failed();
}

// The sink that was replaced is kept and put back by the destructor, so nested objects must end in
// the reverse order of their making.
TerminalMessages::TerminalMessages() : previous_(host::set_message_sink(this)) {}
TerminalMessages::~TerminalMessages() { host::set_message_sink(previous_); }

void TerminalMessages::failure(std::string_view message) {
  ++failures_;
  write_err("tlumacz: " + terminal_lines(message) + "\n");
}

bool stdin_is_terminal() { return isatty(STDIN_FILENO) != 0; }

bool ask_on_terminal(std::string_view question) {
  write_err("tlumacz: " + std::string(question) + " [t/N] ");
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return is_yes(answer);
}

bool TerminalMessages::question(std::string_view question) {
  if (stdin_is_terminal()) return ask_on_terminal(terminal_lines(question));
  // Standard input may hold the command's own data here, so nothing is read from it; the N after
  // the question shows which answer was given.
  write_err("tlumacz: " + terminal_lines(question) + " [t/N] N\n");
  return false;
}

// The library's notice points to the host's menu, which a user of the
// command has not got: the command adds its own way.
void TerminalMessages::notice(std::string_view heading, std::string_view message) {
  write_err(terminal_lines(heading) + "\n" + terminal_lines(message) + "\n");
  report(tr("add the translations with 'tlumacz set' or 'tlumacz editor'"));
}

}  // namespace tlumacz::cli
