// Callbacks and guarded references of the window layer.
//
// A callback is a function object run without arguments by a window-layer
// object (a button's activate, a field's or browser's itemSelected, a
// window's close). Its result goes back to the object that runs it, which may
// ignore it. A Ref is a reference to a window or control that turns null once
// that object has been destroyed, so a callback that outlives its window never
// reaches freed memory.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

#include "host/module_visible.hpp"
#include "host/value.hpp"

namespace tlumacz::ui {

using host::Value;

class Callback {
 public:
  Callback() = default;
  // Wraps any function object callable without arguments; a void result
  // becomes nothing.
  template <class F>
    requires std::invocable<F&> && (!std::same_as<std::decay_t<F>, Callback>)
  Callback(F f) : run_(wrap(std::move(f))) {}

  explicit operator bool() const { return static_cast<bool>(run_); }
  // Runs the callback; an empty callback does nothing and gives nothing.
  Value operator()() const { return run_ ? run_() : Value(host::Nothing{}); }

 private:
  template <class F>
  static std::function<Value()> wrap(F f) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      return [f = std::move(f)]() mutable -> Value {
        f();
        return host::Nothing{};
      };
    } else {
      return [f = std::move(f)]() mutable -> Value { return Value(f()); };
    }
  }
  std::function<Value()> run_;
};

// The life token that every window and control carries: it expires when the
// object is destroyed.
class TLUMACZ_MODULE_VISIBLE Living {
 public:
  Living() = default;
  Living(const Living&) = delete;
  Living& operator=(const Living&) = delete;
  std::weak_ptr<void> life() const { return life_; }

 protected:
  // Called when the object is destroyed; every Ref to it turns null.
  void end_life() { life_.reset(); }

 private:
  std::shared_ptr<void> life_ = std::make_shared<int>(0);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object) : object_(object), life_(object ? object->life() : std::weak_ptr<void>()) {}
  // The object, or null once it has been destroyed.
  T* get() const { return life_.expired() ? nullptr : object_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* object_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace tlumacz::ui
