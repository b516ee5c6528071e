// Windows on the headless backend: the Plan's resize calls and layout, the
// drawing area, the modal block, focus, event loops and destroyed windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/keys.hpp"
#include "host/ui/tests/ui_fixture.hpp"

namespace tlumacz::ui {
namespace {

using testing::UiTest;

// A Plan derived as the editor derives it: a frame kept centred by its own
// drawingAreaResize, which also runs during the base's init.
class CentredPlan : public Plan {
 public:
  static constexpr std::string_view kClassName = "CentredPlan";
  // Static, so it keeps counting across tests in one process; a test that checks it must set it to
  // zero first.
  static inline int class_inits = 0;
  static void initClass() {
    class_of<Plan>();  // the base's class function, under the creation lock
    ++class_inits;
  }

  struct Call {
    Size old_size, new_size;
    // False marks a call that came from inside Plan::init, before this class had made its frame.
    bool had_frame;
  };
  std::vector<Call> calls;
  // The type needs its ui:: prefix because Plan has members called Ramka and Przegladarka, which
  // hide the types of the same names in this class. The pointer stays null until init has made the
  // frame, and drawingAreaResize relies on that.
  ui::Ramka* frame = nullptr;

  void init(const Value& parent) {
    // Plan::init already calls the override below, at a time when none of the controls made here
    // exist. If it fails, nothing more is made and the plan is not shown.
    if (!Plan::init(parent, {790, 550}, "Okno", 90, 241)) return;
    frame = class_of<ui::Ramka>().new_(*drawingArea, std::nullopt, Size{390, 70});
    Przegladarka = class_of<ui::Przegladarka>().new_(*drawingArea, Point{10, 65});
    Przegladarka->create();
    Ramka = class_of<RamkaPrzyciskow>().new_(*drawingArea);
    Ramka->dodaj("Dodaj", 6, 1442, [] {})->skrotKlawiszowy(key::F(2));
    Ramka->rozmiesc();
    // Comes after the controls are made, because the frame gets its first position from a
    // drawingAreaResize call that follows its creation.
    resize();
    show();
  }

  // Records the call, centres the frame and then hands over to the base, which lays out the
  // browser and the button frame.
  Value drawingAreaResize(Size old_size, Size new_size) override {
    calls.push_back({old_size, new_size, frame != nullptr});
    // Null during the base's init: without this test the first call would go through a null
    // pointer.
    if (frame) {
      const Size area = drawingAreaCurrentSize();
      // Heights count from the bottom edge. For an area of 780 by 540 and a frame 390 wide, x is
      // (780 - 390) / 2 = 195 and y is 540 - 90 + 5 = 455.
      frame->setPos({(area.width - frame->currentSize().width) / 2, area.height - Odleglosc + 5},
                    false);
    }
    // Skipping the base call would leave the browser and the button frame without their new sizes.
    return Plan::drawingAreaResize(old_size, new_size);
  }
};

class WindowTest : public UiTest {};

TEST_F(WindowTest, PlanCallsDrawingAreaResizeDuringItsOwnInit) {
  CentredPlan* plan = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  ASSERT_EQ(plan->calls.size(), 2u);
  EXPECT_EQ(plan->calls[0].old_size, (Size{0, 0}));
  // The drawing area is 10 smaller than the window each way: 790 by 550 gives 780 by 540.
  EXPECT_EQ(plan->calls[0].new_size, (Size{780, 540}));
  EXPECT_FALSE(plan->calls[0].had_frame);
  // Once more when it appears, so that the frame has its place from the start.
  EXPECT_EQ(plan->calls[1].old_size, (Size{780, 540}));
  // Old and new sizes are equal here, so an override must not take a call to mean that the size
  // has changed.
  EXPECT_EQ(plan->calls[1].new_size, (Size{780, 540}));
  EXPECT_TRUE(plan->calls[1].had_frame);
  EXPECT_EQ(plan->frame->position(), (Point{195, 455}));
  EXPECT_TRUE(plan->shown());
  EXPECT_EQ(driver_.top(), plan);
  // class_name gives the derived class's own name, while kind still says which base window it is.
  EXPECT_EQ(plan->class_name(), "CentredPlan");
  EXPECT_EQ(plan->kind(), "Plan");
}

TEST_F(WindowTest, ResizeKeepsFractionsAndLaysOutTheBase) {
  struct Case {
    Size area;
    Point frame;
  };
  CentredPlan* plan = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  // The odd and fractional sizes would show any rounding: (791 - 390) / 2 = 200.5, and for 500.5
  // by 300.25 the frame goes to 110.5 / 2 = 55.25 and 300.25 - 85 = 215.25.
  for (const Case& c : {Case{{790, 540}, {200, 455}}, Case{{791, 540}, {200.5, 455}},
                        Case{{500.5, 300.25}, {55.25, 215.25}}}) {
    // The driver takes the size of the drawing area, not of the window, and returns an empty
    // string when the step was carried out, otherwise the reason why not.
    ASSERT_EQ(driver_.resize(*plan, c.area), "") << c.area.width;
    EXPECT_EQ(plan->drawingAreaCurrentSize(), c.area);
    EXPECT_EQ(plan->size(), (Size{c.area.width + 10, c.area.height + 10}));
    EXPECT_EQ(plan->calls.back().new_size, c.area);
    EXPECT_TRUE(plan->calls.back().had_frame);
    EXPECT_EQ(plan->frame->position(), c.frame) << c.area.width;
    // The base keeps the browser between the button frame and the top strip.
    EXPECT_EQ(plan->Przegladarka->position(), (Point{10, 65}));
    // The browser keeps 10 free on each side, 65 below and 90 above: an area 540 high leaves it
    // 385.
    EXPECT_EQ(plan->Przegladarka->size(), (Size{c.area.width - 20, c.area.height - 90 - 65}));
    EXPECT_EQ(plan->Ramka->position(), (Point{10, 10}));
    EXPECT_EQ(plan->Ramka->currentSize().width, c.area.width - 20);
  }
}

TEST_F(WindowTest, ClassInitialiserRunsOnceAndMayCallTheBaseClassFunction) {
  // Earlier tests in the same process may have registered the classes already, and then the class
  // initialiser would not run again.
  host::ClassRegistry::process().reset_for_testing();
  CentredPlan::class_inits = 0;
  class_of<CentredPlan>().new_(Value(host::Nothing{}));
  class_of<CentredPlan>().new_(Value(host::Nothing{}));
  EXPECT_EQ(CentredPlan::class_inits, 1);
  // The base is found under its name in capitals, though the test itself never asks for it.
  EXPECT_TRUE(host::ClassRegistry::process().is_registered("PLAN"));
  EXPECT_EQ(Screen::instance().windows().size(), 2u);
}

TEST_F(WindowTest, FailedPlanInitMakesNothingAndShowsNothing) {
  Screen::instance().fail_next_plan_init = true;
  // new_ still returns an object when init gives up, so callers have to look at the object's state
  // rather than test for null.
  CentredPlan* plan = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  EXPECT_TRUE(plan->controls().empty());
  EXPECT_FALSE(plan->shown());
  // The failure comes before the base's first resize call, so the override never ran.
  EXPECT_TRUE(plan->calls.empty());
  EXPECT_EQ(driver_.top(), nullptr);
}

TEST_F(WindowTest, DrawingAreaIsTheWindowLessTen) {
  OknoModalne* dialog = class_of<OknoModalne>().new_(Size{540, 80}, "Drukowanie")->create();
  EXPECT_EQ(dialog->drawingAreaCurrentSize(), (Size{530, 70}));
  EXPECT_EQ(dialog->drawingArea->currentSize(), (Size{530, 70}));
  // create is not called here: the drawing area already has its size, fraction included, once new_
  // returns.
  OknoModalne* narrow = class_of<OknoModalne>().new_(Size{380.5, 200}, "x");
  EXPECT_EQ(narrow->drawingAreaCurrentSize(), (Size{370.5, 190}));
}

TEST_F(WindowTest, ModalWindowBlocksEveryOtherWindowEvenWhenNobodyWaits) {
  CentredPlan* plan = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  PrzyciskZIkona* add = driver_.find<PrzyciskZIkona>("Dodaj");
  ASSERT_NE(add, nullptr);
  int dialog_buttons = 0;
  // The plan's button opens a modal dialog and returns at once.
  add->activate = [&dialog_buttons] {
    OknoModalne* dialog = class_of<OknoModalne>().new_(Size{380, 100}, "Fraza")->create();
    PrzyciskZIkona* ok =
        class_of<PrzyciskZIkona>().new_(*dialog->drawingArea, Point{10, 10}, Size{100, 25}, "OK", 1);
    ok->activate = [&dialog_buttons] { ++dialog_buttons; };
    dialog->show();
  };
  // The press succeeds and returns with the dialog still open, because the action starts no event
  // loop. The block must therefore come from the modal window itself, not from somebody waiting
  // for it.
  ASSERT_EQ(driver_.press(*add), "");
  Window* dialog = driver_.top();
  ASSERT_NE(dialog, plan);
  EXPECT_TRUE(dialog->modal());
  EXPECT_EQ(Screen::instance().blocker_of(*plan), dialog);

  // A refused step returns its reason as text, and "blocked" in it tells a modal block from other
  // refusals, such as a missing key binding.
  EXPECT_NE(driver_.press(*add).find("blocked"), std::string::npos);
  EXPECT_NE(driver_.close(*plan).find("blocked"), std::string::npos);
  EXPECT_NE(driver_.resize(*plan, {100, 100}).find("blocked"), std::string::npos);
  EXPECT_FALSE(plan->destroyed());
  // Keys go to the window that has the focus: the dialog, which has no F2.
  EXPECT_NE(driver_.key(key::F(2)), "");

  // The close box destroys the dialog and runs none of its callbacks.
  ASSERT_EQ(driver_.close(*dialog), "");
  EXPECT_EQ(dialog_buttons, 0);
  EXPECT_EQ(driver_.top(), plan);
  // With the dialog gone the plan is free again without any call to unblock it.
  EXPECT_EQ(Screen::instance().blocker_of(*plan), nullptr);
  EXPECT_EQ(driver_.key(key::F(2)), "");  // F2 reaches the plan again
}

TEST_F(WindowTest, PlanCloseBoxRunsCloseAndWithoutOneDestroys) {
  CentredPlan* plan = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  int closes = 0;
  // While close is set, the close box only runs it; destroying the window is then up to the
  // callback, and this one does not.
  plan->close = [&closes] { ++closes; };
  ASSERT_EQ(driver_.close(*plan), "");
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(plan->destroyed());
  // The Ref turns false when the window is destroyed. The raw pointer must not be used after the
  // second close below.
  const Ref<Window> alive(plan);
  plan->close = Callback();
  ASSERT_EQ(driver_.close(*plan), "");
  EXPECT_FALSE(alive);
  EXPECT_TRUE(Screen::instance().windows().empty());
}

TEST_F(WindowTest, FocusGoesToTheShownWindowAndToAControl) {
  CentredPlan* first = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  CentredPlan* second = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  // Each plan shows itself at the end of its init, so the one made last has the focus.
  EXPECT_EQ(Screen::instance().focused_window(), second);
  first->show();
  EXPECT_EQ(Screen::instance().focused_window(), first);
  // The first focusable control has the focus when a window is shown.
  EXPECT_EQ(first->focus(), first->Przegladarka);
  // Both plans have a "Dodaj" button, so the search is told which window to look in.
  PrzyciskZIkona* add = driver_.find<PrzyciskZIkona>("Dodaj", 1, first);
  add->setFocus();
  EXPECT_TRUE(add->has_focus());
  EXPECT_FALSE(first->Przegladarka->has_focus());
}

TEST_F(WindowTest, WindowShownWhileAModalDialogIsOpenLeavesTheFocusWithTheDialog) {
  CentredPlan* first = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  OknoModalne* dialog = class_of<OknoModalne>().new_(Size{380, 100}, "Fraza")->create();
  PrzyciskZIkona* ok =
      class_of<PrzyciskZIkona>().new_(*dialog->drawingArea, Point{10, 10}, Size{100, 25}, "OK", 1);
  dialog->show();
  ASSERT_TRUE(ok->has_focus());
  // A window opened, and one shown again, behind the dialog's back.
  CentredPlan* second = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  // Showing a window normally gives it the focus, as the previous test relies on; an open modal
  // dialog takes precedence.
  first->show();
  EXPECT_EQ(Screen::instance().focused_window(), dialog);
  EXPECT_EQ(driver_.top(), dialog);
  EXPECT_TRUE(ok->has_focus());
  // The block also covers a plan that was opened after the dialog.
  EXPECT_EQ(Screen::instance().blocker_of(*second), dialog);
  // F2 belongs to the "Dodaj" button of both plans, so an empty result would mean that one of them
  // had received the key.
  EXPECT_NE(driver_.key(key::F(2)), "") << "F2 of a plan reached it past the dialog";
}

TEST_F(WindowTest, DialogKeysGoToTheDefaultAndCancelButtonsAndTabMovesTheFocus) {
  OknoModalne* dialog = class_of<OknoModalne>().new_(Size{300, 100}, "Dialog")->create();
  PoleTekstowe* field =
      class_of<PoleTekstowe>().new_(*dialog->drawingArea, Point{10, 50}, Size{100, 20}, Value(10));
  std::vector<std::string> pressed;
  const auto button = [&](const char* caption, double x) {
    PrzyciskZIkona* b =
        class_of<PrzyciskZIkona>().new_(*dialog->drawingArea, Point{x, 10}, Size{100, 25}, caption, 0);
    // The caption is captured by value because the parameter is gone when the button is pressed;
    // the list is shared by reference so that all presses land in one order.
    b->activate = [&pressed, caption] { pressed.push_back(caption); };
    return b;
  };
  PrzyciskZIkona* ok = button("OK", 10);
  PrzyciskZIkona* cancel = button("Anuluj", 120);
  dialog->show();
  // The field was made before the buttons, so it is the first control that can take the focus.
  ASSERT_EQ(dialog->focus(), field);

  // Without a default button Enter in a field is taken by nothing.
  EXPECT_NE(driver_.key(key::kEnter), "");
  dialog->defaultButton = ok;
  dialog->cancelButton = cancel;
  ASSERT_EQ(driver_.type(*field, "abc"), "");
  EXPECT_EQ(driver_.key(key::kEnter), "");
  EXPECT_EQ(field->getData(), "abc");  // kept as the button's action began
  EXPECT_EQ(driver_.key(key::kEscape), "");
  EXPECT_EQ(pressed, (std::vector<std::string>{"OK", "Anuluj"}));

  // Tab goes round the controls that take the focus; a focused button takes
  // Enter for itself.
  const struct {
    int key;
    // The walk follows the order of creation and wraps round: field, OK, Anuluj, field, and
    // Shift+Tab from the field goes back to Anuluj.
    Control* focus;
  } walk[] = {{key::kTab, ok},
              {key::kTab, cancel},
              {key::kTab, field},
              {key::kShift | key::kTab, cancel}};
  for (const auto& step : walk) {
    EXPECT_EQ(driver_.key(step.key), "");
    EXPECT_EQ(dialog->focus(), step.focus);
  }
  EXPECT_EQ(driver_.key(key::kEnter), "");
  // OK is still the default button, but the focus is on Anuluj, which goes first.
  EXPECT_EQ(pressed.back(), "Anuluj");

  // Without a cancel button Escape is the dialog's close box.
  dialog->cancelButton = nullptr;
  const Ref<Window> alive(dialog);
  EXPECT_EQ(driver_.key(key::kEscape), "");
  EXPECT_FALSE(alive);
}

TEST(KeyNames, NameAndParseRoundTripWithModifiers) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"F3", key::F(3)},
      {"Enter", key::kEnter},
      {"Ctrl+F", key::kCtrl | key::character('F')},
      {"Ctrl+Down", key::kCtrl | key::kDown},
      {"Shift+Tab", key::kShift | key::kTab},
      {"Ctrl+Shift+Alt+End", key::kCtrl | key::kShift | key::kAlt | key::kEnd},
      {"7", key::character('7')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_key(c.name), c.code) << c.name;
    EXPECT_EQ(key_name(c.code), c.name);
  }
  // Parsing takes the modifiers in another order too, but key_name writes Ctrl before Shift, so
  // this spelling cannot go through the round trip above.
  EXPECT_EQ(parse_key("Shift+Ctrl+F"), key::kCtrl | key::kShift | key::character('F'));
  // Refused are a lower-case letter, function keys out of range or with a leading zero, a modifier
  // with no key, one given twice, one after the key, and an empty name.
  for (const char* bad : {"f", "F0", "F13", "F01", "Ctrl+", "Ctrl+Ctrl+F", "Up+Ctrl", ""}) {
    EXPECT_EQ(parse_key(bad), std::nullopt) << bad;
  }
}

TEST_F(WindowTest, EventLoopReturnsWhenItsWindowIsDestroyedAndNests) {
  std::vector<std::string> trace;
  auto dialog = [](std::string_view title) {
    OknoModalne* window = class_of<OknoModalne>().new_(Size{200, 100}, title)->create();
    PrzyciskZIkona* ok =
        class_of<PrzyciskZIkona>().new_(*window->drawingArea, std::nullopt, std::nullopt, "OK", 1);
    // Destroying the window is what ends the loop that waits on it.
    ok->activate = [window] { window->destroy(); };
    window->show();
    return window;
  };
  // All steps stand in one queue that nested loops share. The outer loop takes this step and is
  // held in it while the inner loop takes the second one, which closes "inner"; only then can the
  // outer loop go on to the third.
  driver_.later([&](Driver&) {
    // Inside the outer loop: a second blocking dialog with a loop of its
    // own, which takes the next step.
    EventLoop(*dialog("inner"));
    trace.push_back("inner loop returned");
  });
  driver_.later([&trace](Driver& d) {
    trace.push_back("press " + d.top()->title() + " OK");
    d.press(*d.find<PrzyciskZIkona>("OK"));
  });
  driver_.later([&trace](Driver& d) {
    trace.push_back("press " + d.top()->title() + " OK");
    d.press(*d.find<PrzyciskZIkona>("OK"));
  });
  // The third step destroys "outer", so its loop returns and leaves this one in the queue.
  driver_.later([&trace](Driver&) { trace.push_back("never: the outer loop has ended"); });
  EventLoop(*dialog("outer"));
  trace.push_back("outer loop returned");
  EXPECT_EQ(trace, (std::vector<std::string>{"press inner OK", "inner loop returned",
                                             "press outer OK", "outer loop returned"}));
  EXPECT_TRUE(Screen::instance().windows().empty());
}

TEST_F(WindowTest, LoopWithoutInputClosesTheWindowOnTop) {
  OknoModalne* window = class_of<OknoModalne>().new_(Size{200, 100}, "x")->create();
  window->show();
  const Ref<Window> alive(window);
  // No step is queued, so the headless loop closes the top window instead of waiting for ever.
  EventLoop(*window);
  EXPECT_FALSE(alive);
}

TEST_F(WindowTest, DestroyedWindowTakesItsControlsAndNothingDangles) {
  CentredPlan* plan = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  PrzyciskZIkona* add = driver_.find<PrzyciskZIkona>("Dodaj");
  // The number is kept because the control's pointer cannot be used once the window has been
  // freed.
  const int add_id = add->id();
  const Ref<PrzyciskZIkona> button(add);
  const Ref<Window> window(plan);
  // The button's own action destroys its window and then still reads it:
  // the window is freed only once the event is over.
  std::string title_after_destroy;
  add->activate = [plan, &title_after_destroy] {
    plan->destroy();
    title_after_destroy = plan->title();
  };
  // A callback that outlives the window holds a Ref, not the window.
  Callback late = [button] { return button ? button->caption() : std::string("gone"); };
  ASSERT_EQ(driver_.press(*add), "");
  EXPECT_EQ(title_after_destroy, "Okno");
  // By the time press returns the event is over, so the window and its button have been freed and
  // both Refs are empty.
  EXPECT_FALSE(window);
  EXPECT_FALSE(button);
  EXPECT_EQ(late(), Value("gone"));
  EXPECT_EQ(Screen::instance().find_control(add_id), nullptr);
  EXPECT_EQ(Screen::instance().find_window(1), nullptr);
}

TEST_F(WindowTest, QueuedStepOnAClosedWindowIsRefused) {
  CentredPlan* plan = class_of<CentredPlan>().new_(Value(host::Nothing{}));
  const int add_id = driver_.find<PrzyciskZIkona>("Dodaj")->id();
  OknoModalne* dialog = class_of<OknoModalne>().new_(Size{200, 100}, "x")->create();
  std::string refused;
  // The plan is destroyed directly: the driver would refuse to use its close box while the dialog
  // blocks it.
  driver_.later([plan](Driver&) { plan->destroy(); });
  driver_.later([&refused, add_id](Driver&) {
    // Looking the control up by number gives null once its window is gone, where a pointer kept
    // from before would dangle.
    Control* add = Screen::instance().find_control(add_id);
    refused = add ? "found" : "no such control";
  });
  dialog->show();
  // Runs both steps and then, with the queue empty, closes the dialog and returns.
  EventLoop(*dialog);
  EXPECT_EQ(refused, "no such control");
}

}  // namespace
}  // namespace tlumacz::ui
