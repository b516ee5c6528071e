// The process-wide class registry with its class-creation lock.
//
// A class function (ClassFunction<T>) returns its class object; its first call
// in the process creates the class, registers it by name and runs initClass,
// exactly once, also when several threads make that first call together.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>

namespace tlumacz::host {

// Base of every class object kept in the registry.
class ClassObject {
 public:
  virtual ~ClassObject() = default;
  // The class initialiser; called once, under the class-creation lock.
  virtual void initClass() {}
};

class ClassRegistry {
 public:
  using Factory = std::unique_ptr<ClassObject> (*)();

  static ClassRegistry& process();

  // The class registered under name (compared without regard to case); on
  // first use it is made with make(), registered and initialised, all under
  // the class-creation lock. Thread-safe.
  ClassObject& obtain(std::string_view name, Factory make);
  // True when a class of that name is registered. Thread-safe.
  bool is_registered(std::string_view name);

  // Forgets every class, so that the next class function call creates its
  // class anew. Only tests call this, and only while no other thread runs.
  void reset_for_testing();
  // Increases with every reset; lets class functions drop their shortcut.
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::uint64_t> generation_{0};
};

// The class function of T. Returns T's class object; after the first call the
// lock is only taken again after a reset. Thread-safe.
template <class T>
T& class_function(std::string_view name) {
  struct Shortcut {
    std::atomic<T*> object{nullptr};
    std::atomic<std::uint64_t> generation{0};
  };
  static Shortcut shortcut;
  ClassRegistry& registry = ClassRegistry::process();
  const std::uint64_t generation = registry.generation();
  T* known = shortcut.object.load(std::memory_order_acquire);
  if (known && shortcut.generation.load(std::memory_order_acquire) == generation) return *known;
  ClassObject& obtained =
      registry.obtain(name, [] { return std::unique_ptr<ClassObject>(new T()); });
  T* object = static_cast<T*>(&obtained);
  shortcut.generation.store(generation, std::memory_order_release);
  shortcut.object.store(object, std::memory_order_release);
  return *object;
}

}  // namespace tlumacz::host
