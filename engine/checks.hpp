// The checks of a translation against its phrase (see tlumacz/checks.hpp for
// what each one finds): the one rule set that the command, the editor and
// the exported interface use.
#pragma once

#include <string_view>
#include <vector>

#include "tlumacz/checks.hpp"

namespace tlumacz::engine {

std::string_view check_id(checks::Check check);

// The faults of a translation stored under the phrase; none for a blank one.
std::vector<checks::Fault> check_translation(std::string_view phrase, std::string_view translation,
                                             const checks::CheckSettings& settings = {});

// The faults of a label as the host prints it, whose translation is stored
// under the text without its label suffix.
std::vector<checks::Fault> check_label(std::string_view text, std::string_view translation,
                                       const checks::CheckSettings& settings = {});

// The fault of a UTF-8 text that the host character set cannot hold.
std::vector<checks::Fault> check_charset(std::string_view utf8);

// What the language checks, as kept beside the store (every check unless
// switched off); read afresh from disk. A blank language gives the defaults.
checks::CheckSettings check_settings(std::string_view language);
// Keeps them for every user of the store; false when the save failed.
bool set_check_settings(std::string_view language, const checks::CheckSettings& settings);

}  // namespace tlumacz::engine
