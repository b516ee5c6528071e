// The per cents of the status table, written without printf: the same text
// as printf's "%.1f%%" of 100.0 * count / total, halves included.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/status.hpp"

namespace tlumacz::cli {
namespace {

std::string printed(int count, int total) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", 100.0 * count / total);
  return text;
}

TEST(StatusTableTest, PerCentsAsPrintfWritesThem) {
  for (int total = 1; total <= 1'000; ++total) {
    for (int count = 0; count <= total; ++count) {
      ASSERT_EQ(percent_text(count, total), printed(count, total)) << count << " of " << total;
    }
  }
  // Halves of a tenth: 1 of 8 is 12.5 exactly and 1 of 2000 is 0.05, which
  // the double holds a little above; large counts.
  for (const auto& [count, total] : {std::pair{1, 8}, {1, 2'000}, {3, 40}, {1, 16}, {999'999, 1'000'000},
                                     {1'234'567, 2'000'000}, {2'147'483'647, 2'147'483'647}, {1, 2'147'483'647}}) {
    EXPECT_EQ(percent_text(count, total), printed(count, total)) << count << " of " << total;
  }
}

}  // namespace
}  // namespace tlumacz::cli
