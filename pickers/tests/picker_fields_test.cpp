// The language and dictionary pickers: their settings, the language
// picker's delete command and its new-language command.
#include <gtest/gtest.h>

#include "host/class_registry.hpp"
#include "pickers/edycja_jezyka.hpp"
#include "pickers/picker_fields.hpp"
#include "pickers/table_fillers.hpp"
#include "pickers/tests/pickers_fixture.hpp"

namespace tlumacz::pickers {
namespace {

using Names = std::vector<std::string>;
using testing::literal;
using ui::ShownMessage;

// Drives both picker fields through the headless driver against a temporary store and the
// process's record tables. Each test puts a picker on the fixture's host window, queues the
// answers that a person would give, runs a command or presses a button, and then compares the
// messages, the store's files and the table's records. Some tests set the records by hand, to
// control blanks and order; others install the fillers, so that the table follows the store's
// files.
class PickerFieldsTest : public testing::PickersTest {
 protected:
  PoleJezyka* language_picker() {
    return POLEJEZYKA().new_(*host_window().drawingArea, ui::Point{10, 200.5}, ui::Size{180, 20});
  }
  PoleSlownikaTlumaczenia* dictionary_picker() {
    return POLESLOWNIKATLUMACZENIA().new_(*host_window().drawingArea, ui::Point{10, 170},
                                          ui::Size{180, 20});
  }
};

// The two cases differ in class, table, heading and commands; the remaining settings are expected
// to be the same for both, since one helper sets them.
TEST_F(PickerFieldsTest, BothPickersBrowseTheirTableInOneColumn) {
  struct Case {
    ui::PolePrzegladarki* field;
    std::string_view class_name, table, heading;
    bool commands;
  } cases[] = {
      {language_picker(), "PoleJezyka", "JEZYK", "Język", true},
      {dictionary_picker(), "PoleSlownikaTlumaczenia", "JEZYKS", "Słownik", false},
  };
  for (const Case& c : cases) {
    ui::PolePrzegladarki& field = *c.field;
    EXPECT_EQ(field.class_name(), c.class_name);
    EXPECT_EQ(field.kind(), "PolePrzegladarki");
    EXPECT_EQ(field.Plik, c.table);
    EXPECT_EQ(field.Pola, Names{std::string(c.table)});
    EXPECT_EQ(field.Opis, Names{literal(c.heading)}) << c.class_name;
    EXPECT_EQ(field.Dlugosc, std::vector<double>{20});
    EXPECT_EQ(field.Rekord, host::Array{Value("")});
    EXPECT_EQ(field.PozycjaPowrotu, 1);
    // The commands are callbacks, and their conversion to bool tells whether one was set. The
    // dictionary picker must leave both empty.
    EXPECT_EQ(static_cast<bool>(field.bNowy), c.commands) << c.class_name;
    EXPECT_EQ(static_cast<bool>(field.bUsun), c.commands) << c.class_name;
    // The base field's Init got the arguments unchanged.
    EXPECT_EQ(field.position()->x, 10);
    EXPECT_EQ(field.size(), (ui::Size{180, 20}));
  }
  // The half in 200.5 shows that the position reaches the field without being rounded to a whole
  // number.
  EXPECT_EQ(language_picker()->position()->y, 200.5);
}

TEST_F(PickerFieldsTest, PickersOfOneClassShareOneRegisteredClass) {
  host::ClassRegistry& registry = host::ClassRegistry::process();
  // This check has to precede the first call of POLEJEZYKA, which creates and registers the class.
  EXPECT_FALSE(registry.is_registered("PoleJezyka"));
  auto& first = POLEJEZYKA();
  language_picker();
  language_picker();
  // Addresses are compared, not contents: after two pickers have been made, the class function
  // must still return the very same object.
  EXPECT_EQ(&POLEJEZYKA(), &first);
  EXPECT_TRUE(registry.is_registered("PoleJezyka"));
  dictionary_picker();
  EXPECT_TRUE(registry.is_registered("PoleSlownikaTlumaczenia"));
}

TEST_F(PickerFieldsTest, DeleteAsksWithTheTrimmedNameAndDeletesFileAndRecordOnYes) {
  // The refusal runs first and must leave file and record as they were. Each round writes both
  // anew, so the second does not depend on what the first left behind.
  for (const bool yes : {false, true}) {
    write_store("niemiecki.ini", "[Faktura]\r\nRazem=Summe\r\n");
    set_records("JEZYK", {"angielski", "  niemiecki "});
    PoleJezyka* picker = language_picker();
    // The answer is queued before the command because the question is asked while the command
    // runs.
    driver.answer({yes});
    // set_records makes the first record current, here "angielski", and the deletion reads the
    // current record. The third argument therefore has to name the row to delete, with its blanks
    // as stored.
    EXPECT_EQ(driver.command(*picker, "delete", "  niemiecki "), "");
    const std::vector<ShownMessage> shown = driver.take_messages();
    ASSERT_EQ(shown.size(), 1u) << yes;
    EXPECT_EQ(shown[0].kind, ShownMessage::Kind::kQuestion);
    EXPECT_EQ(shown[0].text,
              literal("Czy jesteś pewien, że chcesz usunąć wybrany język niemiecki?"));
    // The engine trims the untrimmed name it is handed.
    EXPECT_EQ(store_has("niemiecki.ini"), !yes) << yes;
    EXPECT_EQ(records("JEZYK"),
              yes ? Names{"angielski"} : (Names{"angielski", "  niemiecki "}))
        << yes;
  }
}

TEST_F(PickerFieldsTest, UsunInTheListDeletesTheLanguageOfTheRowMovedTo) {
  // With the fillers in place, the list's rows come from the files written next, and a deletion
  // shows up when the list is filled again.
  install_table_fillers();
  for (const char* file : {"angielski.ini", "niemiecki.ini", "polski.ini"}) write_store(file, "");
  PoleJezyka* picker = language_picker();
  // The field's value puts the list on the row "angielski" when it opens, so one press of the down
  // key below reaches "niemiecki".
  picker->ustawDana("angielski");
  ASSERT_EQ(driver.press(*picker), "");
  ui::OknoModalne* list = picker->list_window();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(picker->Przegladarka->cells(),
            (std::vector<std::vector<std::string>>{{"angielski"}, {"niemiecki"}, {"polski"}}));
  ASSERT_EQ(driver.key(ui::key::kDown), "");
  driver.answer({true});
  // The search is limited to the list's window, so that a button with the same caption elsewhere
  // cannot be found instead.
  ASSERT_EQ(driver.press(*driver.find("PrzyciskZIkona", literal("Usuń"), 1, list)), "");
  const std::vector<ShownMessage> shown = driver.take_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, literal("Czy jesteś pewien, że chcesz usunąć wybrany język niemiecki?"));
  EXPECT_FALSE(store_has("niemiecki.ini"));
  EXPECT_TRUE(store_has("angielski.ini"));
  EXPECT_TRUE(store_has("polski.ini"));
  // The list, still open, shows the store as it is now.
  EXPECT_EQ(picker->list_window(), list);
  EXPECT_EQ(picker->Przegladarka->cells(), (std::vector<std::vector<std::string>>{{"angielski"}, {"polski"}}));
}

TEST_F(PickerFieldsTest, DeletedEnglishComesBackWithTheNextFilling) {
  install_table_fillers();
  write_store("angielski.ini", "");
  write_store("polski.ini", "");
  PoleJezyka* picker = language_picker();
  driver.answer({true});
  // The command is run directly, without the list being opened by the test; open_list below then
  // does the next filling.
  ASSERT_EQ(driver.command(*picker, "delete", "angielski"), "");
  EXPECT_FALSE(store_has("angielski.ini"));
  EXPECT_TRUE(store_has("polski.ini"));
  // The list is filled afresh from the store, which always offers "angielski".
  EXPECT_EQ(picker->open_list(), (Names{"angielski", "polski"}));
}

TEST_F(PickerFieldsTest, NewLanguageOpensAnEmptyWindowOnTheLanguageTable) {
  set_records("JEZYK", {"angielski"});
  PoleJezyka* picker = language_picker();
  ASSERT_EQ(driver.command(*picker, "new"), "");
  // The cast gives null if the top window is of another class, so this also checks that the
  // command opened the right kind of window.
  auto* window = dynamic_cast<EdycjaJezyka*>(driver.top());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title(), literal("Nowy język"));
  EXPECT_EQ(window->WorkSpace, Value(host::Tables::process().number_of("JEZYK")));
  // Record 0 stands for a new entry: the window starts empty, and OK appends a record instead of
  // changing "angielski".
  EXPECT_EQ(window->Rekord, Value(0));
  auto* field = driver.find<ui::PoleTekstowe>({}, 1, window);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->pobierzDana(), "");

  // The leading blank separates two rules: the record keeps the text as typed, " czeski", while
  // the store trims the name and creates czeski.ini.
  ASSERT_EQ(driver.type(*field, " czeski"), "");
  ASSERT_EQ(driver.press(*driver.find("PrzyciskZIkona", "OK", 1, window)), "");
  EXPECT_EQ(records("JEZYK"), (Names{"angielski", " czeski"}));
  EXPECT_TRUE(store_has("czeski.ini"));
  // OK must also have closed the edit window, which leaves the host window on top again.
  EXPECT_EQ(driver.top(), &host_window());
}

}  // namespace
}  // namespace tlumacz::pickers
