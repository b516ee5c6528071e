// The host's file masks, the same on every platform: "*" and "?" over
// characters, without regard to case.
#include <gtest/gtest.h>

#include "host/charset.hpp"
#include "host/file_system.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using testing::HostCharset;

TEST(MaskTest, MatchesWithoutRegardToCase) {
  HostCharset cp852(Charset::cp852);
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.ini", "angielski.ini", true},
      {"*.ini", "ANGIELSKI.INI", true},
      {"*.INI", "angielski.ini", true},
      {"*.ini", ".ini", true},
      {"*.ini", "angielski.ini.bak", false},
      {"*.ini", "angielski.in", false},
      {"?.ini", "a.ini", true},
      {"?.ini", "ab.ini", false},
      {"?.ini", ".ini", false},
      {"?.ini", "\x88.ini", true},                // ł is one character
      {"\x9D*", "\x88otewski.ini", true},          // Ł matches ł
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYYcZ", false},
      {"a*b*c", "abcbc", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"**", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "a", false},
      {"?", "", false},
      {"[a].ini", "[a].ini", true},                // no other special characters
      {"[a].ini", "a.ini", false},
      {"Stra\xE1" "e", "STRASSE", true},           // ß folds to "ss"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mask_matches(c.mask, c.name), c.matches) << c.mask << " ~ " << c.name;
  }
}

}  // namespace
}  // namespace tlumacz::host
