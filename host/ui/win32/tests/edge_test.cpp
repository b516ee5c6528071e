// The Win32 backend's edge: host texts to UTF-16 and back, and which keys go
// to the window layer before the control with the focus.
#include <gtest/gtest.h>

#include "host/charset.hpp"
#include "host/ui/geometry.hpp"
#include "host/ui/win32/edge.hpp"

namespace tlumacz::ui::win32 {
namespace {

TEST(Win32Edge, HostTextsBecomeUtf16WithTheirLineBreaks) {
  struct Case {
    std::string host_text;
    bool multiline;
    std::wstring expected;
  };
  const Case cases[] = {
      {host::literal("Zażółć gęślą jaźń"), false, L"Zażółć gęślą jaźń"},
      {"Domy\x98lne\rt\x88umaczenie", false, L"Domyślne tłumaczenie"},
      {"Domy\x98lne\rt\x88umaczenie", true, L"Domyślne\r\ntłumaczenie"},
      {"a\r\nb\nc", true, L"a\r\nb\r\nc"},
      {"a\n\nb", true, L"a\r\n\r\nb"},
      {"a\r\nb", false, L"a b"},
      {"", false, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wide_of(c.host_text, c.multiline), c.expected) << c.host_text;
  }
}

TEST(Win32Edge, TypedTextIsHostTextOrRefused) {
  EXPECT_EQ(host_of(L"Łódź i gęś"), host::literal("Łódź i gęś"));
  EXPECT_EQ(host_of(L""), std::string());
  // Code page 852 has no euro sign: the typing is refused, not mangled.
  EXPECT_EQ(host_of(L"5 €"), std::nullopt);
}

TEST(Win32Edge, KeysThatTypeNoCharacterGoToTheWindowLayerFirst) {
  for (WPARAM key : {VK_F2, VK_F5, VK_F8, VK_RETURN, VK_ESCAPE, VK_TAB, VK_DOWN, VK_HOME}) {
    EXPECT_TRUE(is_command_key(key)) << key;
    EXPECT_EQ(model_key(key), key::kBase + static_cast<int>(key));  // no modifier is held
  }
  for (WPARAM key : {WPARAM{'A'}, WPARAM{'1'}, WPARAM{VK_SPACE}}) EXPECT_FALSE(is_command_key(key)) << key;
  for (WPARAM key : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_EQ(model_key(key), 0) << key;
}

}  // namespace
}  // namespace tlumacz::ui::win32
