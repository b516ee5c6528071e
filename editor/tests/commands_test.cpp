// The editor's commands: guards, the phrase dialog, the delete question, and
// what reaches the store and the rows.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "editor/tests/editor_fixture.hpp"

namespace tlumacz::editor::testing {
namespace {

using ui::key::F;

class CommandsTest : public EditorTest {
 protected:
  CommandsTest() { open_editor(); }

  // The dialog's controls, each as "<class> <caption or value> at x,y size w x h".
  std::vector<std::string> dialog_layout() const {
    std::vector<std::string> out;
    for (const auto& control : dialog()->controls()) {
      std::ostringstream d;
      d << control->class_name();
      if (auto* label = dynamic_cast<const ui::Napis*>(control.get())) {
        d << " \"" << utf8(label->caption()) << '"';
      }
      if (auto* b = dynamic_cast<const ui::PrzyciskZIkona*>(control.get())) {
        d << " \"" << utf8(b->caption()) << "\" picture " << b->picture();
      }
      if (auto* f = dynamic_cast<const ui::PoleTekstowe*>(control.get())) {
        d << " \"" << f->getData() << '"' << (f->enabled() ? "" : " disabled")
          << (f->required() ? " required" : "") << (f->has_focus() ? " focus" : "");
      }
      d << " at " << control->position()->x << ',' << control->position()->y;
      if (control->size()) d << " size " << control->size()->width << 'x' << control->size()->height;
      if (control->help.is_number()) d << " help " << control->help.number();
      out.push_back(d.str());
    }
    return out;
  }

  // Types into the dialog's fields and presses one of its buttons.
  void answer_dialog(std::string_view phrase, std::string_view translation,
                     std::string_view button_caption = "OK") {
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_NE(dialog(), nullptr);
    // The change dialog's phrase is read-only, so the argument is ignored there and callers pass
    // {}.
    if (dialog_field(1).enabled()) {
      EXPECT_EQ(driver.type(dialog_field(1), phrase), "");
    }
    // The driver returns "" when the action went through, and some other text when it did not.
    EXPECT_EQ(driver.type(dialog_field(2), translation), "");
    EXPECT_EQ(driver.press(button(button_caption)), "");
    // The dialog must be gone after one press, so tests where OK is refused press it themselves.
    EXPECT_EQ(dialog(), nullptr);
  }
};

TEST_F(CommandsTest, GuardsAskForALanguageFirstThenADictionary) {
  struct Case {
    const char* language;
    const char* dictionary;
    const char* message;
  };
  // Blank text counts as empty, and the language is tested first: the first case lacks both, yet
  // only the language message comes.
  const Case cases[] = {
      {"", "", "failure: Proszę wybrać język"},
      {" \t", "Faktura", "failure: Proszę wybrać język"},
      {"angielski", "", "failure: Proszę wybrać słownik"},
      {"angielski", "  ", "failure: Proszę wybrać słownik"},
  };
  // usun gives a Value, the other two a bool, so all are wrapped to one type. Here false means
  // that the guard stopped the command; past it usun returns Nothing.
  const std::pair<const char*, std::function<Value()>> commands[] = {
      {"dodaj", [&] { return Value(editor->dodaj()); }},
      {"zmienTlumaczenie", [&] { return Value(editor->zmienTlumaczenie()); }},
      {"usun", [&] { return editor->usun(); }},
  };
  messages();
  for (const Case& c : cases) {
    language_picker().ustawDana(c.language);
    dictionary_picker().ustawDana(c.dictionary);
    for (const auto& [name, command] : commands) {
      EXPECT_EQ(command(), Value(false)) << name << " '" << c.language << "'";
      EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << name << " '" << c.language << "'";
      EXPECT_EQ(dialog(), nullptr) << name;
    }
  }
}

TEST_F(CommandsTest, KeysButtonsAndARowStartTheirCommands) {
  struct Case {
    const char* what;
    std::function<std::string()> act;
    double dialog_width;  // 0: the delete question instead
  };
  const Case cases[] = {
      {"F2", [&] { return driver.key(F(2)); }, 280},
      {"Dodaj", [&] { return driver.press(button("Dodaj")); }, 280},
      {"F4", [&] { return driver.key(F(4)); }, 380},
      {"Tłumacz", [&] { return driver.press(button("Tłumacz")); }, 380},
      {"row", [&] { return driver.row(browser(), 2); }, 380},
      {"F8", [&] { return driver.key(F(8)); }, 0},
      {"Usuń", [&] { return driver.press(button("Usuń")); }, 0},
  };
  for (const Case& c : cases) {
    messages();
    EXPECT_EQ(c.act(), "") << c.what;
    if (c.dialog_width == 0) {
      EXPECT_EQ(dialog(), nullptr) << c.what;
      EXPECT_EQ(messages().size(), 1u) << c.what;
      continue;
    }
    ASSERT_NE(dialog(), nullptr) << c.what;
    EXPECT_EQ(dialog()->size(), (ui::Size{c.dialog_width, 105})) << c.what;
    // An open dialog takes the keys and blocks the editor's buttons, so it must go before the next
    // case.
    EXPECT_EQ(driver.close(*dialog()), "") << c.what;
  }
}

TEST_F(CommandsTest, PhraseDialogsAreLaidOutWithTheFocusOnTheTranslation) {
  EXPECT_EQ(driver.row(browser(), 2), "");
  EXPECT_EQ(utf8(dialog()->title()), "Tłumaczenie");
  // The 380 wide dialog has a drawing area of 370, so OK is at (370 - 210) / 2 = 80 and Anuluj 110
  // further, at 190. The phrase is not marked required, as only the add dialog asks for one.
  EXPECT_EQ(dialog_layout(), (std::vector<std::string>{
                                 "Napis \"Język polski\" at 10,75",
                                 "PoleTekstowe \"Dwie^linie\" disabled at 150,75 size 220x20 help 1452",
                                 "Napis \"Język angielski\" at 10,45",
                                 "PoleTekstowe \"Two^lines\" required focus at 150,45 size 220x20 help 1453",
                                 "PrzyciskZIkona \"OK\" picture 9 at 80,10 size 100x25 help 1454",
                                 "PrzyciskZIkona \"Anuluj\" picture 24 at 190,10 size 100x25 help 1449",
                             }));
  EXPECT_EQ(driver.close(*dialog()), "");

  // The second label shows the picker's value as it is.
  language_picker().ustawDana(" ANGIELSKI ");
  // The guard only wants text that is not blank, so the value passes with its spaces; the label
  // then shows two before ANGIELSKI, one of its own and one from the value.
  EXPECT_TRUE(editor->dodaj());
  EXPECT_EQ(dialog_layout(), (std::vector<std::string>{
                                 "Napis \"Język polski\" at 10,75",
                                 "PoleTekstowe \"\" required at 150,75 size 120x20 help 1452",
                                 "Napis \"Język  ANGIELSKI \" at 10,45",
                                 "PoleTekstowe \"\" required focus at 150,45 size 120x20 help 1453",
                                 "PrzyciskZIkona \"OK\" picture 9 at 35,10 size 100x25 help 1454",
                                 "PrzyciskZIkona \"Anuluj\" picture 24 at 145,10 size 100x25 help 1449",
                             }));
}

// The change dialog centres its buttons on the drawing area it has, halves kept.
TEST_F(CommandsTest, ChangeDialogCentresItsButtons) {
  struct Case {
    double window_width;  // as the screen gives it
    double ok_x, cancel_x;
  };
  // For 381 the area is 371 and (371 - 210) / 2 = 80.5: the half is not rounded away.
  for (const Case& c : {Case{380, 80, 190}, Case{381, 80.5, 190.5}}) {
    ui::Screen::instance().next_window_size = ui::Size{c.window_width, 105};
    EXPECT_TRUE(editor->zmienTlumaczenie());
    EXPECT_EQ(dialog()->drawingAreaCurrentSize().width, c.window_width - 10);
    EXPECT_EQ(button("OK").position(), (ui::Point{c.ok_x, 10})) << c.window_width;
    EXPECT_EQ(button("Anuluj").position(), (ui::Point{c.cancel_x, 10})) << c.window_width;
    EXPECT_EQ(driver.close(*dialog()), "");
  }
}

// Adding, changing and deleting each reach the language file and reload the
// rows from the engine.
TEST_F(CommandsTest, ChangesReachTheStoreAndTheRows) {
  EXPECT_TRUE(editor->dodaj());  // not waited for: the dialog is still open
  answer_dialog(host("Do zapłaty"), "Amount^due");
  // \x88 is the one byte the file holds for ł. The literal is split after it because the a that
  // follows is a hex digit and would be read into the escape.
  EXPECT_NE(read_store("angielski.ini").find("Do zap\x88" "aty=Amount^due\r\n"), std::string::npos);
  EXPECT_EQ(rows().at(2), (std::vector<std::string>{host("Do zapłaty"), "Amount^due", ""}));

  EXPECT_EQ(driver.row(browser(), 1), "");
  answer_dialog({}, "Sum");
  EXPECT_NE(read_store("angielski.ini").find("Razem=Sum\r\n"), std::string::npos);
  EXPECT_EQ(rows().at(0), (std::vector<std::string>{"Razem", "Sum", ""}));

  // The answer must be waiting before F8, as usun asks and deletes within the same call.
  driver.answer({true});
  EXPECT_EQ(driver.key(F(8)), "");
  EXPECT_EQ(read_store("angielski.ini").find("Razem="), std::string::npos);
  EXPECT_EQ(rows().at(0), (std::vector<std::string>{"Dwie^linie", "Two^lines", ""}));
}

// A changed translation with a fault is stored only after a warning and a
// second OK, or at once with Ctrl+Enter (which goes on to the next
// untranslated phrase); one without a fault at once.
TEST_F(CommandsTest, ChangeDialogWarnsOfAFaultBeforeStoring) {
  EXPECT_TRUE(editor->zmienTlumaczenie());
  // Razem has no '!' at its end, so the added one is the fault.
  EXPECT_EQ(driver.type(dialog_field(2), "Total!"), "");
  EXPECT_EQ(driver.press(button("OK")), "");
  ASSERT_NE(dialog(), nullptr);  // still open
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "failure: Tłumaczenie ma błąd: Zbędny '!' na końcu. Naciśnij OK jeszcze "
                            "raz, aby je zapisać."}));
  EXPECT_NE(read_store("angielski.ini").find("Razem=Total\r\n"), std::string::npos);
  // The same text as the one warned about goes through; another faulty text would be warned about
  // anew.
  EXPECT_EQ(driver.press(button("OK")), "");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_NE(read_store("angielski.ini").find("Razem=Total!\r\n"), std::string::npos);
  EXPECT_TRUE(messages().empty());

  EXPECT_TRUE(editor->zmienTlumaczenie());
  EXPECT_EQ(driver.type(dialog_field(2), "Sum?"), "");
  // Ctrl+Enter calls the store step with checked false, which skips the fault check, and goes on
  // to the next phrase only because that step returned true.
  EXPECT_EQ(driver.key(ui::key::kCtrl | ui::key::kEnter), "");
  EXPECT_NE(read_store("angielski.ini").find("Razem=Sum?\r\n"), std::string::npos);
  EXPECT_TRUE(messages().empty());
  // and the next untranslated phrase's dialog is open.
  ASSERT_NE(dialog(), nullptr);
  // The search starts after Razem and passes over Dwie^linie, which has a translation.
  EXPECT_EQ(dialog_field(1).getData(), "Sprzedawca");
  EXPECT_EQ(driver.key(ui::key::kEscape), "");
  EXPECT_EQ(driver.key(ui::key::kHome), "");  // back to Razem

  EXPECT_TRUE(editor->zmienTlumaczenie());
  answer_dialog({}, "Sum");  // sound: stored with one OK
  EXPECT_NE(read_store("angielski.ini").find("Razem=Sum\r\n"), std::string::npos);
  EXPECT_TRUE(messages().empty());
}

TEST_F(CommandsTest, EmptyTranslationIsPassedOn) {
  EXPECT_EQ(driver.key(F(2)), "");
  // Only a missing phrase is refused. An empty translation is handed on as an empty string, which
  // keeps the entry as Uwagi=, while deleting passes nullopt and removes it.
  answer_dialog("Uwagi", "");
  EXPECT_NE(read_store("angielski.ini").find("Uwagi=\r\n"), std::string::npos);
  EXPECT_EQ(rows().at(2), (std::vector<std::string>{"Uwagi", "", ""}));

  EXPECT_EQ(driver.row(browser(), 1), "");
  // One OK is enough: an empty text equals the still empty warned text, so przyjmij accepts it
  // whatever faults it has.
  answer_dialog({}, "");
  EXPECT_NE(read_store("angielski.ini").find("Razem=\r\n"), std::string::npos);
}

// The change dialog on the placeholder row (an empty phrase) closes without
// calling the engine; the rows are left as they were.
TEST_F(CommandsTest, EmptyPhraseStoresNothing) {
  dictionary_picker().ustawDana("Pusty");
  editor->zmianaSlownika();
  ASSERT_EQ(rows(), (Rows{{"", "", ""}}));
  EXPECT_TRUE(editor->zmienTlumaczenie());
  EXPECT_EQ(dialog_field(1).getData(), "");
  host::testing::FaultyFileSystem fs;
  // A row put in by hand: a reload would replace it, so finding it afterwards shows that the rows
  // were not loaded again.
  browser().aArray = host::Array{host::Array{"", "", "not reloaded"}};
  // The refusal of an empty phrase is for the add dialog; this one closes, and ustawTlumaczenie
  // returns early.
  answer_dialog("", "Something");
  EXPECT_EQ(fs.writes, 0);
  EXPECT_EQ(rows(), (Rows{{"", "", "not reloaded"}}));
}

// OK (or Enter) in the add dialog without a phrase keeps the dialog with
// what was typed, says why, writes nothing, and leaves the focus in the
// translation field.
TEST_F(CommandsTest, AddWithoutAPhraseKeepsTheDialogAndTheTyping) {
  for (const char* phrase : {"", "  "}) {
    for (const bool enter : {false, true}) {
      ASSERT_TRUE(editor->dodaj());
      messages();
      // Made anew in each of the four rounds, so the count starts from 0 and the single write at
      // the end is this round's.
      host::testing::FaultyFileSystem fs;
      EXPECT_EQ(driver.type(dialog_field(1), phrase), "");
      EXPECT_EQ(driver.type(dialog_field(2), "Something"), "");
      EXPECT_EQ(enter ? driver.key(ui::key::kEnter) : driver.press(button("OK")), "");
      ASSERT_NE(dialog(), nullptr) << '"' << phrase << '"';
      EXPECT_EQ(messages(), std::vector<std::string>{"failure: Proszę podać frazę"});
      EXPECT_EQ(dialog_field(2).editBuffer(), "Something");
      EXPECT_TRUE(dialog_field(2).has_focus());
      EXPECT_EQ(fs.writes, 0);
      // A phrase typed then stores both.
      EXPECT_EQ(driver.type(dialog_field(1), "Nowa"), "");
      EXPECT_EQ(driver.press(button("OK")), "");
      EXPECT_EQ(dialog(), nullptr);
      EXPECT_EQ(fs.writes, 1);
    }
  }
}

TEST_F(CommandsTest, DeleteAsksAboutTheCurrentPhrase) {
  struct Case {
    const char* dictionary;
    bool answer;
    const char* question;
    bool razem_left;
  };
  // The order matters, as the cases share one store: the refusal comes while Razem exists, the
  // second case deletes it, and so the third finds it gone although Pusty deletes nothing.
  const Case cases[] = {
      {"Faktura", false,
       "question: Czy jesteś pewien, że chcesz usunać wybrane tłumaczenie \"Razem\"?", true},
      {"Faktura", true,
       "question: Czy jesteś pewien, że chcesz usunać wybrane tłumaczenie \"Razem\"?", false},
      {"Pusty", true, "question: Czy jesteś pewien, że chcesz usunać wybrane tłumaczenie \"\"?",
       false},
  };
  for (const Case& c : cases) {
    dictionary_picker().ustawDana(c.dictionary);
    editor->zmianaSlownika();
    messages();
    host::testing::FaultyFileSystem fs;
    driver.answer({c.answer});
    EXPECT_EQ(editor->usun(), Value(host::Nothing{})) << c.dictionary << c.answer;
    EXPECT_EQ(messages(), std::vector<std::string>{c.question});
    // One write only for a yes on Faktura; on Pusty the phrase is empty and usunTlumaczenie
    // returns first. The std::string makes this compare text and not pointers.
    EXPECT_EQ(fs.writes, c.answer && c.dictionary == std::string("Faktura") ? 1 : 0);
    EXPECT_EQ(read_store("angielski.ini").find("Razem=") != std::string::npos, c.razem_left);
  }
}

TEST_F(CommandsTest, CancelAndTheCloseBoxStoreNothing) {
  host::testing::FaultyFileSystem fs;
  EXPECT_EQ(driver.row(browser(), 1), "");
  answer_dialog({}, "Sum", "Anuluj");
  EXPECT_TRUE(editor->zmienTlumaczenie());
  EXPECT_EQ(driver.type(dialog_field(2), "Sum"), "");
  EXPECT_EQ(driver.close(*dialog()), "");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(fs.writes, 0);
  EXPECT_EQ(rows().at(0), (std::vector<std::string>{"Razem", "Total", ""}));
}

TEST_F(CommandsTest, PhraseDialogBlocksTheEditor) {
  EXPECT_EQ(driver.key(F(2)), "");
  ASSERT_NE(dialog(), nullptr);
  messages();
  // Looked up in the editor's own window; a text other than "" is the driver's refusal.
  EXPECT_NE(driver.press(*driver.find<ui::PrzyciskZIkona>(host("Usuń"), 1, editor)), "");
  EXPECT_NE(driver.row(browser(), 1), "");
  driver.key(F(8));  // goes to the dialog, which has no F8
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(ui::Screen::instance().windows().size(), 2u);
}

TEST_F(CommandsTest, OkAfterTheEditorHasGoneStoresNothing) {
  EXPECT_EQ(driver.key(F(2)), "");
  // A phrase is needed here: without one the add dialog would refuse OK before it came to the
  // missing editor.
  EXPECT_EQ(driver.type(dialog_field(1), "Razem"), "");
  EXPECT_EQ(driver.type(dialog_field(2), "Sum"), "");
  editor->destroy();
  ui::Screen::instance().collect();
  host::testing::FaultyFileSystem fs;
  // The store step finds its editor reference empty, skips both calls on it and still closes the
  // dialog.
  EXPECT_EQ(driver.press(button("OK")), "");
  EXPECT_EQ(fs.writes, 0);
  EXPECT_TRUE(ui::Screen::instance().windows().empty());
}

// The engine shows a failed save; the rows show what it holds.
TEST_F(CommandsTest, FailedSaveIsShownAndTheRowsFollowTheEngine) {
  host::testing::FaultyFileSystem fs;
  fs.fail_writes = true;
  EXPECT_EQ(driver.row(browser(), 1), "");
  messages();
  // The dialog closes although the save fails, since the store step gets no result back from
  // ustawTlumaczenie.
  answer_dialog({}, "Sum");
  const std::vector<std::string> shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("failure: Nie udało się zapisać pliku języka \"angielski\"", 0), 0u)
      << shown[0];
  // The engine keeps Sum in memory while the file still says Total.
  EXPECT_EQ(rows().at(0), (std::vector<std::string>{"Razem", "Sum", ""}));
  EXPECT_NE(read_store("angielski.ini").find("Razem=Total"), std::string::npos);
}

}  // namespace
}  // namespace tlumacz::editor::testing
