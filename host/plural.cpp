// The Polish plural rule.
#include "host/plural.hpp"

namespace tlumacz::host {

PluralForm polish_plural(long long count) {
  // The sign is dropped first, since the remainders of a negative count would never reach 2 to 4:
  // -22 is judged as 22 and takes few.
  const long long n = count < 0 ? -count : count;
  if (n == 1) return PluralForm::one;
  const long long last = n % 10;
  const long long last_two = n % 100;
  // For 21, last is 1, so it falls through to many; only 1 itself is singular.
  if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) return PluralForm::few;
  return PluralForm::many;
}

std::string counted(long long count, const CountedNoun& noun) {
  std::string_view form = noun.many;
  switch (polish_plural(count)) {
    case PluralForm::one: form = noun.one; break;
    case PluralForm::few: form = noun.few; break;
    case PluralForm::many: break;
  }
  return std::to_string(count) + " " + std::string(form);
}

}  // namespace tlumacz::host
