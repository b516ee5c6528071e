// The host's values (defined with the exported interface) and the one test
// for emptiness that every part of the system uses.
#pragma once

#include <string>
#include <string_view>

#include "tlumacz/value.hpp"

namespace tlumacz::host {

using tlumacz::Absent;
using tlumacz::Array;
using tlumacz::Nothing;
using tlumacz::Value;

// True for a text of nothing but spaces, tabs, carriage returns and line feeds.
bool is_empty(std::string_view text);
inline bool is_empty(const std::string& text) { return is_empty(std::string_view(text)); }
inline bool is_empty(const char* text) { return is_empty(std::string_view(text)); }
// True when the value is absent, nothing, a blank text (above), the number 0,
// false, or an array without elements.
bool is_empty(const Value& value);

// The text without leading and trailing spaces (spaces only, as the host trims).
std::string_view trim(std::string_view text);
// The text without leading and trailing white space: spaces, tabs, carriage
// returns and line feeds, as is_empty counts them.
std::string_view trim_white_space(std::string_view text);

}  // namespace tlumacz::host
