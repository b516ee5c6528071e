// Hidden notices in the state file: section "hidden-notices", the heading in
// UTF-8 as the key.
#include "host/ui/notices.hpp"

#include <string>

#include "host/charset.hpp"
#include "host/state_file.hpp"

namespace tlumacz::ui {
namespace {

// Keeps one flag per notice heading in the state file, where the value "1" means hidden. The check
// and the write build their key with the same conversion, so a heading that was hidden is found
// again.
constexpr std::string_view kSection = "hidden-notices";

std::string key_of(std::string_view heading) {
  std::string utf8;
  // A heading that cannot be converted is kept under its own bytes, so it still has a key.
  if (!host::to_utf8(heading, utf8)) utf8 = std::string(heading);
  return utf8;
}

}  // namespace

bool notice_hidden(std::string_view heading) {
  if (heading.empty()) return false;
  return host::state_value(kSection, key_of(heading)) == "1";
}

void hide_notice(std::string_view heading) {
  if (heading.empty()) return;
  host::set_state_value(kSection, key_of(heading), "1");
}

std::vector<std::string> hidden_notices() {
  std::vector<std::string> headings = host::state_keys(kSection);
  std::erase_if(headings, [](const std::string& key) { return host::state_value(kSection, key) != "1"; });
  return headings;
}

std::vector<std::string> show_notices_again() {
  // Collected before the removal, which takes out the section's keys whatever their value.
  std::vector<std::string> headings = hidden_notices();
  host::remove_state_values(kSection, host::state_keys(kSection));
  return headings;
}

}  // namespace tlumacz::ui
