// Small text and file helpers of the host's helper library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::host {

// The texts in order with separator between neighbours.
std::string AJoin(const std::vector<std::string>& texts, std::string_view separator);
// True exactly when text begins with prefix.
bool StartsWith(std::string_view text, std::string_view prefix);
// Deletes the file if it exists; does nothing otherwise. Failures are silent.
void DeleteFile(std::string_view path);

// The text with ASCII capitals made small; other bytes unchanged. For the
// host's own names (variables, classes), which ignore case.
std::string ascii_lower(std::string_view text);

}  // namespace tlumacz::host
