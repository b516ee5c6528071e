// The checks of translations for tools: the engine's rules passed on.
#include "tlumacz/checks.hpp"

#include "engine/checks.hpp"
#include "engine/txt_engine.hpp"

namespace tlumacz::checks {

std::string_view checkId(Check check) { return engine::check_id(check); }

std::vector<Fault> checkTranslation(std::string_view phrase, std::string_view translation,
                                    const CheckSettings& settings) {
  return engine::check_translation(phrase, translation, settings);
}

std::vector<Fault> checkLabel(std::string_view text, std::string_view translation,
                              const CheckSettings& settings) {
  return engine::check_label(text, translation, settings);
}

std::vector<Fault> checkCharset(std::string_view utf8) { return engine::check_charset(utf8); }

CheckSettings checkSettings(std::string_view language) {
  // The returned engine is not used. The call is made only for what fetching the engine does, so
  // it must stay ahead of check_settings although nothing here seems to need it.
  engine::TXTENGINE();
  return engine::check_settings(language);
}

bool setCheckSettings(std::string_view language, const CheckSettings& settings) {
  // Fetched first for the same reason as in checkSettings, so that reading and writing the
  // settings start from the same state of the engine.
  engine::TXTENGINE();
  return engine::set_check_settings(language, settings);
}

}  // namespace tlumacz::checks
