// The toolkit's edge without a display: y-up positions with fractions to
// whole pixels, texts between the host character set and UTF-8, keys.
#include <gtest/gtest.h>

#include <FL/Enumerations.H>

#include "host/charset.hpp"
#include "host/ui/fltk/edge.hpp"

namespace tlumacz::ui::fltk {
namespace {

TEST(ToolkitEdge, PositionsTurnYDownAndRoundEachEdgeOnItsOwn) {
  const struct {
    Point at;
    Size size;
    double area_height;
    PixelRect expected;
  } cases[] = {
      // A 540 x 80 window: its 70-high drawing area starts 5 pixels in.
      {{10, 50}, {0, 20}, 70, {15, 5, 0, 20}},
      {{145, 10}, {100, 25}, 70, {150, 40, 100, 25}},
      // The editor's frame at x 200.5: the half rounds at the edge only, and
      // the width stays whole.
      {{200.5, 455}, {390, 70}, 540, {206, 20, 390, 70}},
      {{80.5, 10}, {100.5, 25}, 95, {86, 65, 100, 25}},
      // Below the drawing area (a drop-down's list), and a negative size.
      {{250, -70}, {250, 140}, 70, {255, 5, 250, 140}},
      {{0, 0}, {-5, -5}, 70, {5, 75, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_pixels(c.at, c.size, c.area_height), c.expected)
        << c.at.x << "," << c.at.y << " " << c.size.width << "x" << c.size.height;
  }
}

TEST(ToolkitEdge, NeighboursThatShareAnEdgeShareItOnScreen) {
  const PixelRect left = to_pixels({10.5, 0}, {100.25, 20}, 100);
  const PixelRect right = to_pixels({110.75, 0}, {50, 20}, 100);
  EXPECT_EQ(left.x + left.w, right.x);
}

TEST(ToolkitEdge, HostTextsReachTheToolkitInUtf8) {
  host::set_host_charset(host::Charset::cp852);
  EXPECT_EQ(utf8_of(host::literal("Tłumaczenie słownika")), "Tłumaczenie słownika");
  EXPECT_EQ(utf8_of(host::literal("Domyślne\rtłumaczenie"), true), "Domyślne\ntłumaczenie");
  EXPECT_EQ(utf8_of("a\r\nb", true), "a\nb");
  EXPECT_EQ(utf8_of("a\rb"), "a b");
  // The toolkit's markup is shown as plain characters.
  EXPECT_EQ(label_text("@1 & 2"), "@@1 && 2");
  EXPECT_EQ(menu_text("a/b&c_d\\"), "a\\/b&&c\\_d\\\\");

  // Typing: what the host set holds comes through; what it cannot is refused.
  EXPECT_EQ(typed("Zażółć"), host::literal("Zażółć"));
  EXPECT_EQ(typed("€"), std::nullopt);

  host::set_host_charset(host::Charset::utf8);
  EXPECT_EQ(utf8_of("ok \xff!"), "ok ?!");
  EXPECT_EQ(typed("€"), "€");
  host::set_host_charset(host::Charset::cp852);
}

TEST(ToolkitEdge, KeysGoToTheModelWithTheirModifiers) {
  const struct {
    int toolkit_key;
    int state;
    int code;
  } cases[] = {
      {FL_F + 1, 0, 65648},
      {FL_F + 2, 0, 65649},
      {FL_F + 12, 0, 65659},
      {FL_Enter, 0, key::kEnter},
      {FL_KP_Enter, 0, key::kEnter},
      {FL_Escape, 0, key::kEscape},
      {'f', FL_CTRL, key::kCtrl | key::character('F')},
      {FL_Down, FL_CTRL, key::kCtrl | key::kDown},
      {FL_Tab, FL_SHIFT, key::kShift | key::kTab},
      {FL_Home, FL_ALT | FL_CTRL, key::kAlt | key::kCtrl | key::kHome},
      {FL_Delete, 0, 0},
      {FL_F + 13, 0, 0},
      {FL_Shift_L, FL_SHIFT, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(key_code(c.toolkit_key, c.state), c.code) << c.toolkit_key;
}

}  // namespace
}  // namespace tlumacz::ui::fltk
