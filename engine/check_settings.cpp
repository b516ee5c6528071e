// What each language checks, kept beside the store in ".tlumacz\checks.ini":
// a section per language (its trimmed name in small letters), a key per
// check that can be switched off, "off" or "on".
#include "engine/beside_store.hpp"
#include "engine/checks.hpp"
#include "host/charset.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

constexpr std::string_view kFile = "checks.ini";
constexpr std::string_view kEqualToPhrase = "equal_to_phrase";

std::string section_of(std::string_view language) { return host::lower_case(host::trim(language)); }

}  // namespace

checks::CheckSettings check_settings(std::string_view language) {
  const host::IniFile file = load_beside(kFile);
  checks::CheckSettings settings;
  settings.equal_to_phrase = host::trim(file.get(section_of(language), kEqualToPhrase)) != "off";
  return settings;
}

bool set_check_settings(std::string_view language, const checks::CheckSettings& settings) {
  const KeyChange change{KeyChange::Kind::set, section_of(language), std::string(kEqualToPhrase),
                         settings.equal_to_phrase ? "on" : "off"};
  return save_beside(kFile, {&change, 1});
}

}  // namespace tlumacz::engine
