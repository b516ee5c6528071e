// Messages on the headless backend: questions answered in order, and the
// notice that the person chose to hide, remembered between runs.
#include <gtest/gtest.h>

#include "host/messages.hpp"
#include "host/state_file.hpp"
#include "host/testing/testing.hpp"
#include "host/ui/notices.hpp"
#include "host/ui/tests/ui_fixture.hpp"

namespace tlumacz::ui {
namespace {

using testing::UiTest;
using Kind = ShownMessage::Kind;

class MessagesTest : public UiTest {};

TEST_F(MessagesTest, QuestionsTakeTheAnswersInOrderThenNo) {
  driver_.answer({true, false, true});
  EXPECT_TRUE(host::Pytanie("1?"));
  EXPECT_FALSE(host::Pytanie("2?"));
  host::Niepowodzenie("zle");
  EXPECT_TRUE(host::Pytanie("3?"));
  EXPECT_FALSE(host::Pytanie("4?"));
  const auto shown = driver_.take_messages();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[2].kind, Kind::kFailure);
  EXPECT_EQ(shown[2].text, "zle");
  EXPECT_EQ(shown[3].text, "3?");
  EXPECT_TRUE(shown[3].answer);
  EXPECT_FALSE(shown[4].answer);
  EXPECT_TRUE(driver_.take_messages().empty());
}

TEST_F(MessagesTest, HiddenNoticeIsRememberedPerHeadingInTheStateFile) {
  driver_.backend().hide_notices = true;
  host::PowiadomienieZMozliwosciaUkrycia("Brak tłumaczeń", "a");
  driver_.backend().hide_notices = false;
  host::PowiadomienieZMozliwosciaUkrycia("Brak tłumaczeń", "b");
  host::PowiadomienieZMozliwosciaUkrycia("Inny", "c");
  const auto shown = driver_.take_messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].heading, "Brak tłumaczeń");
  EXPECT_EQ(shown[0].text, "a");
  EXPECT_EQ(shown[1].heading, "Inny");
  EXPECT_EQ(host::state_file_path(), state_.file("tlumacz/state.ini"));
  EXPECT_TRUE(host::testing::native_exists(host::state_file_path()));
  EXPECT_TRUE(notice_hidden("Brak tłumaczeń"));
  EXPECT_FALSE(notice_hidden("Inny"));
}

TEST_F(MessagesTest, StateValuesSurviveAndKeepTheirSpaces) {
  host::set_state_value("s", " klucz = ", " wartość ");
  host::set_state_value("s", "drugi", "2");
  EXPECT_EQ(host::state_value("s", " klucz = "), " wartość ");
  EXPECT_EQ(host::state_value("s", "drugi"), "2");
  EXPECT_EQ(host::state_value("s", "brak"), "");
}

TEST_F(MessagesTest, UnreadableStateIsEmpty) {
  host::testing::write_native(state_.file("tlumacz"), "a file where the directory belongs");
  EXPECT_EQ(host::state_value("hidden-notices", "x"), "");
  hide_notice("x");  // cannot be saved: nothing reported
  EXPECT_FALSE(notice_hidden("x"));
}

}  // namespace
}  // namespace tlumacz::ui
