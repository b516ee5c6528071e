// End to end on a virtual X server: real toolkit windows, a person's keys
// and clicks sent by xdotool, the outcome read from the model and the
// screen. Each test saves a screenshot of its window as an artifact.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/messages.hpp"
#include "host/records.hpp"
#include "host/ui/notices.hpp"
#include "host/ui/fltk/tests/on_screen_fixture.hpp"

#include <FL/Fl_Table.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

namespace tlumacz::ui::fltk::testing {
namespace {

// Creates the dialog without showing it, so that a test can add its controls first. The size is
// that of the whole window, margins included.
OknoModalne* dialog(std::string_view title_utf8, Size size = {380, 105}) {
  return class_of<OknoModalne>().new_(size, host_text(title_utf8))->create();
}

// The point is the button's lower-left corner in the drawing area, with y upward.
PrzyciskZIkona* button(Window& window, Point at, std::string_view caption, Callback action) {
  PrzyciskZIkona* b =
      class_of<PrzyciskZIkona>().new_(*window.drawingArea, at, Size{100, 25}, host_text(caption), 9);
  b->activate = std::move(action);
  return b;
}

Plan* plan(std::string_view title_utf8) {
  return class_of<Plan>().new_(Value(host::Nothing{}), Size{500, 300}, host_text(title_utf8));
}

using OnScreen = OnScreenTest;

TEST_F(OnScreen, WindowOpensWithItsTitle) {
  const std::string title = "Tłumaczenie słownika \"Faktura\" na język angielski";
  OknoModalne* window = dialog(title);
  class_of<Napis>().new_(*window->drawingArea, Point{10, 40}, host_text("Język polski"));
  window->show();
  const unsigned long id = on_screen(*window);
  // An id of 0 means that the window did not appear in time; the commands below need a real one.
  ASSERT_NE(id, 0u);

  EXPECT_STREQ(toolkit(*window)->label(), title.c_str());
  // The server knows the window by its title (the toolkit sets it in UTF-8).
  std::string found;
  // The pattern leaves out the accented letter, so the match does not hang on how it is encoded.
  // The output lists window ids in decimal, hence the comparison with to_string(id).
  ASSERT_EQ(xdotool("search --name 'na j.*zyk angielski'", &found), 0);
  EXPECT_NE(found.find(std::to_string(id)), std::string::npos) << found;
  std::string name;
  ASSERT_EQ(xdotool("getwindowname " + std::to_string(id), &name), 0);
  // The line break is xdotool's own.
  EXPECT_EQ(name, title + "\n");
  EXPECT_EQ(toolkit(*window)->w(), 380);
  EXPECT_EQ(toolkit(*window)->h(), 105);
  screenshot(*window, "window_title");
}

// Two buttons share the window but only one has a shortcut, so a key that pressed the wrong button
// would show in the second counter.
TEST_F(OnScreen, ShortcutKeyPressesItsButtonWhenItsWindowHasTheFocus) {
  int printed = 0, cancelled = 0;
  OknoModalne* window = dialog("Drukowanie", {540, 80});
  button(*window, {145, 10}, "Drukuj", [&] { ++printed; })->ustawSkrotKlawiszowy(key::F(5));
  button(*window, {255, 10}, "Anuluj", [&] { ++cancelled; });
  window->show();
  const unsigned long id = on_screen(*window);
  screenshot(*window, "shortcut_dialog");

  ASSERT_EQ(key_to(id, "F5"), 0);
  // xdotool returns when the key is sent, not when it is handled, so the count has to be waited
  // for.
  EXPECT_TRUE(until([&] { return printed == 1; }));
  // F6 belongs to no button. It is sent first, so once F5 has counted, F6 has been handled too and
  // its lack of effect is proved.
  ASSERT_EQ(key_to(id, "F6 F5"), 0);
  EXPECT_TRUE(until([&] { return printed == 2; }));
  EXPECT_EQ(cancelled, 0);
}

// Tries the window beneath by mouse and by shortcut key while the dialog is open, then repeats the
// click once it is gone.
TEST_F(OnScreen, ModalDialogBlocksTheWindowBeneath) {
  int beneath = 0;
  Plan* below = plan("Pod spodem");
  PrzyciskZIkona* add = button(*below, {10, 10}, "Dodaj", [&] { ++beneath; });
  add->ustawSkrotKlawiszowy(key::F(2));
  below->show();
  const unsigned long below_id = on_screen(*below);

  // A dialog that nobody waits for, as the editor's phrase dialog is.
  OknoModalne* modal = dialog("Tłumaczenie", {280, 105});
  // The action captures this reference by value; it turns null when the dialog is destroyed, so a
  // second press would do nothing.
  const Ref<OknoModalne> alive(modal);
  button(*modal, {35, 10}, "OK", [alive] {
    if (alive) alive->destroy();
  });
  modal->show();
  on_screen(*modal);
  screenshot(*modal, "modal_dialog");

  // The click and the key beneath come before the click on OK; the server
  // delivers them in order, so they were handled before the dialog went.
  ASSERT_EQ(click(*backend_->toolkit_widget(*add)), 0);
  ASSERT_EQ(key_to(below_id, "F2"), 0);
  // OK is the last control added to the dialog.
  ASSERT_EQ(click(*backend_->toolkit_widget(*modal->controls().back())), 0);
  ASSERT_TRUE(until([&] { return !alive; }));
  EXPECT_EQ(beneath, 0);

  // With the dialog gone the same click reaches the window.
  ASSERT_EQ(click(*backend_->toolkit_widget(*add)), 0);
  // This also shows that the click hits the button, so the 0 above came from the dialog and not
  // from a miss.
  EXPECT_TRUE(until([&] { return beneath == 1; }));
}

TEST_F(OnScreen, EventLoopEndsWhenItsWindowIsDestroyed) {
  OknoModalne* window = dialog("Koniec", {280, 105});
  const Ref<OknoModalne> alive(window);
  PrzyciskZIkona* ok = button(*window, {35, 10}, "OK", [alive] {
    if (alive) alive->destroy();
  });
  window->show();
  const unsigned long id = on_screen(*window);
  // Return goes to the focused control, so without this the loop would end only by the guard.
  ASSERT_TRUE(ok->has_focus());

  // Enter, from inside the loop, presses the focused button; a guard ends the
  // loop should it not.
  struct Timers {
    unsigned long id;
    Ref<OknoModalne> window;
    bool guard_fired = false;
  } timers{id, alive};
  // EventLoop blocks the test, so the key has to be sent from a timeout set beforehand.
  Fl::add_timeout(0.05, [](void* data) {
    Fl::flush();
    key_to(static_cast<Timers*>(data)->id, "Return");
  }, &timers);
  Fl::add_timeout(20, [](void* data) {
    // Destroying the window ends the loop, so a failure shows as guard_fired and not as a test
    // that hangs.
    auto* t = static_cast<Timers*>(data);
    t->guard_fired = true;
    if (t->window) t->window->destroy();
  }, &timers);
  EventLoop(*window);
  Fl::remove_timeout(nullptr, &timers);

  EXPECT_FALSE(timers.guard_fired);
  EXPECT_FALSE(alive);
  // The toolkit window went through deferred deletion and is gone.
  EXPECT_TRUE(until([] { return Fl::first_window() == nullptr; }));
}

// Compares two captions that are equal letter for letter except for the marks, first as label text
// and then as pixels in a capture of the window.
TEST_F(OnScreen, PolishLettersInACaptionAreDrawn) {
  const std::string polish = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
  const std::string plain = "acelnoszz ACELNOSZZ";
  OknoModalne* window = dialog("Zażółć gęślą jaźń", {380, 105});
  Napis* with_marks = class_of<Napis>().new_(*window->drawingArea, Point{10, 60}, host_text(polish));
  Napis* without = class_of<Napis>().new_(*window->drawingArea, Point{10, 30}, host_text(plain));
  window->show();
  on_screen(*window);
  screenshot(*window, "polish_letters");

  // The caption reaches the toolkit in UTF-8...
  Fl_Widget* marks_box = backend_->toolkit_widget(*with_marks);
  Fl_Widget* plain_box = backend_->toolkit_widget(*without);
  ASSERT_NE(marks_box, nullptr);
  ASSERT_NE(plain_box, nullptr);
  EXPECT_STREQ(marks_box->label(), polish.c_str());
  // ...and is drawn: ink where it stands, none on blank ground, and other
  // ink than the same letters without their marks.
  XSession::Image image;
  if (!XSession::capture(fl_xid(toolkit(*window)), image)) GTEST_SKIP() << "xwd or netpbm is not installed";
  // Both captions are measured over the plain one's width, so a wider box cannot add to the count
  // by itself.
  const int marked = image.ink(marks_box->x(), marks_box->y(), plain_box->w(), marks_box->h());
  const int unmarked = image.ink(plain_box->x(), plain_box->y(), plain_box->w(), plain_box->h());
  // A strip 10 pixels high, starting 5 below the lower caption, where the window has no control.
  // It shows that the background does not count as ink.
  const int blank = image.ink(plain_box->x(), plain_box->y() + plain_box->h() + 5, plain_box->w(), 10);
  EXPECT_GT(marked, 50);
  EXPECT_EQ(blank, 0);
  // Letters drawn without their marks would pass the check for 50 but fail this one.
  EXPECT_GT(marked, unmarked) << "the marks add ink";
}

TEST_F(OnScreen, TypedPolishTextReachesTheFieldInTheHostCharacterSet) {
  OknoModalne* window = dialog("Tłumaczenie", {380, 105});
  PoleTekstowe* field = class_of<PoleTekstowe>().new_(*window->drawingArea, Point{150, 45}, Size{220, 20}, 200);
  field->create(1453)->wymagane();
  window->show();
  const unsigned long id = on_screen(*window);
  // On failure the message gives the id of the control that has the focus, or -1 for none, beside
  // the id expected.
  ASSERT_TRUE(field->has_focus()) << (window->focus() ? window->focus()->id() : -1) << " " << field->id();

  // The letters are sent in UTF-8, while the field is compared with host text, so the conversion
  // on typing is part of what is tested.
  ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(id) + " type --delay 30 'Zażółć'"), 0);
  EXPECT_TRUE(until([&] { return field->editBuffer() == host_text("Zażółć"); }))
      << field->editBuffer();
  screenshot(*window, "typed_text");
}

TEST_F(OnScreen, CaretAndSelectionOfAFieldAreTheModels) {
  OknoModalne* window = dialog("Kursor", {380, 105});
  PoleTekstowe* field = class_of<PoleTekstowe>().new_(*window->drawingArea, Point{150, 45}, Size{220, 20}, 200);
  field->create();
  window->show();
  const unsigned long id = on_screen(*window);
  using Selection = PoleTekstowe::Selection;
  ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(id) + " type --delay 30 'Zażółć'"), 0);
  EXPECT_TRUE(until([&] { return field->selection() == Selection{6, 6}; }))
      << field->selection().start << " " << field->selection().end;
  // Shift+Left selects "ó" backwards: the caret stands at its start.
  ASSERT_EQ(key_to(id, "Left Left shift+Left"), 0);
  EXPECT_TRUE(until([&] { return field->selection() == Selection{4, 3}; }))
      << field->selection().start << " " << field->selection().end;
  ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(id) + " type 'o'"), 0);
  EXPECT_TRUE(until([&] { return field->editBuffer() == host_text("Zażołć"); })) << field->editBuffer();
  EXPECT_EQ(field->selection(), (Selection{4, 4}));
  // Where the model moves the caret, typing goes there.
  ASSERT_TRUE(field->select(0, 0));
  ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(id) + " type 'W'"), 0);
  EXPECT_TRUE(until([&] { return field->editBuffer() == host_text("WZażołć"); })) << field->editBuffer();
}

TEST_F(OnScreen, LongTextInAFieldIsShownToItsEnd) {
  OknoModalne* window = dialog("Długi", {380, 105});
  PoleTekstowe* field = class_of<PoleTekstowe>().new_(*window->drawingArea, Point{10, 45}, Size{300, 20}, 200);
  // Blanks draw no ink: only the end of the text can, once scrolled to.
  field->setData(std::string(3000, ' ') + "MMMMMMMMMM");
  window->show();
  const unsigned long id = on_screen(*window);
  ASSERT_EQ(key_to(id, "End"), 0);
  // The model knows where typing goes and how far the text is scrolled.
  EXPECT_TRUE(until([&] { return field->selection() == PoleTekstowe::Selection{3010, 3010}; }));
  EXPECT_GT(field->scroll(), 2900u);
  settle();
  screenshot(*window, "long_text");
  Fl_Widget* shown = backend_->toolkit_widget(*field);
  ASSERT_NE(shown, nullptr);
  XSession::Image image;
  if (!XSession::capture(fl_xid(toolkit(*window)), image)) GTEST_SKIP() << "xwd or netpbm is not installed";
  EXPECT_GT(image.ink(shown->x() + 3, shown->y() + 3, shown->w() - 6, shown->h() - 6), 60);
}

// A read-only text of several lines holds a long text whole, wrapped onto
// its lines; Up and Down with the focus in it reach the window's own keys.
TEST_F(OnScreen, ReadOnlyTextOfLinesShowsALongTextWholeAndLeavesUpAndDownToTheWindow) {
  OknoModalne* window = dialog("Pełny tekst", {400, 200});
  auto* text = class_of<PoleWielowierszowe>().new_(*window->drawingArea, Point{10, 45}, Size{370, 140});
  std::string long_text;
  for (int i = 1; i <= 40; ++i) long_text += "słowo" + std::to_string(i) + " ";
  text->setText(host_text(long_text));
  int downs = 0;
  window->keys = [&downs](int key_code) { return key_code == key::kDown && ++downs > 0; };
  window->show();
  text->setFocus();
  const unsigned long id = on_screen(*window);
  auto* shown = dynamic_cast<Fl_Text_Display*>(backend_->toolkit_widget(*text));
  ASSERT_NE(shown, nullptr);
  char* held = shown->buffer()->text();
  EXPECT_EQ(std::string(held), long_text);
  std::free(held);
  // Wrapped: the text's one line takes several on screen.
  EXPECT_GT(shown->count_lines(0, shown->buffer()->length(), true), 3);
  screenshot(*window, "text_of_lines");
  ASSERT_EQ(key_to(id, "Down"), 0);
  EXPECT_TRUE(until([&] { return downs == 1; }));
  EXPECT_TRUE(text->has_focus());
}

// A sized label too short for its text shows the lines it holds, the last
// one ending with "…" after a whole word.
TEST_F(OnScreen, SizedLabelEndsAtAWordWithAnEllipsis) {
  OknoModalne* window = dialog("Stan", {300, 80});
  auto* label = class_of<Napis>().new_(*window->drawingArea, Point{10, 10}, host_text(
      "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Podpowiedź: Notes (Paragon, Zamówienie, Oferta)"));
  label->setSize(Size{200, 33});
  window->show();
  on_screen(*window);
  const std::string shown = toolkit(*window)->child(0)->label();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "…") << shown;
  // Every word shown is a whole word of the text.
  const std::string before = shown.substr(0, shown.size() - 3);
  EXPECT_NE(before.back(), ' ');
  const std::string whole = "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Podpowiedź: Notes (Paragon, Zamówienie, Oferta)";
  std::string flat = before;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  EXPECT_EQ(whole.substr(0, flat.size()), flat);
  EXPECT_EQ(whole[flat.size()], ' ') << shown;
  screenshot(*window, "label_ellipsis");
}

// Pytanie does not return until it is answered, so each round sets its key press going before it
// asks.
TEST_F(OnScreen, QuestionDialogTakesEnterForYesAndEscapeForNo) {
  struct Case {
    const char* key;
    bool answer;
  };
  for (const Case& c : {Case{"Return", true}, Case{"Escape", false}}) {
    Fl::add_timeout(0.05, [](void* key) {
      // With --sync the search waits for the dialog to appear, so the timeout may fire before it
      // is up. The anchors keep other titles that contain the word from matching.
      xdotool_from_loop(std::string("search --sync --name '^Pytanie$' windowfocus --sync key ") +
                        static_cast<const char*>(key));
    }, const_cast<char*>(c.key));
    EXPECT_EQ(host::Pytanie(host_text("Czy jesteś pewien?")), c.answer) << c.key;
  }
}

// The plan opens 500 wide and is made 700, so the table, which follows the window's width, must
// gain 200.
TEST_F(OnScreen, ResizingAPlanWindowLaysItOutAnew) {
  Plan* window = plan("Rozmiar");
  window->Przegladarka = class_of<Przegladarka>().new_(*window->drawingArea, Point{10, 65});
  window->Przegladarka->aArray = {host::Array{"a", "b"}};
  // The browser pointer is copied into the column's function, which is called later, for the row
  // that is current then.
  window->Przegladarka->addColumn([b = window->Przegladarka] { return b->element(1); }, 30, "Fraza");
  window->Przegladarka->create();
  window->Ramka = class_of<RamkaPrzyciskow>().new_(*window->drawingArea);
  window->Ramka->dodaj("Dodaj", 6, 1442, [] {});
  window->Ramka->rozmiesc();
  window->resize();
  window->show();
  const unsigned long id = on_screen(*window);
  Fl_Widget* table = backend_->toolkit_widget(*window->Przegladarka);
  const int width_before = table->w();

  ASSERT_EQ(xdotool("windowsize --sync " + std::to_string(id) + " 700 500"), 0);
  // 690 by 490 is the new size less the margin of 5 on each side.
  ASSERT_TRUE(until([&] { return window->drawingAreaCurrentSize() == Size{690, 490}; }));
  // The wait looks at the model's size; the refresh brings the table widget to the new layout
  // before it is measured.
  backend_->refresh();
  EXPECT_EQ(table->w(), width_before + 200);
  screenshot(*window, "resized_plan");
}

// The last of many rows, made current, stays in view when the window is made
// smaller and when its rows are shown anew.
TEST_F(OnScreen, CurrentRowStaysInViewAfterAResizeAndAReload) {
  Plan* window = plan("Wiele wierszy");
  Przegladarka* browser = class_of<Przegladarka>().new_(*window->drawingArea, Point{10, 65});
  window->Przegladarka = browser;
  for (int i = 1; i <= 80; ++i) browser->aArray.push_back(host::Array{"Fraza " + std::to_string(i)});
  browser->addColumn([browser] { return browser->element(1); }, 30, "Fraza");
  browser->create();
  window->resize();
  window->show();
  const unsigned long id = on_screen(*window);
  auto& table = *static_cast<Fl_Table*>(backend_->toolkit_widget(*browser));
  const auto current_in_view = [&] {
    int top = 0, bottom = 0, left = 0, right = 0;
    table.visible_cells(top, bottom, left, right);
    const int row = static_cast<int>(browser->current_row()) - 1;
    // The bottom row may be cut by the table's lower edge.
    return row >= top && row <= bottom;
  };
  browser->setCurrentRow(80);
  backend_->refresh();
  ASSERT_TRUE(until(current_in_view));

  ASSERT_EQ(xdotool("windowsize --sync " + std::to_string(id) + " 500 250"), 0);
  ASSERT_TRUE(until([&] { return window->drawingAreaCurrentSize() == Size{490, 240}; }));
  backend_->refresh();
  EXPECT_TRUE(until(current_in_view)) << "after the resize";

  browser->aArray.push_back(host::Array{"Fraza 81"});
  browser->refreshAll();
  backend_->refresh();
  EXPECT_TRUE(until(current_in_view)) << "after a reload";
  screenshot(*window, "current_row_after_resize");
}

// Picks the second row by mouse and the third by keyboard, and records the first column of the
// current row at each pick.
TEST_F(OnScreen, BrowserRowIsPickedWithADoubleClickAndWithEnter) {
  Plan* window = plan("Wiersze");
  Przegladarka* browser = class_of<Przegladarka>().new_(*window->drawingArea, Point{10, 65});
  window->Przegladarka = browser;
  browser->aArray = {host::Array{"Faktura VAT", "VAT invoice"}, host::Array{"Razem", "Total"},
                     host::Array{"Uwagi", ""}};
  browser->addColumn([browser] { return browser->element(1); }, 30, "Fraza");
  browser->addColumn([browser] { return browser->element(2); }, 30, host_text("Domyślne\rtłumaczenie"));
  browser->create();
  std::vector<std::string> picked;
  browser->itemSelected = [&] { picked.push_back(browser->element(1)); };
  window->resize();
  window->show();
  const unsigned long id = on_screen(*window);
  screenshot(*window, "browser");

  auto& table = *static_cast<Fl_Table*>(backend_->toolkit_widget(*browser));
  const int x = table.window()->x_root() + table.x() + 40;
  // Below the column header and the whole first row, then 10 pixels into the second. The toolkit
  // counts that row as 1, the model as 2. The header is measured, not assumed, because the '\r' in
  // one heading makes it two lines high.
  const int y = table.window()->y_root() + table.y() + table.col_header_height() + table.row_height(0) + 10;
  ASSERT_EQ(xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click --repeat 2 1"), 0);
  ASSERT_TRUE(until([&] { return picked.size() == 1; }));
  EXPECT_EQ(picked.back(), "Razem");
  EXPECT_EQ(browser->current_row(), 2u);

  // Down moves to the next row without picking it; Enter picks it.
  ASSERT_EQ(key_to(id, "Down"), 0);
  ASSERT_TRUE(until([&] { return browser->current_row() == 3; }));
  // A move that also picked would have made this 2.
  EXPECT_EQ(picked.size(), 1u);
  ASSERT_EQ(key_to(id, "Return"), 0);
  ASSERT_TRUE(until([&] { return picked.size() == 2; }));
  EXPECT_EQ(picked.back(), "Uwagi");
}

TEST_F(OnScreen, NoticeThatThePersonHidesIsNotShownAgain) {
  const std::string heading = host_text("Brak tłumaczeń");
  // The person ticks "do not show again" (before OK in the focus order) and
  // presses OK.
  Fl::add_timeout(0.05, [](void*) {
    // Shift+Tab goes back from OK to the check box, space ticks it and Return presses OK. The
    // pattern stops before the first Polish letter of the heading.
    xdotool_from_loop("search --sync --name '^Brak t' windowfocus --sync key --delay 50 shift+Tab space Return");
  });
  host::PowiadomienieZMozliwosciaUkrycia(heading, host_text("Nie odnaleziono tłumaczenia."));
  EXPECT_TRUE(notice_hidden(heading));
  // Shown again it returns at once; were it shown, the guard would answer it.
  bool guard_answered = false;
  Fl::add_timeout(5, [](void* answered) {
    *static_cast<bool*>(answered) = true;
    // No --sync here: the search must not wait for a window that is expected not to exist. If the
    // notice did come up, Return closes it, so the test fails on the flag and does not hang.
    xdotool_from_loop("search --name '^Brak t' windowfocus --sync key Return");
  }, &guard_answered);
  host::PowiadomienieZMozliwosciaUkrycia(heading, host_text("Nie odnaleziono tłumaczenia."));
  Fl::remove_timeout(nullptr, &guard_answered);
  EXPECT_FALSE(guard_answered);
}

// The toolkit window titled title_utf8 (a picker's list), or null.
Fl_Window* list_window(std::string_view title_utf8) {
  // The toolkit lists only windows that are shown, so a list that was closed is no longer found. A
  // window may have no label, hence the test before the comparison.
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    if (w->label() && title_utf8 == w->label()) return w;
  }
  return nullptr;
}

TEST_F(OnScreen, PickerFieldListPicksAnEntryWithTheKeyboard) {
  host::Tables& tables = host::Tables::process();
  tables.reset_for_testing();
  tables.set_filler("JEZYK", [](host::Table& table) {
    table.records.clear();
    for (const char* name : {"angielski", "niemiecki", "polski"}) table.records.push_back({{name}, false});
  });
  Plan* window = plan("Wybór");
  auto* field = class_of<PolePrzegladarki>().new_(*window->drawingArea, Point{110, 200}, Size{250, 20});
  field->Plik = "JEZYK";
  field->Pola = {"JEZYK"};
  field->Opis = {host_text("Język")};
  field->Dlugosc = {20};
  field->create(1447);
  field->ustawPierwszy();
  int picked = 0;
  field->itemSelected = [&picked] { ++picked; };
  window->show();
  on_screen(*window);
  screenshot(*window, "picker_field");

  ASSERT_EQ(click(*backend_->toolkit_widget(*field)), 0);
  Fl_Window* list = nullptr;
  ASSERT_TRUE(until([&] { return (list = list_window("Język")) && list->visible(); }));
  settle();
  // It opens just under the field's value.
  const Fl_Widget* value = backend_->toolkit_widget(*field);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(list->x(), toolkit(*window)->x() + value->x());
  EXPECT_EQ(list->y(), toolkit(*window)->y() + value->y() + value->h());
  XSession::screenshot(fl_xid(list), "picker_list");
  ASSERT_EQ(key_to(fl_xid(list), "Down Return"), 0);
  EXPECT_TRUE(until([&] { return picked == 1; }));
  EXPECT_EQ(field->pobierzDana(), "niemiecki");
  EXPECT_TRUE(until([] { return list_window("Język") == nullptr; }));
  tables.reset_for_testing();
}

}  // namespace
}  // namespace tlumacz::ui::fltk::testing
