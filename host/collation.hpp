// The host's ordinary ordering of texts: Polish alphabetical order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tlumacz::host {

// Sorts host texts in Polish alphabetical order ("litewski" < "łotewski" <
// "niemiecki"); texts that compare equal, and every text when the platform
// has no Polish ordering, are in byte order. Thread-safe.
void sort_polish(std::vector<std::string>& texts);
// The same order as the positions of the texts, which stay where they are.
std::vector<std::size_t> polish_order(const std::vector<std::string>& texts);

}  // namespace tlumacz::host
