// Named public variables: one table for the process, guarded by a mutex.
#include "host/environment.hpp"

#include <atomic>
#include <map>
#include <mutex>

#include "host/charset.hpp"

namespace tlumacz::host {
namespace {

struct Variable {
  std::string name;  // as first spelt
  Value value;
};

struct Variables {
  std::mutex mutex;
  // Only ASCII letters are folded in the key, so names that differ in the case of an accented
  // letter are separate variables.
  std::map<std::string, Variable, std::less<>> values;  // by the name in small letters
};

Variables& variables() {
  static Variables instance;
  return instance;
}

std::atomic<std::uint64_t> generation{0};

}  // namespace

// Returns a copy made under the lock; an unset name gives the same result as one set to an empty
// Value.
Value public_variable(std::string_view name) {
  Variables& vars = variables();
  std::lock_guard lock(vars.mutex);
  auto it = vars.values.find(ascii_lower(name));
  return it == vars.values.end() ? Value() : it->second.value;
}

// An unset name, a value that is not text and an empty text all give an empty string.
std::string public_text(std::string_view name) {
  Variables& vars = variables();
  std::lock_guard lock(vars.mutex);
  auto it = vars.values.find(ascii_lower(name));
  if (it == vars.values.end() || !it->second.value.is_text()) return {};
  return it->second.value.text();
}

void set_public_variable(std::string_view name, Value value) {
  Variables& vars = variables();
  std::lock_guard lock(vars.mutex);
  // An existing entry keeps its name: setting "Abc" and then "ABC" leaves one entry, under "abc",
  // still spelt "Abc".
  auto it = vars.values.try_emplace(ascii_lower(name), Variable{std::string(name), Value()}).first;
  it->second.value = std::move(value);
  // Raised after the store, even for an equal value, so whoever sees the new number also finds the
  // new value.
  generation.fetch_add(1, std::memory_order_release);
}

std::uint64_t public_variables_generation() { return generation.load(std::memory_order_acquire); }

// A snapshot under one lock, ordered by the lower-case keys, not by the spellings returned.
std::vector<std::pair<std::string, Value>> public_variables() {
  Variables& vars = variables();
  std::lock_guard lock(vars.mutex);
  std::vector<std::pair<std::string, Value>> all;
  for (const auto& [key, variable] : vars.values) all.emplace_back(variable.name, variable.value);
  return all;
}

}  // namespace tlumacz::host
