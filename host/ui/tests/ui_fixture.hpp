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
    ::setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
    host::Tables::process().reset_for_testing();
  }
  ~UiTest() override {
    if (saved_state_home_) {
      ::setenv("XDG_STATE_HOME", saved_state_home_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
    host::Tables::process().reset_for_testing();
  }

  host::testing::TempDir state_;
  std::optional<std::string> saved_state_home_;
  Driver driver_;
};

}  // namespace tlumacz::ui::testing
