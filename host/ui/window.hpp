// The core library's windows: the base Window, the modeless layout-plan
// window Plan, the modal dialog OknoModalne and the modal edit window
// OknoEdycji.
//
// A window owns its drawing area and every control made on it. destroy()
// closes the window at once (it leaves the screen, its Refs turn null) and
// frees it when the event being handled is over, so a callback may destroy
// its own window. The drawing area is the window's size less 10 in each
// direction.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/module_visible.hpp"
#include "host/ui/controls.hpp"

namespace tlumacz::ui {

class TLUMACZ_MODULE_VISIBLE Window : public Living {
 public:
  virtual ~Window();

  // The core library class ("Plan", "OknoModalne", "OknoEdycji").
  virtual std::string_view kind() const = 0;
  // Its own class: the name of the class it was made through (class_of<T>,
  // e.g. "TlumaczenieDokumentu"), else the kind.
  virtual std::string_view class_name() const { return made_as_.empty() ? kind() : made_as_; }
  virtual bool modal() const { return false; }
  // Numbered from 1 in the order opened across the process; never reused.
  int id() const { return id_; }

  DrawingArea* const drawingArea;
  // Run when the user closes the window with its close box. Without one the
  // close box destroys the window.
  Callback close;

  const std::string& title() const { return title_; }
  void setTitle(std::string_view title);
  Size size() const { return size_; }
  Size drawingAreaCurrentSize() const;
  // Makes the window visible; it takes the input focus. When it appears (the
  // first show), drawingAreaResize runs with the drawing area's size as both
  // the old and the new size.
  void show();
  bool shown() const { return shown_; }
  // Closes the window (see above). Safe to call twice.
  void destroy();
  bool destroyed() const { return destroyed_; }

  // Called whenever the drawing area changes size, with the old and the new
  // size. Derived windows replace it and call it.
  virtual Value drawingAreaResize(Size old_size, Size new_size);

  // The button that Enter presses and the one that Escape presses, from any
  // control of the window that does not take the key itself (a browser
  // takes Enter, a focused button takes Enter for itself): a dialog's OK and
  // Anuluj. Without a cancel button, Escape in a modal window is its close
  // box. Null: none.
  PrzyciskZIkona* defaultButton = nullptr;
  PrzyciskZIkona* cancelButton = nullptr;
  // The keys of a window made without a class of its own, such as a dialog:
  // run as the user, before keyPressed; true when it took the key. Null: none.
  std::function<bool(int key_code)> keys;
  // Run once when the window is destroyed, however that comes about, so that
  // what keeps a pointer into it lets go. Null: none.
  std::function<void()> when_destroyed;

  // The control under which the window opens on screen (a picker field's
  // list opens under its field); null: the backend places it.
  Ref<Control> openUnder;

  // The smallest size (of the window, as size()) a person can give it; a
  // resize below it gets it, as a window manager keeps it. {0, 0}: any.
  virtual Size minimumSize() const { return {}; }

  // Controls in creation order (not the drawing area).
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  // The control with the input focus, or null.
  Control* focus() const;
  // Keeps what was typed into the focused text field as its value (as
  // leaving the field does); run before a button's action.
  void commit_focused_field();

  // As the user: the close box, a resize of the drawing area to new_size, a
  // key (see geometry.hpp: 65536 + virtual-key code, plus modifier bits).
  // Each returns "" when done, else why not. A key goes, in this order, to
  // the button whose shortcut it is, to the window's own keys (keys, then
  // keyPressed),
  // to the focused control (a browser's Enter, Up, Down, Home, End, PageUp,
  // PageDown; a button's Enter), then Enter to the default button, Escape to
  // the cancel button (or the close box of a modal window), Tab and
  // Shift+Tab to the next or previous control that takes the focus.
  std::string user_close();
  std::string user_resize(Size new_drawing_area);
  std::string user_key(int key_code);

 protected:
  // The keys of a derived window, run as the user; true when it took the key.
  virtual bool keyPressed(int /*key_code*/) { return false; }
  Window();
  // Opens the window on the screen with its size and title (not yet shown).
  void open(Size size, std::string_view title);
  // Takes a new control made on this window.
  template <class T>
  T* adopt(std::unique_ptr<T> control);
  // Gives the drawing area a new size (the window is 10 larger each way)
  // and calls drawingAreaResize when it changed.
  void set_drawing_area(Size new_size);

 private:
  friend class Control;
  friend class Screen;
  template <class T>
  friend class UiClass;
  Control* add_control(std::unique_ptr<Control> control);
  // Moves the input focus of this window to control (null: none); a text
  // field that loses it keeps what was typed as its value.
  void set_focus(Control* control);
  // Enter, Escape and Tab when no control took them; false when none applies.
  bool dialog_key(int key_code);
  // Moves the focus to the next (or previous) control a person can reach.
  bool move_focus(bool forward);

  std::string_view made_as_;  // T::kClassName of the class object that made it
  int id_ = 0;
  std::string title_;
  Size size_;
  bool shown_ = false;
  bool destroyed_ = false;
  Control* focus_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unique_ptr<DrawingArea> drawing_area_;
};

// The modeless layout-plan window. Its base layout keeps a strip at the top
// (Odleglosc high), the browser below it and the button frame at the bottom.
class TLUMACZ_MODULE_VISIBLE Plan : public Window {
 public:
  static constexpr std::string_view kClassName = "Plan";
  static void initClass();
  std::string_view kind() const override { return "Plan"; }

  // Opens the window with its size and title; false on failure, with
  // nothing made. Calls drawingAreaResize once for the first size.
  bool init(const Value& parent, Size size, std::string_view title, const Value& top = 90,
            const Value& minimum = 241);

  ui::Przegladarka* Przegladarka = nullptr;
  // The button frame (a RamkaPrzyciskow).
  RamkaPrzyciskow* Ramka = nullptr;
  // The height of the strip that the base layout keeps at the top.
  double Odleglosc = 90;
  // The smallest height of the window (init's last argument).
  double Minimum = 0;
  Size minimumSize() const override { return {0, Minimum}; }

  // Lays out the browser and the button frame in the space the base keeps.
  void resize();
  Value drawingAreaResize(Size old_size, Size new_size) override;
};

// A modal dialog window: while it is shown no other window of the process
// takes input, also where its creator does not wait for it. Its close box
// destroys it and runs no callback of its own.
class TLUMACZ_MODULE_VISIBLE OknoModalne : public Window {
 public:
  static constexpr std::string_view kClassName = "OknoModalne";
  static void initClass() {}
  std::string_view kind() const override { return "OknoModalne"; }
  bool modal() const override { return true; }
  void init(Size size, std::string_view title);
  OknoModalne* create();
};

// A modal edit window over one record of a table: the derived window builds
// and fills its fields, the base adds "OK" and "Anuluj" and runs the flow.
// On OK: PolaWypelnione (stop, window open, when false); for record 0 a new
// record appended to the table and made current; SaZmiany, and ZapiszZmiany
// when it is true; then the window closes (and the browser handed to init is
// shown anew). On Anuluj or the close box nothing is stored.
class TLUMACZ_MODULE_VISIBLE OknoEdycji : public Window {
 public:
  static constexpr std::string_view kClassName = "OknoEdycji";
  static void initClass();
  std::string_view kind() const override { return "OknoEdycji"; }
  bool modal() const override { return true; }

  // Keeps table (its number) in WorkSpace and record in Rekord, builds the
  // window with TworzPola and WypelnijPola, adds the buttons and shows it.
  OknoEdycji* init(std::string_view title, const Value& table, const Value& record,
                   ui::Przegladarka* browser = nullptr);

  // The window's fields, 1-based for NieprawidlowePole.
  std::vector<Control*> Pole;
  // The size of the drawing area, set by TworzPola; "OK" and "Anuluj" stand
  // in a row at its bottom (y = 5), so fields belong above y = 35.
  Size Rozmiar{250, 60};
  Value Poruszanie = false;
  Value WorkSpace;
  Value Rekord;

  virtual OknoEdycji* TworzPola() { return this; }
  virtual OknoEdycji* WypelnijPola() { return this; }
  virtual bool SaZmiany() { return true; }
  virtual bool PolaWypelnione() { return true; }
  virtual OknoEdycji* ZapiszZmiany() { return this; }

  // Shows the message as a failure and puts the focus on field n (1-based).
  void NieprawidlowePole(std::string_view message, int field_number);

  // As the user: the "OK" button (also reachable by pressing it).
  void confirm();

 private:
  Ref<ui::Przegladarka> browser_;
};

template <class T>
T* Window::adopt(std::unique_ptr<T> control) {
  return static_cast<T*>(add_control(std::move(control)));
}

}  // namespace tlumacz::ui
