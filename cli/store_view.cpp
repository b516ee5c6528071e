// The checks of a language that commands make before they read or write it,
// with the messages that tell the user what to do instead.
#include "cli/store_view.hpp"

#include "cli/options.hpp"
#include "cli/terminal.hpp"
#include "host/value.hpp"
#include "tlumacz/store.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {

void require_language_file(std::string_view language) {
  if (store::hasLanguageFile(language)) return;
  const std::string name = to_terminal(host::trim(language));
  throw CommandError(kFailure, "language " + in_quotes(name) + " has no language file in " +
                                   to_terminal(store::storeRoot()) +
                                   " (add it with: tlumacz languages add " + name + ")");
}

void require_listed_language(std::string_view language) {
  if (host::trim(language).empty() || store::listsLanguage(language)) return;
  std::string names;
  const Value languages = txtengine::getLanguages();
  for (const Value& name : languages.array()) {
    if (name.is_text()) names += (names.empty() ? "" : ", ") + to_terminal(name.text());
  }
  throw CommandError(kFailure, "language " + in_quotes(to_terminal(host::trim(language))) +
                                   " is not in the store; its languages are " + names);
}

std::vector<std::string> languages_to_show(const std::optional<std::string>& language) {
  if (language) {
    std::string name = language_argument(*language);
    require_language_file(name);
    return {name};
  }
  std::vector<std::string> languages;
  const Value listed = TXTLANGUAGES();
  for (const Value& name : listed.array()) {
    if (name.is_text() && store::hasLanguageFile(name.text())) languages.push_back(name.text());
  }
  return languages;
}

}  // namespace tlumacz::cli
