// A fresh engine over a real store in a temporary directory, with the
// messages it shows captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/txt_engine.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::engine::testing {

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    host::ClassRegistry::process().reset_for_testing();
    host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  }
  ~StoreTest() override { host::ClassRegistry::process().reset_for_testing(); }

  // The native path of a file of the store, such as "Bazowe/angielski.ini".
  std::string store_file(std::string_view relative) const {
    return dir.file("Tlumaczenie/" + std::string(relative));
  }
  // Writes a store file natively, making its directories.
  void write_store(std::string_view relative, std::string_view content) {
    host::testing::make_native_dir(dir.file("Tlumaczenie/Bazowe"));
    host::testing::write_native(store_file(relative), content);
  }
  std::string read_store(std::string_view relative) const {
    return host::testing::read_native(store_file(relative));
  }
  bool store_has(std::string_view relative) const {
    return host::testing::native_exists(store_file(relative));
  }
  TxtEngine& engine() { return TXTENGINE(); }

  host::testing::TempDir dir;
  host::testing::CapturedMessages messages;
};

}  // namespace tlumacz::engine::testing
