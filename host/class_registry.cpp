// The class registry: classes by case-insensitive name, created under one lock.
#include "host/class_registry.hpp"

#include <map>
#include <mutex>

#include <string>

#include "host/charset.hpp"

namespace tlumacz::host {
namespace {

// The class-creation lock and the classes it guards. Recursive: a derived
// class's initClass runs its base class's class function, which takes the
// lock again on the same thread.
std::recursive_mutex& creation_lock() {
  static std::recursive_mutex lock;
  return lock;
}

// Classes live until the process ends, as the host's do: the map is never
// destroyed, so that exit does not spend time tearing down loaded files.
std::map<std::string, std::unique_ptr<ClassObject>, std::less<>>& classes() {
  static auto* registered = new std::map<std::string, std::unique_ptr<ClassObject>, std::less<>>;
  return *registered;
}

}  // namespace

ClassRegistry& ClassRegistry::process() {
  static ClassRegistry registry;
  return registry;
}

ClassObject& ClassRegistry::obtain(std::string_view name, Factory make) {
  std::lock_guard lock(creation_lock());
  auto& registered = classes();
  const std::string key = ascii_lower(name);
  if (auto it = registered.find(key); it != registered.end()) return *it->second;
  ClassObject& created = *registered.emplace(key, make()).first->second;
  created.initClass();
  return created;
}

bool ClassRegistry::is_registered(std::string_view name) {
  std::lock_guard lock(creation_lock());
  return classes().contains(ascii_lower(name));
}

void ClassRegistry::reset_for_testing() {
  std::lock_guard lock(creation_lock());
  classes().clear();
  generation_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace tlumacz::host
