// Key names and key codes.
#include "host/ui/keys.hpp"

#include <array>
#include <utility>

namespace tlumacz::ui {
namespace {

// Translates key codes to names and back through two shared tables, so both directions agree on
// the spelling. A code is a bare key with modifier bits added; each direction splits the modifiers
// off, handles the bare key and joins the two again. Letter case counts, so "enter" and "a" are
// not names.
constexpr std::array<std::pair<std::string_view, int>, 12> kNamed{{
    {"Enter", key::kEnter},   {"Escape", key::kEscape},     {"Tab", key::kTab},
    {"Space", key::kSpace},   {"Up", key::kUp},             {"Down", key::kDown},
    {"Left", key::kLeft},     {"Right", key::kRight},       {"Home", key::kHome},
    {"End", key::kEnd},       {"PageUp", key::kPageUp},     {"PageDown", key::kPageDown},
}};

// This order is the one in which key_name writes the prefixes: "Alt+Ctrl+F3" parses and comes back
// as "Ctrl+Alt+F3".
constexpr std::array<std::pair<std::string_view, int>, 3> kModifierNames{{
    {"Ctrl+", key::kCtrl}, {"Shift+", key::kShift}, {"Alt+", key::kAlt}}};

std::string bare_name(int code) {
  for (const auto& [name, named] : kNamed) {
    if (named == code) return std::string(name);
  }
  if (code >= key::F(1) && code <= key::F(12)) return "F" + std::to_string(code - key::F(1) + 1);
  const int c = code - key::kBase;
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string(1, static_cast<char>(c));
  return {};
}

std::optional<int> parse_bare(std::string_view name) {
  for (const auto& [named, code] : kNamed) {
    if (named == name) return code;
  }
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    return key::character(name[0]);
  }
  // Takes F1 to F12: "F12" gives n = 12, while "F0", "F13" and "F05" end in no result. A lone "F"
  // was already taken as a letter above.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12 && name[1] != '0') return key::F(n);
  }
  return std::nullopt;
}

}  // namespace

std::string key_name(int code) {
  std::string name = bare_name(key::bare(code));
  if (name.empty()) return {};
  std::string prefix;
  for (const auto& [modifier, bit] : kModifierNames) {
    if (code & bit) prefix += modifier;
  }
  return prefix + name;
}

std::optional<int> parse_key(std::string_view name) {
  int modifiers = 0;
  // Repeats until a pass strips nothing, which lets the prefixes come in any order. A second
  // "Ctrl+" in "Ctrl+Ctrl+A" is left in the name, so parse_bare rejects it.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [modifier, bit] : kModifierNames) {
      if (name.size() > modifier.size() && name.starts_with(modifier) && !(modifiers & bit)) {
        modifiers |= bit;
        name.remove_prefix(modifier.size());
        found = true;
      }
    }
  }
  const std::optional<int> code = parse_bare(name);
  if (!code) return std::nullopt;
  return *code | modifiers;
}

}  // namespace tlumacz::ui
