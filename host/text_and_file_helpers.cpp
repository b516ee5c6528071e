// Text and file helpers of the helper library.
#include "host/text_and_file_helpers.hpp"

#include "host/file_system.hpp"

namespace tlumacz::host {

std::string AJoin(const std::vector<std::string>& texts, std::string_view separator) {
  std::size_t size = 0;
  for (const auto& t : texts) size += t.size() + separator.size();
  std::string joined;
  joined.reserve(size);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += texts[i];
  }
  return joined;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

void RemoveFile(std::string_view path) { (void)file_system().delete_file(path); }

}  // namespace tlumacz::host
