// The Polish plural rule of counted nouns.
#include <gtest/gtest.h>

#include "host/plural.hpp"

namespace tlumacz::host {
namespace {

// Checks that only 1 takes the first form (21 gives "fraz"), while endings 2 to 4 take the second,
// as 22 and 104 do, except in the teens: 12 and 112 give "fraz".
TEST(PluralTest, CountsTakeTheFormOfTheirNumber) {
  const CountedNoun phrase{"fraza", "frazy", "fraz"};
  const std::pair<long long, const char*> cases[] = {
      {0, "0 fraz"},    {1, "1 fraza"},   {2, "2 frazy"},   {4, "4 frazy"},
      {5, "5 fraz"},    {12, "12 fraz"},  {13, "13 fraz"},  {22, "22 frazy"},
      {25, "25 fraz"},  {112, "112 fraz"}, {21, "21 fraz"}, {104, "104 frazy"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(counted(count, phrase), text) << count;
}

}  // namespace
}  // namespace tlumacz::host
