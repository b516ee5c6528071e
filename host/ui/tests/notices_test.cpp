// Messages on the headless backend: questions answered in order, and the
// notice that the person chose to hide, remembered between runs.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/charset.hpp"
#include "host/messages.hpp"
#include "host/state_file.hpp"
#include "host/testing/testing.hpp"
#include "host/ui/message_windows.hpp"
#include "host/ui/notices.hpp"
#include "host/ui/tests/ui_fixture.hpp"

namespace tlumacz::ui {
namespace {

using testing::UiTest;
using Kind = ShownMessage::Kind;

// Each test gets a new driver and a new temporary state directory from the base fixture, so queued
// answers, recorded messages and hidden notices do not carry over from one test to the next.
class MessagesTest : public UiTest {};

TEST_F(MessagesTest, QuestionsTakeTheAnswersInOrderThenNo) {
  // Three answers meet four questions, so "4?" gets the default, No. The failure between "2?" and
  // "3?" uses up no answer: "3?" still takes the third one, true.
  driver_.answer({true, false, true});
  EXPECT_TRUE(host::Pytanie("1?"));
  EXPECT_FALSE(host::Pytanie("2?"));
  host::Niepowodzenie("zle");
  EXPECT_TRUE(host::Pytanie("3?"));
  EXPECT_FALSE(host::Pytanie("4?"));
  const auto shown = driver_.take_messages();
  // Questions and failures share one record in the order they appeared: four questions and one
  // failure make five, with the failure at index 2.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[2].kind, Kind::kFailure);
  EXPECT_EQ(shown[2].text, "zle");
  EXPECT_EQ(shown[3].text, "3?");
  EXPECT_TRUE(shown[3].answer);
  EXPECT_FALSE(shown[4].answer);
  // Taking the messages also empties the record, so a second call finds none.
  EXPECT_TRUE(driver_.take_messages().empty());
}

TEST_F(MessagesTest, HiddenNoticeIsRememberedPerHeadingInTheStateFile) {
  driver_.backend().hide_notices = true;
  host::PowiadomienieZMozliwosciaUkrycia("Brak tłumaczeń", "a");
  // The choice is switched off again before the next two calls. What keeps "b" away is then the
  // stored state alone, and "Inny" is not hidden by accident.
  driver_.backend().hide_notices = false;
  host::PowiadomienieZMozliwosciaUkrycia("Brak tłumaczeń", "b");
  host::PowiadomienieZMozliwosciaUkrycia("Inny", "c");
  const auto shown = driver_.take_messages();
  // "a" is shown, because the choice to hide is made on that notice. "b" has the same heading and
  // is dropped although its text differs, and "c" has a heading of its own: two remain.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].heading, "Brak tłumaczeń");
  EXPECT_EQ(shown[0].text, "a");
  EXPECT_EQ(shown[1].heading, "Inny");
  EXPECT_EQ(host::state_file_path(), state_.file("tlumacz/state.ini"));
  EXPECT_TRUE(host::testing::native_exists(host::state_file_path()));
  EXPECT_TRUE(notice_hidden("Brak tłumaczeń"));
  EXPECT_FALSE(notice_hidden("Inny"));
}

#ifdef _WIN32
// A Windows program has neither XDG_STATE_HOME nor, as a rule, HOME: the
// hidden notice is kept in the user's local application data.
TEST_F(MessagesTest, OnWindowsTheStateIsInTheLocalApplicationData) {
  // The fixture saves and restores XDG_STATE_HOME only, so this test keeps the other two itself.
  // An empty optional records that a variable was not set.
  std::optional<std::string> kept[2];
  const char* names[2] = {"HOME", "LOCALAPPDATA"};
  for (int i = 0; i < 2; ++i) {
    if (const char* old = std::getenv(names[i])) kept[i] = old;
  }
  // With both of these unset, the path can only come from LOCALAPPDATA.
  host::testing::set_environment("XDG_STATE_HOME", nullptr);
  host::testing::set_environment("HOME", nullptr);
  host::testing::set_environment("LOCALAPPDATA", &state_.path());
  EXPECT_EQ(host::state_file_path(), state_.path() + "\\tlumacz\\state.ini");
  driver_.backend().hide_notices = true;
  host::PowiadomienieZMozliwosciaUkrycia("Brak tłumaczeń", "a");
  driver_.backend().hide_notices = false;
  host::PowiadomienieZMozliwosciaUkrycia("Brak tłumaczeń", "b");
  EXPECT_EQ(driver_.take_messages().size(), 1u);
  EXPECT_TRUE(host::testing::native_exists(state_.file("tlumacz/state.ini")));
  // The checks above are all EXPECT, so a failed one still reaches this restore. Where nothing was
  // kept, nullptr unsets the variable again.
  for (int i = 0; i < 2; ++i) host::testing::set_environment(names[i], kept[i] ? &*kept[i] : nullptr);
}
#endif

TEST_F(MessagesTest, StateValuesSurviveAndKeepTheirSpaces) {
  // The key contains "=" and both strings have blanks at their ends. A store that split the line
  // at its first "=" or trimmed the parts would not give them back.
  host::set_state_value("s", " klucz = ", " wartość ");
  // A second key in the same section must leave the first one in place.
  host::set_state_value("s", "drugi", "2");
  EXPECT_EQ(host::state_value("s", " klucz = "), " wartość ");
  EXPECT_EQ(host::state_value("s", "drugi"), "2");
  // A key that was never stored reads as an empty string.
  EXPECT_EQ(host::state_value("s", "brak"), "");
}

#ifndef _WIN32
// A symbolic link where the state file belongs is neither read nor written
// through (it could lead anywhere): it stays, and so does what it leads to.
TEST_F(MessagesTest, StateFileThatIsASymbolicLinkIsLeftAlone) {
  namespace fs = std::filesystem;
  // The directory is made by hand because the link has to be in place before the first read or
  // write of the state.
  host::testing::make_native_dir(state_.file("tlumacz"));
  host::testing::make_native_dir(state_.file("elsewhere"));
  host::testing::write_native(state_.file("elsewhere/state.ini"), "[s]\r\nk=old\r\n");
  fs::create_symlink(state_.file("elsewhere/state.ini"), host::state_file_path());
  ::testing::internal::CaptureStderr();
  // The target does hold k=old, so an empty result shows that the link was not followed.
  EXPECT_EQ(host::state_value("s", "k"), "");
  host::set_state_value("s", "k", "v");
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::is_symlink(host::state_file_path()));
  EXPECT_EQ(host::testing::read_native(state_.file("elsewhere/state.ini")), "[s]\r\nk=old\r\n");
  // The link must be the only entry: a save that left a temporary file beside it would make the
  // count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(state_.file("tlumacz")), fs::directory_iterator()), 1);
}

// A FIFO (or a link to one) where the state file belongs would make a reader
// or a writer wait for the other end: it is ignored, with one line said.
TEST_F(MessagesTest, StateFileThatIsAFifoIsIgnoredWithoutWaiting) {
  namespace fs = std::filesystem;
  alarm(20);  // a wait fails the test
  host::testing::make_native_dir(state_.file("tlumacz"));
  const std::string fifo = state_.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  for (const bool through_link : {false, true}) {
    // Clears what the previous pass put there. In the first pass nothing exists yet, and remove
    // then just returns false.
    fs::remove(host::state_file_path());
    if (through_link) {
      fs::create_symlink(fifo, host::state_file_path());
    } else {
      ASSERT_EQ(mkfifo(host::state_file_path().c_str(), 0666), 0);
    }
    ::testing::internal::CaptureStderr();
    // Nobody holds the other end of the FIFO, so a plain blocking open would wait here, and again
    // in the write below.
    EXPECT_EQ(host::state_value("s", "k"), "");
    host::set_state_value("s", "k", "v");
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (!through_link) {
      // The read and the write together give this line just once. The wording is compared only for
      // a FIFO that is itself at the path.
      EXPECT_EQ(said, "tlumacz: the state file \"" + host::state_file_path() +
                          "\" is not a regular file; it is ignored\n");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    // is_fifo follows links, so the check fits both passes. A save that replaced the path with a
    // regular file would fail it.
    EXPECT_TRUE(fs::is_fifo(host::state_file_path())) << through_link;
  }
  // Cancels the pending alarm, which would otherwise end the whole process during some later test.
  alarm(0);
}
#endif

TEST_F(MessagesTest, UnreadableStateIsEmpty) {
  // With a regular file under the directory's name, state.ini can be neither opened nor created
  // beneath it.
  host::testing::write_native(state_.file("tlumacz"), "a file where the directory belongs");
  EXPECT_EQ(host::state_value("hidden-notices", "x"), "");
  hide_notice("x");  // cannot be saved: nothing reported
  // The choice is not kept in memory either: when it cannot be saved, the notice counts as not
  // hidden even within the same run.
  EXPECT_FALSE(notice_hidden("x"));
}

// The message windows of the on-screen backends, driven on the headless one.
class MessageWindowsTest : public UiTest {
 protected:
  // From here on host messages open real dialogs instead of going to the sink that was installed
  // before, which is kept for the destructor.
  MessageWindowsTest() : previous_(host::set_message_sink(&dialogs_)) {}
  // Runs before the members are destroyed, so the installed sink never points at a dead dialogs_.
  ~MessageWindowsTest() override { host::set_message_sink(previous_); }

  // Queues a look at the dialog on top and then an action on it.
  void then(std::function<void(Driver&)> action) {
    // The step only runs once an event loop takes it, so it has to be queued before the message
    // call that waits. The action is copied into the step because the caller's argument is gone by
    // then.
    driver_.later([this, action](Driver& d) {
      Window* top = d.top();
      // A failed ASSERT leaves only this lambda: no title is recorded and the action is not run.
      ASSERT_NE(top, nullptr);
      // The title is read first, since the action usually closes the window.
      titles_.push_back(top->title());
      action(d);
    });
  }

  DialogMessages dialogs_;
  host::MessageSink* previous_;
  std::vector<std::string> titles_;
};

TEST_F(MessageWindowsTest, QuestionIsYesOnTakOrEnterAndNoOtherwise) {
  struct Case {
    const char* how;
    std::function<void(Driver&)> action;
    bool answer;
  };
  const std::vector<Case> cases = {
      {"Tak", [](Driver& d) { d.press(*d.find<PrzyciskZIkona>("Tak")); }, true},
      {"Enter", [](Driver& d) { d.key(key::kEnter); }, true},
      {"Nie", [](Driver& d) { d.press(*d.find<PrzyciskZIkona>("Nie")); }, false},
      {"Escape", [](Driver& d) { d.key(key::kEscape); }, false},
      {"close box", [](Driver& d) { d.close(*d.top()); }, false},
  };
  for (const Case& c : cases) {
    then(c.action);
    EXPECT_EQ(host::Pytanie("Czy usunąć?"), c.answer) << c.how;
    // Whichever way the question was answered, its dialog must be gone when the call returns, or
    // the next case would start with a window left over.
    EXPECT_TRUE(Screen::instance().windows().empty()) << c.how;
  }
  EXPECT_EQ(titles_.size(), cases.size());
  EXPECT_EQ(titles_[0], "Pytanie");
}

TEST_F(MessageWindowsTest, FailureWaitsForOkAndBlocksTheWindowBeneath) {
  OknoModalne* owner = class_of<OknoModalne>().new_(Size{300, 100}, "Okno")->create();
  owner->show();
  // These checks sit inside the step because the dialog exists only while Niepowodzenie is
  // waiting.
  then([owner](Driver& d) {
    EXPECT_EQ(Screen::instance().blocker_of(*owner), d.top());
    EXPECT_EQ(d.find<Napis>()->caption(), "Nie udało się");
    d.press(*d.find<PrzyciskZIkona>("OK"));
  });
  host::Niepowodzenie("Nie udało się");
  EXPECT_EQ(titles_, std::vector<std::string>{"Niepowodzenie"});
  EXPECT_EQ(driver_.top(), owner);
}

TEST_F(MessageWindowsTest, NoticeHiddenByItsChoiceIsNotShownAgain) {
  then([](Driver& d) { d.press(*d.find<PrzyciskZIkona>(host::literal("Nie pokazuj więcej"))); });
  host::PowiadomienieZMozliwosciaUkrycia("Brak tłumaczeń", "Uwagi");
  EXPECT_TRUE(notice_hidden("Brak tłumaczeń"));
  host::PowiadomienieZMozliwosciaUkrycia("Brak tłumaczeń", "Uwagi");  // no window, no wait
  // Enter closes the notice without choosing to hide it, so "Inny" stays unhidden below.
  then([](Driver& d) { d.key(key::kEnter); });
  host::PowiadomienieZMozliwosciaUkrycia("Inny", "x");
  EXPECT_FALSE(notice_hidden("Inny"));
  EXPECT_EQ(titles_, (std::vector<std::string>{"Brak tłumaczeń", "Inny"}));
}

}  // namespace
}  // namespace tlumacz::ui
