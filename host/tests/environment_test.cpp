/*
 * Checks that host variables are found whatever the case of their names, and that an unassigned or
 * non-text variable reads as empty text.
 */
#include "host/environment.hpp"

#include <gtest/gtest.h>

namespace tlumacz::host {
namespace {

TEST(EnvironmentTest, VariablesAreFoundWithoutRegardToCase) {
  set_public_variable("KatalogOsnowy", Value("C:\\Osnowa"));
  EXPECT_EQ(public_text("katalogosnowy"), "C:\\Osnowa");
  // Another spelling assigns the same variable, so the first spelling then reads the new value.
  set_public_variable("KATALOGOSNOWY", Value("/srv/osnowa"));
  EXPECT_EQ(public_variable("KatalogOsnowy"), Value("/srv/osnowa"));
}

TEST(EnvironmentTest, UnassignedVariableIsAbsentAndItsTextEmpty) {
  EXPECT_TRUE(public_variable("NeverAssignedAnywhere").is_absent());
  set_public_variable("HoldsANumber", Value(3));
  EXPECT_EQ(public_text("HoldsANumber"), "");
}

}  // namespace
}  // namespace tlumacz::host
