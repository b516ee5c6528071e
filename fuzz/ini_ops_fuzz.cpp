// Fuzz target of IniFile's changes: a sequence of update, delete_key,
// browse, get and save-then-load steps read from the input, checked against
// a plain model of ordered sections and keys. Whatever the steps, the object
// answers as the model does, and what it saves loads back as the same object.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/ini_file.hpp"

namespace {

using tlumacz::host::IniFile;

// Sections and keys in first-added order, as IniFile keeps them.
struct Model {
  using Keys = std::vector<std::pair<std::string, std::string>>;
  std::vector<std::pair<std::string, Keys>> sections;

  // The pointer goes into sections, so it holds only until update appends another section. Names
  // match byte for byte: "a" and "A" are two sections.
  Keys* find(std::string_view name) {
    for (auto& [section, keys] : sections) {
      if (section == name) return &keys;
    }
    return nullptr;
  }
  static Keys::iterator find_key(Keys& keys, std::string_view key) {
    return std::find_if(keys.begin(), keys.end(), [&](const auto& kv) { return kv.first == key; });
  }
  void update(const std::string& section, const std::string& key, const std::string& value) {
    Keys* keys = find(section);
    if (!keys) keys = &sections.emplace_back(section, Keys()).second;
    auto at = find_key(*keys, key);
    if (at == keys->end()) {
      keys->emplace_back(key, value);
    } else {
      at->second = value;
    }
  }
  // Removing the last key leaves the section with an empty key list, so check_all still expects
  // its name at its old place; a missing section or key changes nothing.
  void remove(std::string_view section, std::string_view key) {
    if (Keys* keys = find(section)) {
      if (auto at = find_key(*keys, key); at != keys->end()) keys->erase(at);
    }
  }
};

// Reads the input: small numbers and texts, mostly from a pool of names that
// the format must quote or treat with care, so that steps meet the same keys.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  // Past the end every read gives 0, and text() turns 0 into the empty text, so a step cut short
  // still completes.
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string text() {
    static constexpr std::array<std::string_view, 16> pool = {
        "", "a", "A", " a", "a ", "\ta", "=", "a=b", "[x]", "\"q\"", ";c", "#h", "k\r\nv",
        "J\xa9zyk", "\\", "]"};
    const std::uint8_t choice = byte();
    // 0xC0 is 12 times 16, so the choices below it reach each pool entry equally often; 0x13 is
    // 19, and 19 % 16 = 3 gives " a".
    if (choice < 0xC0) return std::string(pool[choice % pool.size()]);
    std::string raw;
    // The low four bits are the length, 0 to 15: 0xC3 takes the next three bytes, or fewer when
    // the input ends first.
    for (int n = choice & 0x0F; n > 0 && !done(); --n) raw.push_back(static_cast<char>(byte()));
    return raw;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string trimmed(std::string_view text, bool trim) {
  if (!trim) return std::string(text);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

void check(bool condition) {
  if (!condition) std::abort();
}

void check_section(const IniFile& ini, Model& model, const std::string& section) {
  const Model::Keys* keys = model.find(section);
  const std::vector<std::string> browsed = ini.browse(section);
  // A missing section must browse as empty. Equal sizes also keep the loop below inside keys, and
  // a null keys is not dereferenced because the loop then has no rounds.
  check(browsed.size() == (keys ? keys->size() : 0));
  check(ini.size(section) == browsed.size());
  for (std::size_t i = 0; i < browsed.size(); ++i) {
    check(browsed[i] == (*keys)[i].first);
    check(ini.get(section, browsed[i]) == (*keys)[i].second);
  }
}

void check_all(const IniFile& ini, Model& model) {
  std::vector<std::string> names;
  for (const auto& [section, keys] : model.sections) names.push_back(section);
  check(ini.sections() == names);
  for (const std::string& name : names) check_section(ini, model, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const bool trim = in.byte() & 1;
  IniFile ini;
  ini.trim = trim;
  Model model;
  while (!in.done()) {
    const std::uint8_t step = in.byte() % 5;
    // Both texts are read whatever the step, and trimmed once for object and model alike. The
    // input bytes 00 00 01 02 03 mean: no trimming, step 0, section "a", key "A", value " a".
    const std::string section = trimmed(in.text(), trim);
    const std::string key = trimmed(in.text(), trim);
    switch (step) {
      case 0: {
        const std::string value = trimmed(in.text(), trim);
        ini.update(section, key, value);
        model.update(section, key, value);
        break;
      }
      case 1:
        ini.delete_key(section, key);
        model.remove(section, key);
        break;
      case 2: check_section(ini, model, section); break;
      case 3: {
        Model::Keys* keys = model.find(section);
        // Without the section, at is only a placeholder; present is then false, which keeps it
        // from being compared or dereferenced.
        auto at = keys ? Model::find_key(*keys, key) : Model::Keys::iterator();
        const bool present = keys && at != keys->end();
        check(ini.contains(section, key) == present);
        // An absent key must read as the empty text, so only the contains check above tells it
        // from a key stored with an empty value.
        check(ini.get(section, key) == (present ? std::string_view(at->second) : std::string_view()));
        break;
      }
      case 4: {
        const std::string saved = ini.save_to_string();
        IniFile loaded;
        loaded.trim = trim;
        loaded.load_from_string(saved);
        check(loaded == ini);
        check(loaded.save_to_string() == saved);
        // Later steps run on the reloaded object, so a difference that the comparison above misses
        // can still show against the model.
        ini = std::move(loaded);
        break;
      }
    }
  }
  // The steps compare one section or key at a time; this compares the order of the sections and
  // the contents of each.
  check_all(ini, model);
  return 0;
}
