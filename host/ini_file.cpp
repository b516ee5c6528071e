// IniFile: the sections, keys and values in memory, the line parser that
// fills them from one buffer, and the writer of the byte format.
#include "host/ini_file.hpp"

#include "host/helpers.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tlumacz::host {
namespace {

// --- Storage ---------------------------------------------------------------

std::size_t text_hash(std::string_view text) { return TextHash{}(text); }

struct Section;

// Every value of the object sits in one hash map, under its section and key,
// so that a lookup hashes both names side by side and probes once.
struct EntryKey {
  EntryKey(Section* owner, std::string_view text) : section(owner), key(text) {}
  Section* section;
  std::string key;
};

// What get() and the like look for.
struct Probe {
  std::string_view section;
  std::string_view key;
};

using Entry = std::pair<const EntryKey, std::string>;

struct Section {
  std::string_view name;  // the key of its node in the section map
  std::size_t name_hash = 0;
  std::vector<Entry*> order;  // map nodes never move, so these stay valid
};

// A bijection of 64-bit words that spreads every input bit over the output.
std::uint64_t mix(std::uint64_t word) {
  word ^= word >> 32;
  word *= 0xd6e8feb86659fd93;
  return word ^ (word >> 32);
}

// The hash of a section name. Names of up to 16 bytes, which real ones are,
// are mixed inline from words that together hold every byte, sparing a
// library call on every lookup; longer names take the standard hash.
std::size_t section_hash(std::string_view name) {
  const std::size_t size = name.size();
  if (size > 16) return text_hash(name);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  if (size >= 8) {
    std::memcpy(&low, name.data(), 8);
    std::memcpy(&high, name.data() + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, name.data(), 4);
    std::memcpy(&last, name.data() + size - 4, 4);
    low = first;
    high = last;
  } else if (size > 0) {
    auto byte = [&](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(name[i])); };
    low = byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1);
  }
  return static_cast<std::size_t>(mix(mix(mix(size * 0x9e3779b97f4a7c15) ^ low) ^ high));
}

std::size_t combine(std::size_t section_hash, std::size_t key_hash) {
  return key_hash ^ (section_hash + 0x9e3779b97f4a7c15 + (key_hash << 6) + (key_hash >> 2));
}

// Not noexcept on purpose: libstdc++ then keeps each node's hash code, so
// that walking a bucket and rehashing never hash a key again.
struct EntryHash {
  using is_transparent = void;
  std::size_t operator()(const EntryKey& entry) const {
    return combine(entry.section->name_hash, text_hash(entry.key));
  }
  std::size_t operator()(const Probe& probe) const {
    return combine(section_hash(probe.section), text_hash(probe.key));
  }
};

struct EntryEqual {
  using is_transparent = void;
  bool operator()(const EntryKey& a, const EntryKey& b) const {
    return a.section == b.section && a.key == b.key;
  }
  bool operator()(const Probe& probe, const EntryKey& entry) const {
    return entry.key == probe.key && entry.section->name == probe.section;
  }
  bool operator()(const EntryKey& entry, const Probe& probe) const { return (*this)(probe, entry); }
};

using SectionMap = TextMap<Section>;
using ValueMap = std::unordered_map<EntryKey, std::string, EntryHash, EntryEqual>;

struct Contents {
  SectionMap sections;
  std::vector<const Section*> section_order;
  ValueMap values;

  Section& add_section(std::string_view name) {
    auto found = sections.find(name);
    if (found != sections.end()) return found->second;
    auto& [node_name, section] = *sections.emplace(name, Section()).first;
    section.name = node_name;
    section.name_hash = section_hash(node_name);
    section_order.push_back(&section);
    return section;
  }

  const Section* find_section(std::string_view name) const {
    auto found = sections.find(name);
    return found == sections.end() ? nullptr : &found->second;
  }

  // Stores the value; a key seen before keeps its place.
  void put(Section& section, std::string_view key, std::string_view value) {
    auto [entry, added] = values.emplace(std::piecewise_construct,
                                         std::forward_as_tuple(&section, key),
                                         std::forward_as_tuple(value));
    if (added) {
      section.order.push_back(&*entry);
    } else {
      entry->second.assign(value);
    }
  }
};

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
  Parser(Contents& contents, bool trim) : contents_(contents), trim_(trim) {}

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
    section_ = &contents_.add_section(name);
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
    contents_.put(*section_, key, read_value(value_field));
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

  Contents& contents_;
  bool trim_;
  Section* section_ = nullptr;
  std::string key_buffer_;
  std::string value_buffer_;
};

// The name as the trim setting has the calls take it.
std::string_view argument(std::string_view text, bool trim) {
  return trim ? trim_blanks(text) : text;
}

}  // namespace

struct IniFile::Data {
  Contents contents;
  // The file began with a UTF-8 byte-order mark, which a save writes back.
  bool byte_order_mark = false;
};

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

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
  data_->contents = Contents();
  data_->byte_order_mark = bytes.starts_with(kByteOrderMark);
  if (data_->byte_order_mark) bytes.remove_prefix(kByteOrderMark.size());
  Parser(data_->contents, trim).parse(bytes);
}

Status IniFile::save(std::string_view path, WriteOptions options) const {
  return file_system().write_file(path, save_to_string(), options);
}

std::string IniFile::save_to_string() const {
  std::string out;
  if (data_->byte_order_mark) out += kByteOrderMark;
  for (const Section* section : data_->contents.section_order) {
    if (out.size() > (data_->byte_order_mark ? kByteOrderMark.size() : 0)) out += "\r\n";
    out += '[';
    append_field(out, section->name, section_needs_quotes(section->name));
    out += "]\r\n";
    for (const Entry* entry : section->order) {
      const std::string& key = entry->first.key;
      append_field(out, key, key_needs_quotes(key));
      out += '=';
      append_field(out, entry->second, value_needs_quotes(entry->second));
      out += "\r\n";
    }
  }
  return out;
}

std::string_view IniFile::get(std::string_view section, std::string_view key) const {
  const ValueMap& values = data_->contents.values;
  auto entry = values.find(Probe{argument(section, trim), argument(key, trim)});
  return entry == values.end() ? std::string_view() : std::string_view(entry->second);
}

bool IniFile::contains(std::string_view section, std::string_view key) const {
  return data_->contents.values.contains(
      Probe{argument(section, trim), argument(key, trim)});
}

void IniFile::update(std::string_view section, std::string_view key, std::string_view value) {
  section = argument(section, trim);
  key = argument(key, trim);
  value = argument(value, trim);
  Contents& contents = data_->contents;
  auto entry = contents.values.find(Probe{section, key});
  if (entry == contents.values.end()) {
    contents.put(contents.add_section(section), key, value);
  } else {
    entry->second.assign(value);
  }
}

void IniFile::delete_key(std::string_view section, std::string_view key) {
  ValueMap& values = data_->contents.values;
  auto entry = values.find(Probe{argument(section, trim), argument(key, trim)});
  if (entry == values.end()) return;
  std::erase(entry->first.section->order, &*entry);
  values.erase(entry);
}

std::vector<std::string> IniFile::browse(std::string_view section) const {
  std::vector<std::string> keys;
  const Section* found = data_->contents.find_section(argument(section, trim));
  if (!found) return keys;
  keys.reserve(found->order.size());
  for (const Entry* entry : found->order) keys.push_back(entry->first.key);
  return keys;
}

void IniFile::for_each(
    std::string_view section,
    const std::function<void(std::string_view, std::string_view)>& visit) const {
  const Section* found = data_->contents.find_section(argument(section, trim));
  if (!found) return;
  for (const Entry* entry : found->order) visit(entry->first.key, entry->second);
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  names.reserve(data_->contents.section_order.size());
  for (const Section* section : data_->contents.section_order) names.emplace_back(section->name);
  return names;
}

std::size_t IniFile::size(std::string_view section) const {
  const Section* found = data_->contents.find_section(argument(section, trim));
  return found ? found->order.size() : 0;
}

bool IniFile::operator==(const IniFile& other) const {
  auto same_entry = [](const Entry* a, const Entry* b) {
    return a->first.key == b->first.key && a->second == b->second;
  };
  auto same_section = [&](const Section* a, const Section* b) {
    return a->name == b->name && std::equal(a->order.begin(), a->order.end(),
                                            b->order.begin(), b->order.end(), same_entry);
  };
  const auto& mine = data_->contents.section_order;
  const auto& theirs = other.data_->contents.section_order;
  return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(), same_section);
}

}  // namespace tlumacz::host
