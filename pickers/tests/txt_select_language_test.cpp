// The printout language dialog: its entries, preselection, buttons, layout
// and what each way of leaving it gives.
#include <gtest/gtest.h>

#include <functional>

#include "pickers/tests/pickers_fixture.hpp"
#include "pickers/txt_select_language.hpp"

namespace tlumacz::pickers {
namespace {

using Names = std::vector<std::string>;
using testing::literal;

// Runs the real dialog headlessly and checks it from inside and from its result. Because
// TxtSelectLanguage returns only when the dialog is left, run queues the person's part first and
// the driver performs it while the dialog waits. What a test reads inside is carried out in
// captured variables, and the choice is read afterwards from the public variable
// DrukarkaJezykWydruku. That variable lasts from one run to the next within a test, so the order
// of cases can matter.
class TxtSelectLanguageTest : public testing::PickersTest {
 protected:
  // Runs the dialog; act does a person's part once it is shown (with no act,
  // or when act leaves it open, the person closes it with the close box).
  bool run(std::function<void(ui::Driver&, ui::Window&)> act = {}) {
    // The action is queued before the call below, which blocks until the dialog closes; queued
    // afterwards it would come too late.
    driver.later([this, act](ui::Driver& d) {
      ui::Window& window = *d.top();
      if (act) act(d, window);
    });
    return TxtSelectLanguage();
  }
  // The result of find is dereferenced unchecked, so this helper and button are for use inside
  // act, while the dialog is shown.
  static ui::PoleZwijane& list(ui::Driver& d) { return *d.find<ui::PoleZwijane>(); }
  static ui::PrzyciskZIkona& button(ui::Driver& d, std::string_view caption) {
    return *d.find<ui::PrzyciskZIkona>(literal(caption));
  }
  Value chosen() { return host::public_variable("DrukarkaJezykWydruku"); }

};

// In the second case "polski" stands twice: once as the fixed first entry and once in its sorted
// place among the store's languages.
TEST_F(TxtSelectLanguageTest, PolskiFirstThenTheStoreLanguagesEvenWhenPolskiHasAFile) {
  const struct {
    std::vector<const char*> files;
    Names items;
  } cases[] = {
      {{}, {"polski", "angielski"}},
      {{"polski.ini", "niemiecki.ini"}, {"polski", "angielski", "niemiecki", "polski"}},
  };
  for (const auto& c : cases) {
    // Files stay in the store from case to case, so the case without files has to come first.
    for (const char* file : c.files) write_store(file, "");
    Names items;
    // Nothing is picked here; run's close box ends the dialog once the entries have been copied.
    run([&](ui::Driver& d, ui::Window&) { items = list(d).items(); });
    EXPECT_EQ(items, c.items) << c.items.size();
  }
}

TEST_F(TxtSelectLanguageTest, PreselectsTheLastChoiceElsePolski) {
  const struct {
    Value last;
    const char* content;
  } cases[] = {
      {Value(), "polski"}, {Value(""), "polski"}, {Value("  "), "polski"},
      {Value("angielski"), "angielski"}, {Value("czeski"), "czeski"},
  };
  // Absent, empty and blank values all count as no last choice. "czeski" has no file in this test
  // and is still shown, so the preselected text need not be one of the entries.
  for (const auto& c : cases) {
    host::set_public_variable("DrukarkaJezykWydruku", c.last);
    std::string content;
    run([&](ui::Driver& d, ui::Window&) { content = list(d).pobierzZawartosc(); });
    EXPECT_EQ(content, c.content);
  }
}

TEST_F(TxtSelectLanguageTest, DialogLayoutForADrawingArea530Wide) {
  run([](ui::Driver& d, ui::Window& window) {
    EXPECT_EQ(window.kind(), "OknoModalne");
    EXPECT_EQ(window.title(), "Drukowanie");
    EXPECT_EQ(window.size(), (ui::Size{540, 80}));
    // The positions that follow hold for this width. A failed ASSERT leaves just the lambda, after
    // which the dialog is still closed and the test goes on.
    ASSERT_EQ(window.drawingAreaCurrentSize().width, 530);
    auto* label = d.find<ui::Napis>();
    EXPECT_EQ(label->caption(), literal("Język wydruku"));
    EXPECT_EQ(label->position(), (ui::Point{10, 50}));
    EXPECT_EQ(list(d).position(), (ui::Point{250, -70}));
    EXPECT_EQ(list(d).size(), (ui::Size{250, 140}));
    auto* info = d.find<ui::PrzyciskInfo>();
    // The info button hangs on the list field, not on the window.
    EXPECT_EQ(info->parent(), &list(d));
    EXPECT_EQ(info->text(), literal("Język możesz wprowadzić w Administracja\\Tłumaczenie"));

    const struct {
      const char* caption;
      double x;
      int picture, key;
      const char* hint;
    } buttons[] = {
        {"Drukuj", 145, 4, ui::key::F(5), "Naciśnij jeśli chcesz wydrukować dokument"},
        {"Anuluj", 255, 24, 0, "Naciśnij jeśli chcesz anulować drukowanie"},
    };
    // The buttons stand side by side with a gap of 10: the first ends at 145 + 100 = 245 and the
    // second begins at 255. Key 0 means that "Anuluj" has no shortcut.
    for (const auto& b : buttons) {
      ui::PrzyciskZIkona& push = button(d, b.caption);
      EXPECT_EQ(push.position(), (ui::Point{b.x, 10})) << b.caption;
      EXPECT_EQ(push.size(), (ui::Size{100, 25})) << b.caption;
      EXPECT_EQ(push.picture(), b.picture) << b.caption;
      EXPECT_EQ(push.shortcut(), b.key) << b.caption;
      EXPECT_EQ(push.helpLink, Value(literal(b.hint))) << b.caption;
    }
    EXPECT_EQ(ui::key::F(5), 65652);
    EXPECT_EQ(window.focus(), &button(d, "Drukuj"));
    EXPECT_EQ(ui::Screen::instance().focused_window(), &window);
  });
}

TEST_F(TxtSelectLanguageTest, DrukujAndF5StoreTheChoice) {
  const struct {
    const char* how;
    const char* pick;  // nullptr: the preselected entry
    const char* stored;
  } cases[] = {
      {"Drukuj", nullptr, "polski"},
      {"Drukuj", "angielski", "angielski"},
      {"F5", nullptr, "angielski"},
      {"F5", "polski", "polski"},
  };
  // The cases build on one another: the third picks nothing and expects "angielski" because the
  // second stored it and the dialog preselects the last choice.
  for (const auto& c : cases) {
    const bool printed = run([&](ui::Driver& d, ui::Window&) {
      if (c.pick) {
        ASSERT_EQ(d.pick(list(d), c.pick), "");
      }
      if (std::string_view(c.how) == "F5") {
        ASSERT_EQ(d.key(ui::key::F(5)), "");
      } else {
        ASSERT_EQ(d.press(button(d, "Drukuj")), "");
      }
    });
    EXPECT_TRUE(printed) << c.how;
    EXPECT_EQ(chosen(), Value(c.stored)) << c.how << " " << (c.pick ? c.pick : "");
    // No test window was opened, so an empty list means that the dialog itself has gone.
    EXPECT_TRUE(ui::Screen::instance().windows().empty());
  }
}

TEST_F(TxtSelectLanguageTest, AnulujAndTheCloseBoxLeaveTheLastChoice) {
  const struct {
    const char* how;
    Value before;
  } cases[] = {
      {"Anuluj", Value("angielski")},
      {"close", Value("angielski")},
      {"Anuluj", Value()},
      {"F2", Value("angielski")},  // no other key presses a button
  };
  for (const auto& c : cases) {
    // The variable is set anew for each case. With an absent value, cancelling must leave it
    // absent, not store the preselected "polski".
    host::set_public_variable("DrukarkaJezykWydruku", c.before);
    const bool printed = run([&](ui::Driver& d, ui::Window& window) {
      // Another entry is picked before leaving, so a dialog that stored its content on cancel
      // would be noticed.
      ASSERT_EQ(d.pick(list(d), "polski"), "");
      const std::string how = c.how;
      if (how == "Anuluj") {
        ASSERT_EQ(d.press(button(d, "Anuluj")), "");
      } else if (how == "close") {
        ASSERT_EQ(d.close(window), "");
      } else {
        // F2 leaves the dialog open, and run's close box then ends it, which gives the same false
        // result as a plain close.
        d.key(ui::key::F(2));
      }
    });
    EXPECT_FALSE(printed) << c.how;
    EXPECT_EQ(chosen(), c.before) << c.how;
    EXPECT_TRUE(ui::Screen::instance().windows().empty());
  }
}

// Called again while the dialog waits, as a host's timer may call it, the
// second call returns false at once and opens no second dialog; the first
// one still prints what is picked in it.
TEST_F(TxtSelectLanguageTest, ASecondCallWhileTheDialogWaitsIsRefused) {
  host::set_public_variable("DrukarkaJezykWydruku", Value("angielski"));
  // Starts as true, so the false expected below can only come from the second call.
  bool second = true;
  std::size_t windows_during = 0;
  const bool printed = run([&](ui::Driver& d, ui::Window&) {
    second = TxtSelectLanguage();
    // Counted while the first dialog is still open: 1 is that dialog alone, and a second one would
    // make it 2.
    windows_during = ui::Screen::instance().windows().size();
    ASSERT_EQ(d.pick(list(d), "polski"), "");
    ASSERT_EQ(d.key(ui::key::F(5)), "");
  });
  EXPECT_FALSE(second);
  EXPECT_EQ(windows_during, 1u);
  EXPECT_TRUE(printed);
  EXPECT_EQ(chosen(), Value("polski"));
}

}  // namespace
}  // namespace tlumacz::pickers
