// Writing the --json form of a command's data to standard output.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/terminal.hpp"

namespace tlumacz::cli {

// Writes the value, indented, with a final line feed. Bytes that are not
// UTF-8 (only a UTF-8 store can hold them) become U+FFFD.
inline void write_json(const nlohmann::ordered_json& value) {
  write_out(value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

}  // namespace tlumacz::cli
