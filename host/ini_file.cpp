// IniFile: the sections, keys and values in memory, the line parser that
// fills them from one buffer, and the writer of the byte format.
#include "host/ini_file.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tlumacz::host {
namespace {

// Not noexcept on purpose: libstdc++ then keeps each node's hash code, so
// that walking a bucket and rehashing never hash a key again.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

using KeyMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// Map nodes never move, so pointers to them keep the first-added order.
struct Section {
  KeyMap values;
  std::vector<KeyMap::value_type*> order;
};

using SectionMap = std::unordered_map<std::string, Section, TextHash, std::equal_to<>>;

struct Sections {
  SectionMap map;
  std::vector<SectionMap::value_type*> order;

  Section& add(std::string_view name) {
    auto found = map.find(name);
    if (found != map.end()) return found->second;
    auto& entry = *map.emplace(name, Section()).first;
    order.push_back(&entry);
    return entry.second;
  }

  const Section* find(std::string_view name) const {
    auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
  }
};

// Stores the value; a key seen before keeps its place.
void put(Section& section, std::string_view key, std::string_view value) {
  auto [entry, added] = section.values.emplace(key, value);
  if (added) {
    section.order.push_back(&*entry);
  } else {
    entry->second.assign(value);
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_blank(text[start])) ++start;
  return text.substr(start);
}

std::string_view drop_trailing_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim_blanks(std::string_view text) {
  return drop_trailing_blanks(skip_blanks(text));
}

// --- Writing -------------------------------------------------------------

bool has_outer_blank(std::string_view text) {
  return !text.empty() && (is_blank(text.front()) || is_blank(text.back()));
}

// True when text holds CR, LF or the byte also.
bool holds_line_break_or(std::string_view text, char also) {
  return std::any_of(text.begin(), text.end(),
                     [=](char c) { return c == '\r' || c == '\n' || c == also; });
}

bool holds_line_break(std::string_view text) { return holds_line_break_or(text, '\n'); }

bool key_needs_quotes(std::string_view key) {
  if (key.empty() || has_outer_blank(key) || holds_line_break_or(key, '=')) return true;
  char first = key.front();
  return first == '"' || first == '[' || first == ';' || first == '#';
}

bool value_needs_quotes(std::string_view value) {
  return has_outer_blank(value) || (!value.empty() && value.front() == '"') ||
         holds_line_break(value);
}

bool section_needs_quotes(std::string_view name) {
  return has_outer_blank(name) || (!name.empty() && name.front() == '"') ||
         holds_line_break_or(name, ']');
}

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
    out += text;
  }
}

// --- Reading -------------------------------------------------------------

// When field starts with a whole quoted text, puts the text into out and
// returns what follows the closing quote; otherwise nothing.
std::optional<std::string_view> read_quoted(std::string_view field, std::string& out) {
  if (field.empty() || field.front() != '"') return std::nullopt;
  out.clear();
  for (std::size_t i = 1; i < field.size(); ++i) {
    char c = field[i];
    if (c == '"') return field.substr(i + 1);
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

// One pass over the bytes, line by line; bad lines are skipped.
class Parser {
 public:
  Parser(Sections& sections, bool trim) : sections_(sections), trim_(trim) {}

  void parse(std::string_view bytes) {
    const char* next = bytes.data();
    const char* end = next + bytes.size();
    while (next < end) {
      auto left = static_cast<std::size_t>(end - next);
      const auto* line_feed = static_cast<const char*>(std::memchr(next, '\n', left));
      std::string_view line(next, line_feed ? static_cast<std::size_t>(line_feed - next) : left);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      parse_line(line);
      if (!line_feed) break;
      next = line_feed + 1;
    }
  }

 private:
  void parse_line(std::string_view line) {
    std::string_view content = skip_blanks(line);
    if (content.empty()) return;
    switch (content.front()) {
      case ';':
      case '#': return;
      case '[': parse_section(content.substr(1)); return;
      default:
        if (section_) parse_key_line(trim_ ? content : line);
    }
  }

  // rest: what follows the opening bracket.
  void parse_section(std::string_view rest) {
    if (trim_) rest = skip_blanks(rest);
    std::string_view name;
    auto after = read_quoted(rest, key_buffer_);
    if (after && skip_blanks(*after).starts_with(']')) {
      name = key_buffer_;
    } else {
      std::size_t close = rest.find(']');
      if (close == std::string_view::npos) return;
      name = rest.substr(0, close);
      if (trim_) name = drop_trailing_blanks(name);
    }
    section_ = &sections_.add(name);
  }

  void parse_key_line(std::string_view line) {
    std::string_view key;
    std::string_view value_field;
    if (!split_quoted_key(line, key, value_field)) {
      const void* equals = std::memchr(line.data(), '=', line.size());
      if (!equals) return;
      std::size_t at = static_cast<std::size_t>(static_cast<const char*>(equals) - line.data());
      key = line.substr(0, at);
      if (trim_) key = drop_trailing_blanks(key);
      value_field = line.substr(at + 1);
    }
    put(*section_, key, read_value(value_field));
  }

  bool split_quoted_key(std::string_view line, std::string_view& key,
                        std::string_view& value_field) {
    auto after = read_quoted(line, key_buffer_);
    if (!after) return false;
    std::string_view rest = skip_blanks(*after);
    if (rest.empty() || rest.front() != '=') return false;
    key = key_buffer_;
    value_field = rest.substr(1);
    return true;
  }

  std::string_view read_value(std::string_view field) {
    if (trim_) field = skip_blanks(field);
    auto after = read_quoted(field, value_buffer_);
    if (after && skip_blanks(*after).empty()) return value_buffer_;
    return trim_ ? drop_trailing_blanks(field) : field;
  }

  Sections& sections_;
  bool trim_;
  Section* section_ = nullptr;
  std::string key_buffer_;
  std::string value_buffer_;
};

}  // namespace

struct IniFile::Data {
  Sections sections;
};

IniFile::IniFile() : data_(std::make_unique<Data>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

Status IniFile::load(std::string_view path) {
  std::string bytes;
  Status status = file_system().read_file(path, bytes);
  if (!status) bytes.clear();
  load_from_string(bytes);
  return status;
}

void IniFile::load_from_string(std::string_view bytes) {
  data_->sections = Sections();
  Parser(data_->sections, trim).parse(bytes);
}

Status IniFile::save(std::string_view path, WriteOptions options) const {
  return file_system().write_file(path, save_to_string(), options);
}

std::string IniFile::save_to_string() const {
  std::string out;
  for (const auto* section : data_->sections.order) {
    if (!out.empty()) out += "\r\n";
    out += '[';
    append_field(out, section->first, section_needs_quotes(section->first));
    out += "]\r\n";
    for (const auto* entry : section->second.order) {
      append_field(out, entry->first, key_needs_quotes(entry->first));
      out += '=';
      append_field(out, entry->second, value_needs_quotes(entry->second));
      out += "\r\n";
    }
  }
  return out;
}

std::string_view IniFile::get(std::string_view section, std::string_view key) const {
  const Section* found = data_->sections.find(trim ? trim_blanks(section) : section);
  if (!found) return {};
  auto entry = found->values.find(trim ? trim_blanks(key) : key);
  return entry == found->values.end() ? std::string_view() : std::string_view(entry->second);
}

bool IniFile::contains(std::string_view section, std::string_view key) const {
  const Section* found = data_->sections.find(trim ? trim_blanks(section) : section);
  return found && found->values.contains(trim ? trim_blanks(key) : key);
}

void IniFile::update(std::string_view section, std::string_view key, std::string_view value) {
  if (trim) {
    section = trim_blanks(section);
    key = trim_blanks(key);
    value = trim_blanks(value);
  }
  Section& target = data_->sections.add(section);
  auto entry = target.values.find(key);
  if (entry == target.values.end()) {
    put(target, key, value);
  } else {
    entry->second.assign(value);
  }
}

void IniFile::delete_key(std::string_view section, std::string_view key) {
  auto found = data_->sections.map.find(trim ? trim_blanks(section) : section);
  if (found == data_->sections.map.end()) return;
  Section& target = found->second;
  auto entry = target.values.find(trim ? trim_blanks(key) : key);
  if (entry == target.values.end()) return;
  std::erase(target.order, &*entry);
  target.values.erase(entry);
}

std::vector<std::string> IniFile::browse(std::string_view section) const {
  std::vector<std::string> keys;
  const Section* found = data_->sections.find(trim ? trim_blanks(section) : section);
  if (!found) return keys;
  keys.reserve(found->order.size());
  for (const auto* entry : found->order) keys.push_back(entry->first);
  return keys;
}

void IniFile::for_each(
    std::string_view section,
    const std::function<void(std::string_view, std::string_view)>& visit) const {
  const Section* found = data_->sections.find(trim ? trim_blanks(section) : section);
  if (!found) return;
  for (const auto* entry : found->order) visit(entry->first, entry->second);
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  names.reserve(data_->sections.order.size());
  for (const auto* section : data_->sections.order) names.push_back(section->first);
  return names;
}

std::size_t IniFile::size(std::string_view section) const {
  const Section* found = data_->sections.find(trim ? trim_blanks(section) : section);
  return found ? found->order.size() : 0;
}

bool IniFile::operator==(const IniFile& other) const {
  const auto& mine = data_->sections.order;
  const auto& theirs = other.data_->sections.order;
  return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                    [](const auto* a, const auto* b) {
                      return a->first == b->first &&
                             std::equal(a->second.order.begin(), a->second.order.end(),
                                        b->second.order.begin(), b->second.order.end(),
                                        [](const auto* x, const auto* y) { return *x == *y; });
                    });
}

}  // namespace tlumacz::host
