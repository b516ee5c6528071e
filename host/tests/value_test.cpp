/*
 * Pins down which values count as empty, which characters the two trims take off, and which kinds
 * of value stay distinct. The wider trim removes the same blanks that emptiness ignores, so a
 * string of them is empty both ways.
 */
#include "host/value.hpp"

#include <gtest/gtest.h>

namespace tlumacz::host {
namespace {

TEST(ValueTest, EmptinessFollowsTheHostRule) {
  struct Case {
    Value value;
    bool empty;
  };
  // Zero and false are empty, yet an array holding one empty string is not, as its elements are
  // not looked into. A vertical tab is no blank here.
  const Case cases[] = {
      {Value(), true},           {Value(Nothing{}), true},     {Value(""), true},
      {Value(" \t\r\n "), true}, {Value(0), true},             {Value(false), true},
      {Value(Array{}), true},    {Value("a"), false},          {Value(" x "), false},
      {Value("\v"), false},      {Value(0.5), false},          {Value(true), false},
      {Value(Array{Value("")}), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(is_empty(cases[i].value), cases[i].empty) << "case " << i;
  }
}

TEST(ValueTest, TrimRemovesSpacesOnly) {
  EXPECT_EQ(trim("  angielski  "), "angielski");
  EXPECT_EQ(trim("   "), "");
  // The tabs stay.
  EXPECT_EQ(trim("\tx\t"), "\tx\t");
  EXPECT_EQ(trim(" a b "), "a b");
}

TEST(ValueTest, TrimWhiteSpaceRemovesWhatEmptinessCounts) {
  EXPECT_EQ(trim_white_space("\t\r\n angielski \r\n\t"), "angielski");
  EXPECT_EQ(trim_white_space(" \t\r\n "), "");
  EXPECT_EQ(trim_white_space("\va\tb\v"), "\va\tb\v");
}

TEST(ValueTest, KindsAreDistinct) {
  EXPECT_TRUE(Value().is_absent());
  EXPECT_TRUE(Value(Nothing{}).is_nothing());
  // Both are empty by the rule above, but they still compare as different.
  EXPECT_NE(Value(), Value(Nothing{}));
  EXPECT_NE(Value("1"), Value(1));
  EXPECT_EQ(Value(Array{Value("a"), Value(2)}).array().size(), 2u);
}

}  // namespace
}  // namespace tlumacz::host
