// The editor window: how it is built and laid out, its title and rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "editor/tests/editor_fixture.hpp"
#include "host/class_registry.hpp"
#include "host/records.hpp"

namespace tlumacz::editor::testing {
namespace {

// Checks the editor window from opening to closing by driving the pickers, the window size and the
// close box, then comparing title, rows and control layout with literal values. The tests open the
// window through the fixture and read it back through the pickers, the browser and the controls
// list. Expected rows join the chosen language's own file, its default file and the structure
// file, so they depend on the fixture's store texts. A test that changes the store, the tables or
// the base's behaviour does so before opening, because init already loads the first rows.
const Rows kAngielskiFaktura = {
    {"Razem", "Total", ""},
    {"Dwie^linie", "Two^lines", ""},  // stored form, shown as it is
    {"Sprzedawca", "", "Seller"},
    {"Uwagi", "", "?"},
};
// The editor puts this single blank row in the browser whenever the listing gives nothing or a
// picker is empty, so the browser's array is not left empty.
const Rows kPlaceholder = {{"", "", ""}};

// Turns a control into one line of text, so a whole window can be compared as a list of strings.
// Position, size and help number appear only where the control has them, and children of the
// button frame omit position and size because that frame lays them out itself.
std::string describe(const ui::Control& c) {
  std::ostringstream out;
  out << c.class_name();
  if (auto* label = dynamic_cast<const ui::Napis*>(&c)) out << " \"" << utf8(label->caption()) << '"';
  if (auto* b = dynamic_cast<const ui::PrzyciskZIkona*>(&c)) {
    out << " \"" << utf8(b->caption()) << "\" picture " << b->picture() << " key "
        << b->shortcut();
  }
  // The button frame places its buttons (rozmiesc).
  const bool placed = c.parent() && c.parent()->kind() == "RamkaPrzyciskow";
  if (c.position() && !placed) out << " at " << c.position()->x << ',' << c.position()->y;
  if (c.size() && !placed) out << " size " << c.size()->width << 'x' << c.size()->height;
  if (c.help.is_number()) out << " help " << c.help.number();
  return out.str();
}

TEST_F(EditorTest, OpensOnTheFirstLanguageAndFaktura) {
  ASSERT_NE(open_editor(), nullptr);
  EXPECT_TRUE(editor->shown());
  EXPECT_EQ(editor->class_name(), "TlumaczenieDokumentu");
  EXPECT_EQ(language_picker().pobierzDana(), "angielski");
  EXPECT_EQ(dictionary_picker().pobierzDana(), "Faktura");
  EXPECT_EQ(utf8(editor->title()), "Tłumaczenie słownika \"Faktura\" na język angielski");
  EXPECT_EQ(rows(), kAngielskiFaktura);
  // rows() reads the array the browser holds, while cells() goes through element(1) to element(3),
  // so this also catches a column bound to the wrong element.
  EXPECT_EQ(browser().cells(), kAngielskiFaktura);  // through the columns' callbacks
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(&TLUMACZENIEDOKUMENTU(), &TLUMACZENIEDOKUMENTU());
  EXPECT_TRUE(host::ClassRegistry::process().is_registered("TLUMACZENIEDOKUMENTU"));
}

TEST_F(EditorTest, IsBuiltWithTheControlsInOrder) {
  ASSERT_NE(open_editor(), nullptr);
  std::vector<std::string> built;
  // The comparison is by position in the list, so moving a construction step in init makes this
  // test fail even if the window looks the same.
  for (const auto& control : editor->controls()) {
    // The pickers' own parts (their lists) are theirs, not the editor's.
    const ui::Control* parent = control->parent();
    if (parent && parent->kind() != "Ramka" && parent->kind() != "RamkaPrzyciskow") continue;
    if (control->kind() == "Przegladarka" || control->kind() == "RamkaPrzyciskow") {
      built.push_back(std::string(control->class_name()));  // placed by the base layout
    } else {
      built.push_back(describe(*control));
    }
  }
  const std::vector<std::string> expected = {
      "Ramka at 195,455 size 390x70",
      "Napis \"Język\" at 10,40",
      "PoleJezyka at 110,40 size 250x20 help 1447",
      "Napis \"Słownik\" at 10,10",
      "PoleSlownikaTlumaczenia at 110,10 size 250x20 help 1450",
      "Przegladarka",
      "RamkaPrzyciskow",
      "PrzyciskZIkona \"Dodaj\" picture 6 key 65649 help 1442",
      "PrzyciskZIkona \"Tłumacz\" picture 10 key 65651 help 1443",
      "PrzyciskZIkona \"Usuń\" picture 12 key 65655 help 1444",
      "Napis \"4 frazy, 1 bez tłumaczenia, 1 tylko domyślne\"",  // the status line, right of the buttons
  };
  // The frame is made without a position; the 195,455 comes from the resize step in init: (780 -
  // 390) / 2 and 540 - 90 + 5. In the status line, Uwagi, known only from the structure file, is
  // the one without a translation, and Sprzedawca is the one with only a default.
  EXPECT_EQ(built, expected);

  EXPECT_EQ(browser().nWiersze, 2);
  std::vector<std::string> columns;
  for (const ui::Przegladarka::Column& c : browser().columns()) {
    columns.push_back(std::to_string(c.number) + " " + utf8(c.heading) + " " +
                      std::to_string(static_cast<int>(c.width)) + " " + c.type);
  }
  EXPECT_EQ(columns, (std::vector<std::string>{"1 Fraza 30 C", "2 Tłumaczenie 30 C",
                                               "3 Domyślne\rtłumaczenie 30 C"}));
  EXPECT_EQ(editor->size(), (ui::Size{790, 550}));
}

// The listing creates the missing file of the first language: that happens
// only once the window is shown, after the title is set.
TEST_F(EditorTest, LoadsTheFirstRowsOnlyOnceShown) {
  // With the file gone, the first listing has to write it, which gives the test a moment at which
  // to observe the window.
  std::remove(store_file("angielski.ini").c_str());
  struct Watching : host::testing::FaultyFileSystem {
    std::vector<std::string> seen;
    host::Status write_file(std::string_view path, std::string_view data,
                            host::WriteOptions options) override {
      // Records the state of every window at the instant of the write, so a load that ran before
      // show() would be seen as "hidden".
      for (ui::Window* w : ui::Screen::instance().windows()) {
        seen.push_back(std::string(w->shown() ? "shown " : "hidden ") + utf8(w->title()));
      }
      return FaultyFileSystem::write_file(path, data, options);
    }
  } fs;
  ASSERT_NE(open_editor(), nullptr);
  // A single entry means one write with one window on screen, already shown and titled.
  EXPECT_EQ(fs.seen, (std::vector<std::string>{
                         "shown Tłumaczenie słownika \"Faktura\" na język angielski"}));
  // Razem and Dwie^linie came only from the deleted language file, so just the default and
  // structure phrases remain.
  EXPECT_EQ(rows(), (Rows{{"Sprzedawca", "", "Seller"}, {"Uwagi", "", "?"}}));
}

TEST_F(EditorTest, TitleTrimsWhiteSpaceOfBothAndLowerCasesTheLanguage) {
  struct Case {
    const char* language;  // UTF-8
    const char* dictionary;
    const char* title;
  };
  const Case cases[] = {
      {" ANGIELSKI ", "Faktura", "Tłumaczenie słownika \"Faktura\" na język angielski"},
      {"Niemiecki", " Paragon ", "Tłumaczenie słownika \"Paragon\" na język niemiecki"},
      {"ŁOTEWSKI", "FAKTURA", "Tłumaczenie słownika \"FAKTURA\" na język łotewski"},
      {"\tAngielski\r\n", "\t Faktura\r\n", "Tłumaczenie słownika \"Faktura\" na język angielski"},
  };
  ASSERT_NE(open_editor(), nullptr);
  for (const Case& c : cases) {
    language_picker().ustawDana(host(c.language));
    // The dictionary names here are plain ASCII, so unlike the language they need no conversion to
    // the host character set.
    dictionary_picker().ustawDana(c.dictionary);
    // Called directly, so the title is rebuilt from whatever text the pickers hold, untrimmed and
    // in any case.
    editor->zmianaJezyka();
    EXPECT_EQ(utf8(editor->title()), c.title) << c.language;
  }
}

TEST_F(EditorTest, EmptyLanguageListLeavesTheTitleAndOnePlaceholderRow) {
  // Must come before the window opens, since init takes the first language while building the
  // picker. With none, zmianaJezyka returns early and the title given to the base's init stays.
  host::Tables::process().set_filler("JEZYK", [](host::Table&) {});
  ASSERT_NE(open_editor(), nullptr);
  EXPECT_EQ(language_picker().pobierzDana(), "");
  EXPECT_EQ(utf8(editor->title()), "Tłumaczenie");
  EXPECT_EQ(rows(), kPlaceholder);
}

TEST_F(EditorTest, PickingFollowsTheChoiceOnlyWithBothChosen) {
  ASSERT_NE(open_editor(), nullptr);
  EXPECT_EQ(driver.pick(language_picker(), "niemiecki"), "");
  EXPECT_EQ(utf8(editor->title()), "Tłumaczenie słownika \"Faktura\" na język niemiecki");
  EXPECT_EQ(rows(), (Rows{{"Razem", "Summe", ""}, {"Uwagi", "", "?"}}));

  EXPECT_EQ(driver.pick(dictionary_picker(), "Paragon"), "");
  EXPECT_EQ(utf8(editor->title()), "Tłumaczenie słownika \"Paragon\" na język niemiecki");
  EXPECT_EQ(rows(), (Rows{{"Suma", "", "?"}}));

  // With the dictionary empty, the pick of angielski still runs zmianaJezyka, but it returns
  // before touching anything, so title and rows remain those of Paragon in niemiecki.
  dictionary_picker().ustawDana("");
  EXPECT_EQ(driver.pick(language_picker(), "angielski"), "");
  EXPECT_EQ(utf8(editor->title()), "Tłumaczenie słownika \"Paragon\" na język niemiecki");
  EXPECT_EQ(rows(), (Rows{{"Suma", "", "?"}}));
}

// The frame's x is half the spare width, its y the height less 90 plus 5. For 791 x 541 that is
// (791 - 390) / 2 = 200.5 and 541 - 85 = 456; integer division would lose the half. The 390 x 100
// request is held at 560 x 231, giving 85 and 146.
TEST_F(EditorTest, PickerFrameStaysCentredKeepingFractions) {
  struct Case {
    ui::Size drawing_area;
    ui::Point frame;
  };
  const Case cases[] = {
      {{790, 540}, {200, 455}},
      {{791, 541}, {200.5, 456}},
      // A person cannot make it smaller than its minimum, 560 x 231.
      {{390, 100}, {85, 146}},
  };
  ASSERT_NE(open_editor(), nullptr);
  auto* frame = driver.find<ui::Ramka>({}, 1, editor);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->position(), (ui::Point{195, 455}));  // the window's own 780 x 540
  for (const Case& c : cases) {
    EXPECT_EQ(driver.resize(*editor, c.drawing_area), "");
    EXPECT_EQ(frame->position(), c.frame) << c.drawing_area.width;
  }
}

TEST_F(EditorTest, FailedBaseInitMakesNothing) {
  // Makes the base's init report failure, so the editor's init returns before creating a picker,
  // frame or browser. The object still exists, and its methods must cope with those null pointers.
  ui::Screen::instance().fail_next_plan_init = true;
  ASSERT_NE(open_editor(), nullptr);
  EXPECT_FALSE(editor->shown());
  EXPECT_TRUE(editor->controls().empty());
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(editor->dodaj());  // nothing chosen
  // Without pickers jezyk() gives an empty text, so dodaj stops at the language guard and the
  // dictionary message does not follow.
  EXPECT_EQ(messages(), (std::vector<std::string>{"failure: Proszę wybrać język"}));
}

TEST_F(EditorTest, CloseBoxDestroysTheWindow) {
  ASSERT_NE(open_editor(), nullptr);
  // Goes through the close callback set in init, which destroys the window, so the editor pointer
  // must not be used after this.
  EXPECT_EQ(driver.close(*editor), "");
  EXPECT_TRUE(ui::Screen::instance().windows().empty());
}

}  // namespace
}  // namespace tlumacz::editor::testing
