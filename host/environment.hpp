// The host environment's named public variables, shared by the whole process.
// Names are compared without regard to case, as the host's names are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/value.hpp"

namespace tlumacz::host {

// The variable's value; absent when it was never assigned. Thread-safe.
Value public_variable(std::string_view name);
// The variable's value if it holds a text, else the empty text. Thread-safe.
std::string public_text(std::string_view name);
// Assigns the variable, creating it when it does not exist. Thread-safe.
void set_public_variable(std::string_view name, Value value);
// A number that changes with every assignment of any variable, so that a
// reader can tell cheaply that none was assigned since it last looked.
// Thread-safe.
std::uint64_t public_variables_generation();
// Every variable assigned so far, with its name as first spelt, ordered by
// name without regard to case. Thread-safe.
std::vector<std::pair<std::string, Value>> public_variables();

}  // namespace tlumacz::host
