// Edit distance over case-folded UTF-8 letters, for "did you mean".
#include "cli/near_miss.hpp"

#include <algorithm>
#include <numeric>

#include "cli/message_language.hpp"
#include "host/charset.hpp"

namespace tlumacz::cli {
namespace {

// The letters of a UTF-8 text, each as its bytes.
std::vector<std::string> letters(std::string_view utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    // Bytes of the form 10xxxxxx continue a letter, so the two bytes of "ż" make one entry. As end
    // starts past i, a stray continuation byte still moves the loop on.
    std::size_t end = i + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    out.emplace_back(utf8.substr(i, end - i));
    i = end;
  }
  return out;
}

// Levenshtein distance kept in one row: after round i, row[j] is the cost of turning the first i
// letters of a into the first j of b. The diagonal variable saves the previous round's row[j - 1],
// which is already overwritten when needed.
std::size_t distance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string> near_miss(std::string_view given, const std::vector<std::string>& known) {
  if (std::find(known.begin(), known.end(), given) != known.end()) return std::nullopt;
  const std::vector<std::string> wanted = letters(host::fold_case_utf8(given));
  // A swap of neighbours costs two edits, so "pirnt" (five letters) still finds "print".
  const std::size_t allowed = wanted.size() < 5 ? 1 : 2;
  std::optional<std::string> best;
  // Starting one past the limit lets the strict comparison below both reject distant names and
  // keep the earliest of equals.
  std::size_t best_distance = allowed + 1;
  for (const std::string& name : known) {
    const std::size_t d = distance(wanted, letters(host::fold_case_utf8(name)));
    if (d < best_distance) {
      best = name;
      best_distance = d;
    }
  }
  return best;
}

std::string did_you_mean(std::string_view given, const std::vector<std::string>& known) {
  const std::optional<std::string> near = near_miss(given, known);
  return near ? fill(tr("; did you mean {1}?"), {*near}) : "";
}

}  // namespace tlumacz::cli
