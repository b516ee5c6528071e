// One line of the IniFile byte format (see ini_file.hpp), read as a load
// reads it: shared by the loader, which fills its table from the texts, and
// by the index of a file (ini_index.hpp), which reads a key line again when a
// lookup finds it, so that both give the same texts by the same rules.
// A plain text is a view into the line; a quoted one is decoded into the
// reader's own buffer, valid until the next line is read.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tlumacz::host {

class IniLineReader {
 public:
  explicit IniLineReader(bool trim) : trim_(trim) {}

  enum class Kind { nothing, section, key, bad };
  // Reads a line without its line feed (a carriage return before the line
  // feed is left out here). A key line is a key line wherever it stands; the
  // caller skips one before the first section line.
  Kind read(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = skip_blanks(line);
    if (content.empty()) return Kind::nothing;
    switch (content.front()) {
      case ';':
      case '#': return Kind::nothing;
      case '[': return read_section(content.substr(1)) ? Kind::section : Kind::bad;
      default: return read_key_line(trim_ ? content : line) ? Kind::key : Kind::bad;
    }
  }
  // Of a section line.
  std::string_view section() const { return key_; }
  // Of a key line; decoded: held by the reader, not a view into the line.
  std::string_view key() const { return key_; }
  std::string_view value() const { return value_; }
  bool key_decoded() const { return key_decoded_; }
  bool value_decoded() const { return value_decoded_; }

  static bool is_blank(char c) { return c == ' ' || c == '\t'; }
  static std::string_view skip_blanks(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    return text.substr(start);
  }
  static std::string_view drop_trailing_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
  }
  // When field starts with a whole quoted text, puts the text into out and
  // returns what follows the closing quote; otherwise nothing.
  static std::optional<std::string_view> read_quoted(std::string_view field, std::string& out) {
    if (field.empty() || field.front() != '"') return std::nullopt;
    out.clear();
    for (std::size_t i = 1; i < field.size(); ++i) {
      const char c = field[i];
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

 private:
  // rest: what follows the opening bracket.
  bool read_section(std::string_view rest) {
    if (trim_) rest = skip_blanks(rest);
    const auto after = read_quoted(rest, key_buffer_);
    if (after && skip_blanks(*after).starts_with(']')) {
      key_ = key_buffer_;
      return true;
    }
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return false;
    key_ = rest.substr(0, close);
    if (trim_) key_ = drop_trailing_blanks(key_);
    return true;
  }

  bool read_key_line(std::string_view line) {
    if (const auto after = read_quoted(line, key_buffer_); after) {
      const std::string_view rest = skip_blanks(*after);
      if (!rest.empty() && rest.front() == '=') {
        key_ = key_buffer_;
        key_decoded_ = true;
        read_value(rest.substr(1));
        return true;
      }
    }
    const void* equals = std::memchr(line.data(), '=', line.size());
    if (!equals) return false;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(equals) - line.data());
    key_ = line.substr(0, at);
    if (trim_) key_ = drop_trailing_blanks(key_);
    key_decoded_ = false;
    read_value(line.substr(at + 1));
    return true;
  }

  void read_value(std::string_view field) {
    if (trim_) field = skip_blanks(field);
    const auto after = read_quoted(field, value_buffer_);
    value_decoded_ = after && skip_blanks(*after).empty();
    if (value_decoded_) {
      value_ = value_buffer_;
    } else {
      value_ = trim_ ? drop_trailing_blanks(field) : field;
    }
  }

  bool trim_;
  std::string_view key_, value_;
  bool key_decoded_ = false, value_decoded_ = false;
  std::string key_buffer_, value_buffer_;
};

}  // namespace tlumacz::host
