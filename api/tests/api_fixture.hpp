// The exported functions over a sample store in a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "engine/tests/store_fixture.hpp"
#include "host/charset.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::testing {

// A host text as UTF-8, for comparing with readable literals.
inline std::string utf8(std::string_view host_text) {
  std::string out;
  EXPECT_TRUE(host::to_utf8(host_text, out)) << host_text;
  return out;
}

// The texts of an array value.
inline std::vector<std::string> texts(const Value& array) {
  std::vector<std::string> out;
  for (const Value& v : array.array()) out.push_back(v.text());
  return out;
}

class ApiTest : public engine::testing::StoreTest {
 protected:
  ApiTest() {
    write_store("angielski.ini",
                "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n\r\n"
                "[Faktura]\r\nRazem=Total\r\nNabywca=Buyer\r\nData wystawienia=Date of issue\r\n");
    write_store("Bazowe/angielski.ini", "[Faktura]\r\nSprzedawca=Seller\r\nRazem=Sum\r\n");
  }
};

}  // namespace tlumacz::testing
