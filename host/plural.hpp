// Counted nouns in Polish: the one rule by which every count the library
// shows takes its noun's form. 1 takes the singular ("1 fraza"); a number
// whose last digit is 2, 3 or 4, except those ending in 12, 13 or 14, the
// plural of few ("2 frazy", "22 frazy"); every other number, 0 among them,
// the plural of many ("5 fraz", "12 fraz", "112 fraz").
#pragma once

#include <string>
#include <string_view>

namespace tlumacz::host {

enum class PluralForm { one, few, many };

// The form that the count takes.
PluralForm polish_plural(long long count);

// A noun's three forms, in the host character set: {"fraza", "frazy", "fraz"}.
struct CountedNoun {
  std::string_view one;
  std::string_view few;
  std::string_view many;
};

// The count and its noun in the right form: "2 frazy".
std::string counted(long long count, const CountedNoun& noun);

}  // namespace tlumacz::host
