// UiClass<T>::new_: how windows and controls are made. Included by screen.hpp.
#pragma once

#include <type_traits>
#include <utility>

namespace tlumacz::ui {
namespace detail {

// Makes an object, hands it to its owner and only then runs its initialiser, so the initialiser
// can already work with the screen or the parent's window. The parent of a control may be given as
// a pointer, which must not be null, or as a reference.
template <class P>
Control& as_parent(P&& parent) {
  if constexpr (std::is_pointer_v<std::decay_t<P>>) {
    return *parent;
  } else {
    return parent;
  }
}

template <class T, class... Args>
void run_initialiser(T& object, Args&&... args) {
  if constexpr (requires { object.Init(std::forward<Args>(args)...); }) {
    object.Init(std::forward<Args>(args)...);
  } else {
    object.init(std::forward<Args>(args)...);
  }
}

}  // namespace detail

template <class T>
template <class... Args>
T* UiClass<T>::new_(Args&&... args) {
  if constexpr (std::is_base_of_v<Window, T>) {
    // Windows belong to the screen from the start; init opens them.
    auto made = std::unique_ptr<T>(new T());
    T* window = made.get();
    window->made_as_ = T::kClassName;
    Screen::instance().open_.push_back(std::move(made));
    // The initialiser's result is dropped: a Plan whose init returns false is still returned and
    // stays with the screen.
    detail::run_initialiser(*window, std::forward<Args>(args)...);
    return window;
  } else {
    // Splits off the first argument as the parent; the initialiser gets it back as a Control
    // reference.
    return [&]<class P, class... Rest>(P&& parent, Rest&&... rest) -> T* {
      Control& owner = detail::as_parent(std::forward<P>(parent));
      T* control = static_cast<T*>(owner.window().add_control(std::unique_ptr<Control>(new T())));
      control->made_as_ = T::kClassName;
      detail::run_initialiser(*control, owner, std::forward<Rest>(rest)...);
      return control;
    }(std::forward<Args>(args)...);
  }
}

}  // namespace tlumacz::ui
