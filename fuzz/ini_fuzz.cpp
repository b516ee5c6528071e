// Fuzz target of the INI parser: arbitrary bytes load without a crash, and
// what is loaded saves and loads back as the same object.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/ini_file.hpp"

namespace {

using tlumacz::host::IniFile;

IniFile loaded(std::string_view bytes, bool trim) {
  IniFile ini;
  ini.trim = trim;
  ini.load_from_string(bytes);
  return ini;
}

// Every key found through for_each is found by get with the same value.
void check_lookups(const IniFile& ini) {
  for (const std::string& section : ini.sections()) {
    ini.for_each(section, [&](std::string_view key, std::string_view value) {
      if (!ini.contains(section, key) || ini.get(section, key) != value) std::abort();
    });
  }
}

void check_round_trip(std::string_view bytes, bool trim) {
  IniFile first = loaded(bytes, trim);
  const std::string saved = first.save_to_string();
  IniFile second = loaded(saved, trim);
  if (!(second == first)) std::abort();
  if (second.save_to_string() != saved) std::abort();
  if (!trim) check_lookups(second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_round_trip(bytes, false);
  check_round_trip(bytes, true);
  return 0;
}
