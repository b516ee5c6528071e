// Fuzz target of the index file of a store file, which the user can write
// and the engine reads, and of the store file it reads lines from, which can
// change under it: an index made of the INI text before the input's first
// NUL byte, then the index and the text damaged as the rest of the input
// says (triples of a 16-bit offset into the two, index first, and a byte to
// XOR there; a last one or two bytes cut the index there, in 64ths, after
// it is opened), must answer each lookup as the object of the text does or
// say that it is damaged, never crash. An input that starts as an index does
// is also opened as it is, for the stamp its header names, over an empty
// file. The index made of the text given in parts must be the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ini_file.hpp"
#include "host/ini_index.hpp"
#include "host/testing/testing.hpp"
#include "host/user_cache.hpp"

namespace {

using tlumacz::host::FileStamp;
using tlumacz::host::IniFile;
using tlumacz::host::IniIndex;
using tlumacz::host::MemoryCacheFile;

using tlumacz::host::testing::fixed_stamp;

// The stamp words of an index's header (after its 8-byte magic).
FileStamp stamp_named_by(std::string_view bytes) {
  FileStamp stamp = fixed_stamp();
  std::uint64_t words[5];
  std::memcpy(words, bytes.data() + 8, sizeof words);
  stamp.device = words[0];
  stamp.inode = words[1];
  stamp.size = words[2];
  stamp.modified_ns = static_cast<std::int64_t>(words[3]);
  stamp.changed_ns = static_cast<std::int64_t>(words[4]);
  return stamp;
}

void check_answers(const IniFile& file, const IniIndex& index) {
  std::vector<std::pair<std::string, std::string>> lookups = {{"", ""}, {"Brak", "Razem"}};
  for (const std::string& section : file.sections()) {
    lookups.emplace_back(section, "Brak klucza");
    file.for_each(section, [&](std::string_view key, std::string_view) { lookups.emplace_back(section, key); });
  }
  for (const auto& [section, key] : lookups) {
    std::string_view value;
    const IniIndex::Found found = index.find(section, key, value);
    if (found == IniIndex::Found::damaged) continue;
    const bool has = file.contains(section, key);
    if (found != (has ? IniIndex::Found::value : IniIndex::Found::none)) std::abort();
    if (value != file.get(section, key)) std::abort();
  }
}

void check_damaged_index(std::string_view input) {
  const std::size_t nul = input.find('\0');
  const std::string text(input.substr(0, nul));
  IniFile file;
  file.trim = false;
  file.load_from_string(text);
  std::string bytes = IniIndex::build(text, fixed_stamp());
  if (bytes.empty()) return;
  // The same index made from the text in parts.
  tlumacz::host::IniIndexMaker maker(text.size());
  const std::size_t part = input.size() % 7 + 1;
  for (std::size_t at = 0; at < text.size(); at += part) maker.add(std::string_view(text).substr(at, part));
  if (maker.finish(fixed_stamp()) != bytes) std::abort();
  std::string store = text;
  std::string_view patch = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  for (; patch.size() >= 3; patch.remove_prefix(3)) {
    const std::size_t at = (static_cast<unsigned char>(patch[0]) | static_cast<unsigned char>(patch[1]) << 8) %
                           (bytes.size() + store.size());
    char& changed = at < bytes.size() ? bytes[at] : store[at - bytes.size()];
    changed = static_cast<char>(changed ^ patch[2]);
  }
  const std::size_t total = bytes.size();
  auto opened = std::make_unique<MemoryCacheFile>(std::move(bytes));
  MemoryCacheFile& cache_file = *opened;
  IniIndex index;
  if (!index.open(std::move(opened), std::make_unique<MemoryCacheFile>(std::move(store)), fixed_stamp())) return;
  if (!patch.empty()) cache_file.cut(total * (static_cast<unsigned char>(patch[0]) % 64) / 64);
  check_answers(file, index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_damaged_index(input);
  if (input.size() >= 48 && input.substr(0, 8) == "TLZINDX3") {
    IniIndex index;
    if (index.open(std::make_unique<MemoryCacheFile>(std::string(input)), std::make_unique<MemoryCacheFile>(""),
                   stamp_named_by(input))) {
      check_answers(IniFile(), index);
    }
  }
  return 0;
}
