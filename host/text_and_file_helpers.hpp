// The text and file helpers of the host's helper library: AJoin,
// StartsWith, RemoveFile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::host {

// The texts in order with separator between neighbours.
std::string AJoin(const std::vector<std::string>& texts, std::string_view separator);
// True exactly when text begins with prefix.
bool StartsWith(std::string_view text, std::string_view prefix);
// The helper library's DeleteFile: deletes the file if it exists; does
// nothing otherwise. Failures are silent. Named otherwise here because
// <windows.h> makes DeleteFile a macro.
void RemoveFile(std::string_view path);

}  // namespace tlumacz::host
