// IniFile: the parser that fills the table from the loaded buffer with the
// line reader of ini_line.hpp, the writer of the byte format, and the calls
// on the table.
#include "host/ini_file.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "host/ini_line.hpp"
#include "host/ini_table.hpp"

namespace tlumacz::host {
namespace {

// Turns INI text into an IniTable and the table back into text. A load hands the bytes to the
// table first, and then a Parser walks the table's own buffer, so that entries can refer to it
// instead of holding copies. Lookups and changes pass their names through argument, so that the
// trim setting holds for them as it does for the lines read. Saving goes through the sections and
// entries of the table and quotes the fields that plain text could not carry.
bool is_blank(char c) { return IniLineReader::is_blank(c); }

std::string_view trim_blanks(std::string_view text) {
  return IniLineReader::drop_trailing_blanks(IniLineReader::skip_blanks(text));
}

// --- Writing -------------------------------------------------------------

bool has_outer_blank(std::string_view text) {
  // The test for an empty text comes first, because front() and back() are undefined on one.
  return !text.empty() && (is_blank(text.front()) || is_blank(text.back()));
}

// True when text holds CR, LF or the byte also.
bool holds_line_break_or(std::string_view text, char also) {
  return std::any_of(text.begin(), text.end(),
                     [=](char c) { return c == '\r' || c == '\n' || c == also; });
}

bool holds_line_break(std::string_view text) { return holds_line_break_or(text, '\n'); }

// An empty key is written as "". A key with an equals sign needs quotes because that sign parts
// key from value: the key a=b with the value c gives "a=b"=c.
bool key_needs_quotes(std::string_view key) {
  if (key.empty() || has_outer_blank(key) || holds_line_break_or(key, '=')) return true;
  char first = key.front();
  return first == '"' || first == '[' || first == ';' || first == '#';
}

// Unlike a key, a value may be empty or hold an equals sign without quotes: the key k with an
// empty value gives k= and nothing more.
bool value_needs_quotes(std::string_view value) {
  return has_outer_blank(value) || (!value.empty() && value.front() == '"') ||
         holds_line_break(value);
}

// The closing bracket ends the name on its line, so the name a]b is written as ["a]b"].
bool section_needs_quotes(std::string_view name) {
  return has_outer_blank(name) || (!name.empty() && name.front() == '"') ||
         holds_line_break_or(name, ']');
}

// The backslash is escaped too, so that a backslash followed by the letter n, written as \\n,
// stays distinct from a line feed, written as \n. No raw line break is left in the result, which
// matters because parse cuts the text at line feeds before it looks at quotes.
void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  out += '"';
}

void append_field(std::string& out, std::string_view text, bool quoted) {
  if (quoted) {
    append_quoted(out, text);
  } else {
    // Without quotes nothing is escaped: C:\new goes out as C:\new.
    out += text;
  }
}

// --- Reading -------------------------------------------------------------

// One pass over the table's loaded bytes, line by line (see IniLineReader);
// bad lines are skipped, and the first one's number is kept. Plain texts stay
// views into the bytes; decoded quoted ones are copied.
class Parser {
 public:
  Parser(IniTable& table, bool trim) : table_(table), reader_(trim) {}

  // from: where the text begins, after a byte-order mark. Returns the number
  // (from 1) of the first bad line, or 0.
  std::size_t parse(std::size_t from) {
    // This must be the table's buffer and not another copy of the text, since text_of passes views
    // into it to loaded_text.
    const std::string& bytes = table_.bytes();
    const char* next = bytes.data() + from;
    const char* end = bytes.data() + bytes.size();
    std::size_t first_bad = 0;
    for (std::size_t number = 1; next < end; ++number) {
      auto left = static_cast<std::size_t>(end - next);
      const auto* line_feed = static_cast<const char*>(std::memchr(next, '\n', left));
      // The line feed is left out, but a carriage return before it stays in the line for the
      // reader to deal with. "a=1\nb=2" gives two lines; "a=1\n" gives one, with no empty line
      // after it.
      const std::string_view line(next, line_feed ? static_cast<std::size_t>(line_feed - next) : left);
      // parse_line has to be the first operand: the other way round, no line after the first bad
      // one would be parsed.
      if (!parse_line(line) && first_bad == 0) first_bad = number;
      if (!line_feed) break;
      next = line_feed + 1;
    }
    // Completes the entries given to put_soon. The break above leads here as well, so a last line
    // without a line feed is covered.
    table_.finish_puts();
    return first_bad;
  }
  std::uint32_t last_section() const { return section_; }

 private:
  // False for a bad line.
  bool parse_line(std::string_view line) {
    switch (reader_.read(line)) {
      case IniLineReader::Kind::nothing: return true;
      case IniLineReader::Kind::bad: return false;
      // The section stays current for the keys that follow, also across bad lines, until the next
      // section line.
      case IniLineReader::Kind::section: section_ = table_.add_section(reader_.section()); return true;
      case IniLineReader::Kind::key: break;
    }
    // A key before the first section line belongs nowhere, so it is dropped and counts as a bad
    // line.
    if (section_ == IniTable::kNone) return false;
    const IniTable::Text key = text_of(reader_.key(), reader_.key_decoded());
    table_.put_soon(section_, key, text_of(reader_.value(), reader_.value_decoded()));
    return true;
  }

  IniTable::Text text_of(std::string_view text, bool decoded) {
    return decoded ? table_.copied_text(text) : table_.loaded_text(text);
  }

  IniTable& table_;
  IniLineReader reader_;
  std::uint32_t section_ = IniTable::kNone;
};

// The name as the trim setting has the calls take it.
std::string_view argument(std::string_view text, bool trim) {
  return trim ? trim_blanks(text) : text;
}

}  // namespace

struct IniFile::Data {
  IniTable table;
  // The file began with a UTF-8 byte-order mark, which a save writes back.
  bool byte_order_mark = false;
  // The number of the first line that the last load skipped as bad, or 0.
  std::size_t first_bad_line = 0;
  // The section that was current when the last load ended, or kNone when the text had no section
  // line. Only parse sets it; update and delete_key leave it alone.
  std::uint32_t last_loaded_section = IniTable::kNone;
};

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

IniFile::IniFile() : data_(std::make_unique<Data>()) {}
// Defaulted here, where Data is complete, because deleting a Data needs its definition.
IniFile::~IniFile() = default;
// The move takes data_ away, so the object moved from may only be destroyed or assigned to.
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

Status IniFile::load(std::string_view path) {
  std::string bytes;
  Status status = file_system().read_file(path, bytes);
  // Whatever a failed read left behind is dropped, and the empty text is still parsed, so that the
  // object ends up empty instead of keeping what an earlier load put there.
  if (!status) bytes.clear();
  // parse comes first so that it runs after a failed read too; the size error never hides the
  // error of the read.
  if (!parse(std::move(bytes)) && status) status = Status::Error("the file is too large");
  return status;
}

void IniFile::load_from_string(std::string_view bytes) { parse(std::string(bytes)); }

std::string IniFile::unreadable_cause(std::string_view bytes) {
  // Tested before the NUL bytes, which such a file mostly holds as well, so that the more exact
  // cause is given.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    return "the file is in UTF-16 or UTF-32 (it begins with a byte-order mark)";
  }
  if (bytes.find('\0') != std::string_view::npos) {
    return "the file holds NUL bytes (UTF-16 or UTF-32 text, or not a text file)";
  }
  for (std::size_t at = bytes.find('\r'); at != std::string_view::npos; at = bytes.find('\r', at + 1)) {
    // "a\rb" is reported, while "a\r\nb" is not. A carriage return as the very last byte passes,
    // since nothing follows it to judge by.
    if (at + 1 < bytes.size() && bytes[at + 1] != '\n') {
      return "the file has line ends of a carriage return alone";
    }
  }
  return {};
}

bool IniFile::parse(std::string bytes) {
  // Every key takes a line, so the line count bounds the number of keys.
  const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  // What the previous load noted is cleared before the table is reset, so that a refused text
  // leaves none of it behind.
  data_->byte_order_mark = false;
  data_->first_bad_line = 0;
  data_->last_loaded_section = IniTable::kNone;
  // One more than the line feeds, since the last line may lack one: "a=1\nb=2" has one line feed
  // and two keys. The count had to be taken before the bytes are moved away here.
  if (!data_->table.reset(std::move(bytes), lines + 1)) {
    // After a refusal the table is emptied, so that the object is a usable file without sections.
    data_->table.reset(std::string(), 0);
    return false;
  }
  // Looked for in the table's bytes, as the parameter has been moved from. The parser then starts
  // behind the mark, which would otherwise be part of the first line.
  data_->byte_order_mark = data_->table.bytes().starts_with(kByteOrderMark);
  Parser parser(data_->table, trim);
  data_->first_bad_line = parser.parse(data_->byte_order_mark ? kByteOrderMark.size() : 0);
  data_->last_loaded_section = parser.last_section();
  return true;
}

std::size_t IniFile::first_bad_line() const { return data_->first_bad_line; }

Status IniFile::save(std::string_view path, WriteOptions options) const {
  return file_system().write_file(path, save_to_string(), options);
}

// Only what the table holds is written, so lines skipped as bad are gone after a save, and line
// ends are CR LF whatever the loaded text had.
std::string IniFile::save_to_string() const {
  const IniTable& table = data_->table;
  std::string out;
  out.reserve(table.bytes().size() + 64);
  if (data_->byte_order_mark) out += kByteOrderMark;
  const auto& sections = table.sections();
  for (std::uint32_t index = 0; index < sections.size(); ++index) {
    const std::string& name = sections[index].name;
    // An empty line parts the sections, with none before the first: [A], x=1, an empty line, [B].
    if (index > 0) out += "\r\n";
    append_section_line(out, name);
    table.for_each(index, [&](std::string_view key, std::string_view value) {
      append_entry(out, name, key, value, false);
    });
  }
  return out;
}

void IniFile::append_entry(std::string& out, std::string_view section, std::string_view key,
                           std::string_view value, bool with_section_line) {
  // With the section line the entry stands on its own and can follow text that ended in another
  // section.
  if (with_section_line) append_section_line(out, section);
  append_field(out, key, key_needs_quotes(key));
  out += '=';
  append_field(out, value, value_needs_quotes(value));
  out += "\r\n";
}

void IniFile::append_section_line(std::string& out, std::string_view section) {
  out += '[';
  append_field(out, section, section_needs_quotes(section));
  out += "]\r\n";
}

std::string_view IniFile::loaded_bytes() const { return data_->table.bytes(); }

std::optional<std::string> IniFile::last_loaded_section() const {
  const std::uint32_t index = data_->last_loaded_section;
  // kNone is not an index, so it must be caught before sections() is indexed.
  if (index == IniTable::kNone) return std::nullopt;
  return data_->table.sections()[index].name;
}

// A missing key and an empty value both give an empty view; contains tells them apart. The view
// refers to the table's storage, so it must not be kept across a later load.
std::string_view IniFile::get(std::string_view section, std::string_view key) const {
  const IniTable& table = data_->table;
  const IniTable::Entry* entry = table.find(argument(section, trim), argument(key, trim));
  return entry ? table.view(entry->value) : std::string_view();
}

bool IniFile::contains(std::string_view section, std::string_view key) const {
  return data_->table.find(argument(section, trim), argument(key, trim)) != nullptr;
}

void IniFile::update(std::string_view section, std::string_view key, std::string_view value) {
  // The value is trimmed like the names, so with trim set " x " is stored as x.
  data_->table.set(argument(section, trim), argument(key, trim), argument(value, trim));
}

void IniFile::delete_key(std::string_view section, std::string_view key) {
  data_->table.erase(argument(section, trim), argument(key, trim));
}

std::vector<std::string> IniFile::browse(std::string_view section) const {
  std::vector<std::string> keys;
  const IniTable& table = data_->table;
  const std::uint32_t index = table.find_section(argument(section, trim));
  if (index == IniTable::kNone) return keys;
  keys.reserve(table.sections()[index].size);
  table.for_each(index, [&](std::string_view key, std::string_view) { keys.emplace_back(key); });
  return keys;
}

void IniFile::for_each(
    std::string_view section,
    const std::function<void(std::string_view, std::string_view)>& visit) const {
  const IniTable& table = data_->table;
  const std::uint32_t index = table.find_section(argument(section, trim));
  // For an unknown section visit is not called at all.
  if (index != IniTable::kNone) table.for_each(index, visit);
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  names.reserve(data_->table.sections().size());
  for (const IniTable::Section& section : data_->table.sections()) names.push_back(section.name);
  return names;
}

void IniFile::for_each_section(const std::function<void(std::string_view, std::size_t)>& visit) const {
  for (const IniTable::Section& section : data_->table.sections()) visit(section.name, section.size);
}

std::size_t IniFile::size(std::string_view section) const {
  const IniTable& table = data_->table;
  const std::uint32_t index = table.find_section(argument(section, trim));
  return index == IniTable::kNone ? 0 : table.sections()[index].size;
}

// Sections are compared by position, and names, keys and values byte for byte, so the same
// sections in another order or names in another case make the files unequal. The byte-order mark
// and the first bad line play no part.
bool IniFile::operator==(const IniFile& other) const {
  using Pairs = std::vector<std::pair<std::string_view, std::string_view>>;
  auto pairs = [](const IniTable& table, std::uint32_t index) {
    Pairs out;
    table.for_each(index, [&](std::string_view key, std::string_view value) {
      out.emplace_back(key, value);
    });
    return out;
  };
  const IniTable& mine = data_->table;
  const IniTable& theirs = other.data_->table;
  if (mine.sections().size() != theirs.sections().size()) return false;
  for (std::uint32_t index = 0; index < mine.sections().size(); ++index) {
    // The names and sizes are compared first, so that the lists of pairs are built only for
    // sections that agree in both.
    if (mine.sections()[index].name != theirs.sections()[index].name ||
        mine.sections()[index].size != theirs.sections()[index].size ||
        pairs(mine, index) != pairs(theirs, index)) {
      return false;
    }
  }
  return true;
}

}  // namespace tlumacz::host
