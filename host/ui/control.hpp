// The base of every control of the window layer, and the drawing area.
//
// A control belongs to the window on which it is made and goes when that
// window is destroyed. Its parent is the drawing area or another control (a
// frame, or the field that an info button stands beside). The model holds
// every state a person can see; a backend only shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/module_visible.hpp"
#include "host/ui/callback.hpp"
#include "host/ui/geometry.hpp"

namespace tlumacz::ui {

class Window;
class DrawingArea;
class Napis;
class Ramka;
class PrzyciskZIkona;
class RamkaPrzyciskow;
class PoleTekstowe;
class PoleWielowierszowe;
class PoleZwijane;
class PrzyciskInfo;
class Przegladarka;
class PolePrzegladarki;

// One function per kind of control: whatever treats each kind in its own way
// (a backend's views, the protocol's snapshot, the headless driver) does so
// through a visitor, so a new kind is a new pure function here and the
// compiler lists every place that must handle it. A class derived from a
// kind (PoleJezyka from PolePrzegladarki) is visited as that kind.
class TLUMACZ_MODULE_VISIBLE ControlVisitor {
 public:
  virtual ~ControlVisitor() = default;
  virtual void visit(DrawingArea& area) = 0;
  virtual void visit(Napis& label) = 0;
  virtual void visit(Ramka& frame) = 0;
  virtual void visit(PrzyciskZIkona& button) = 0;
  virtual void visit(RamkaPrzyciskow& row) = 0;
  virtual void visit(PoleTekstowe& field) = 0;
  virtual void visit(PoleWielowierszowe& text) = 0;
  virtual void visit(PoleZwijane& list) = 0;
  virtual void visit(PrzyciskInfo& info) = 0;
  virtual void visit(Przegladarka& browser) = 0;
  virtual void visit(PolePrzegladarki& picker) = 0;
};

class TLUMACZ_MODULE_VISIBLE Control : public Living {
 public:
  virtual ~Control() = default;

  // The core library class this control is ("Napis", "PoleTekstowe", ...).
  virtual std::string_view kind() const = 0;
  // Its own class: the name of the class it was made through (class_of<T>,
  // e.g. "PoleJezyka"), else the kind.
  virtual std::string_view class_name() const { return made_as_.empty() ? kind() : made_as_; }
  // Calls the visitor's function for this control's kind.
  virtual void accept(ControlVisitor& visitor) = 0;
  // The caption a person reads on it (a label's, a button's); "" for others.
  virtual const std::string& caption() const;

  // The window it belongs to and its parent (null: the drawing area).
  Window& window() const { return *window_; }
  Control* parent() const { return parent_; }
  // Numbered from 1 in creation order across the whole process; never reused.
  int id() const { return id_; }

  // No value where none was given (a frame or the base layout places it).
  const std::optional<Point>& position() const { return position_; }
  const std::optional<Size>& size() const { return size_; }
  // The size it has now ({0, 0} when none was given or laid out).
  Size currentSize() const { return size_.value_or(Size{}); }
  void setPos(Point position, bool redraw = true);
  void setSize(Size size, bool redraw = true);

  bool enabled() const { return enabled_; }
  // Whether the control takes the input focus (fields, buttons, browsers).
  virtual bool focusable() const { return false; }
  // As the user: a key (geometry.hpp) while this control has the focus;
  // true when the control took it. By default it takes none.
  virtual bool keyPressed(int /*key_code*/) { return false; }
  // The key (65536 + virtual-key code) that acts on this control while its
  // window has the focus, wherever the focus is in it; 0 for none.
  virtual int shortcut() const { return 0; }
  // Gives this control the input focus of its window.
  void setFocus();
  bool has_focus() const;

  // The help topic number or hint text handed over by the caller, kept as given.
  Value help;

 protected:
  Control() = default;
  // Places the control on parent; run by the initialiser of each kind.
  void attach(Control& parent, std::optional<Point> position, std::optional<Size> size);
  void set_enabled(bool enabled);
  // Tells the screen that something a person can see has changed.
  void changed();

 private:
  friend class Window;
  template <class T>
  friend class UiClass;
  // Does what the shortcut key does (the window has checked that a person
  // can reach the control).
  virtual void run_shortcut() {}
  std::string_view made_as_;  // T::kClassName of the class object that made it
  Window* window_ = nullptr;
  Control* parent_ = nullptr;
  int id_ = 0;
  std::optional<Point> position_;
  std::optional<Size> size_;
  bool enabled_ = true;
};

// A window's drawing area: the parent of its top-level controls. Its size is
// the window's size less 10 in each direction.
class TLUMACZ_MODULE_VISIBLE DrawingArea final : public Control {
 public:
  std::string_view kind() const override { return "DrawingArea"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
};

}  // namespace tlumacz::ui
