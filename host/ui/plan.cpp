// The layout-plan window and the modal dialog window.
#include <algorithm>

#include "host/ui/screen.hpp"

namespace tlumacz::ui {
namespace {

// The base layout: the button frame along the bottom, the browser between it
// and the strip that the window keeps at the top.
constexpr Point kButtonFramePosition{10, 10};
constexpr double kButtonFrameHeight = 45;
constexpr double kMargin = 10;

}  // namespace

void Plan::initClass() {}

bool Plan::init(const Value&, Size size, std::string_view title, const Value& top,
                const Value& minimum) {
  Screen& screen = Screen::instance();
  if (screen.fail_next_plan_init) {
    screen.fail_next_plan_init = false;
    return false;
  }
  if (top.is_number()) Odleglosc = top.number();
  if (minimum.is_number()) Minimum = minimum.number();
  open(size, title);
  return true;
}

void Plan::resize() {
  const Size area = drawingAreaCurrentSize();
  if (Ramka) {
    Ramka->setPos(kButtonFramePosition);
    Ramka->setSize({std::max(0.0, area.width - 2 * kMargin), kButtonFrameHeight});
  }
  if (Przegladarka) {
    const Point at = Przegladarka->position().value_or(
        Point{kMargin, kButtonFramePosition.y + kButtonFrameHeight + kMargin});
    if (!Przegladarka->position()) Przegladarka->setPos(at);
    Przegladarka->setSize({std::max(0.0, area.width - at.x - kMargin),
                           std::max(0.0, area.height - Odleglosc - at.y)});
  }
}

Value Plan::drawingAreaResize(Size old_size, Size new_size) {
  resize();
  return Window::drawingAreaResize(old_size, new_size);
}

void OknoModalne::init(Size size, std::string_view title) { open(size, title); }

OknoModalne* OknoModalne::create() { return this; }

}  // namespace tlumacz::ui
