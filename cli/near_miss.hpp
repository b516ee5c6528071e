// Names a person most likely meant: a known language, document, command or
// option that a name given differs from only in case or by a letter or two.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::cli {

// The known name closest to given when it is near: equal without regard to
// case, or one or two letters added, left out or changed (one for names of
// fewer than five letters); the first of the closest. None when given is
// itself known or nothing is near. Names are compared as UTF-8 letters.
std::optional<std::string> near_miss(std::string_view given, const std::vector<std::string>& known);

// "; did you mean X?" for the near name of near_miss, or "".
std::string did_you_mean(std::string_view given, const std::vector<std::string>& known);

}  // namespace tlumacz::cli
