// Named public variables: one table for the process, guarded by a mutex.
#include "host/environment.hpp"

#include <map>
#include <mutex>

#include "host/helpers.hpp"

namespace tlumacz::host {
namespace {

struct Variables {
  std::mutex mutex;
  std::map<std::string, Value, std::less<>> values;
};

Variables& variables() {
  static Variables instance;
  return instance;
}

}  // namespace

Value public_variable(std::string_view name) {
  Variables& vars = variables();
  std::lock_guard lock(vars.mutex);
  auto it = vars.values.find(ascii_lower(name));
  return it == vars.values.end() ? Value() : it->second;
}

std::string public_text(std::string_view name) {
  Variables& vars = variables();
  std::lock_guard lock(vars.mutex);
  auto it = vars.values.find(ascii_lower(name));
  if (it == vars.values.end() || !it->second.is_text()) return {};
  return it->second.text();
}

void set_public_variable(std::string_view name, Value value) {
  Variables& vars = variables();
  std::lock_guard lock(vars.mutex);
  vars.values[ascii_lower(name)] = std::move(value);
}

}  // namespace tlumacz::host
