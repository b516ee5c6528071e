// The fixture of the window-layer tests: a headless driver, empty record
// tables and a state directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/records.hpp"
#include "host/testing/testing.hpp"
#include "host/ui/headless.hpp"

namespace tlumacz::ui::testing {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    const char* old = std::getenv("XDG_STATE_HOME");
    if (old) saved_state_home_ = old;
    host::testing::set_environment("XDG_STATE_HOME", &state_.path());
    host::Tables::process().reset_for_testing();
  }
  ~UiTest() override {
    host::testing::set_environment("XDG_STATE_HOME",
                                   saved_state_home_ ? &*saved_state_home_ : nullptr);
    host::Tables::process().reset_for_testing();
  }

  host::testing::TempDir state_;
  std::optional<std::string> saved_state_home_;
  Driver driver_;
};

}  // namespace tlumacz::ui::testing
