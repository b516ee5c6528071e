// The fixture of the pickers' tests: a fresh engine over a temporary store,
// empty record tables, a state directory of its own and a headless driver,
// with a modal window to put fields on.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/tests/store_fixture.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/records.hpp"
#include "host/ui/headless.hpp"

namespace tlumacz::pickers::testing {

using host::literal;

class PickersTest : public engine::testing::StoreTest {
 protected:
  PickersTest() {
    if (const char* old = std::getenv("XDG_STATE_HOME")) saved_state_home_ = old;
    host::testing::set_environment("XDG_STATE_HOME", &state_.path());
    host::Tables::process().reset_for_testing();
    host::set_public_variable("DrukarkaJezykWydruku", host::Value());
  }
  ~PickersTest() override {
    ui::Screen::instance().close_all();
    host::Tables::process().reset_for_testing();
    host::set_public_variable("DrukarkaJezykWydruku", host::Value());
    host::testing::set_environment("XDG_STATE_HOME",
                                   saved_state_home_ ? &*saved_state_home_ : nullptr);
  }

  // A shown modal window of the test's own, the parent of picker fields.
  ui::OknoModalne& host_window() {
    if (!host_window_) {
      host_window_ = ui::class_of<ui::OknoModalne>().new_(ui::Size{500, 300}, "host");
      host_window_->create();
      host_window_->show();
    }
    return *host_window_.get();
  }

  // Sets the records of a table (by name) to one field value each.
  void set_records(std::string_view table, const std::vector<std::string>& values) {
    host::Table& t = *host::Tables::process().table(table);
    t.records.clear();
    for (const std::string& value : values) t.records.push_back({{value}, false});
    t.current = values.empty() ? 0 : 1;
  }
  // The field values of a table's records, in order.
  std::vector<std::string> records(std::string_view table) {
    std::vector<std::string> values;
    for (const host::Record& record : host::Tables::process().table(table)->records) {
      values.push_back(record.fields.empty() ? std::string() : record.fields[0]);
    }
    return values;
  }

  host::testing::TempDir state_;
  std::optional<std::string> saved_state_home_;
  ui::Driver driver;
  ui::Ref<ui::OknoModalne> host_window_;
};

}  // namespace tlumacz::pickers::testing
