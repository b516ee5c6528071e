// The new-language window: its field, the five operations and what OK stores.
#include <gtest/gtest.h>

#include "pickers/edycja_jezyka.hpp"
#include "pickers/tests/pickers_fixture.hpp"

namespace tlumacz::pickers {
namespace {

using Names = std::vector<std::string>;
using testing::literal;
using ui::ShownMessage;

// Starts every test with two languages, so record 2 is niemiecki and a new entry becomes record 3.
class EdycjaJezykaTest : public testing::PickersTest {
 protected:
  EdycjaJezykaTest() { set_records("JEZYK", {"angielski", "niemiecki"}); }

  // The window over record (0: a new one) of the language table, with
  // record current when it is not 0.
  EdycjaJezyka* open(int record) {
    host::Tables& tables = host::Tables::process();
    tables.select("JEZYK");
    // A new entry has no record to go to; for an existing one the window reads and writes the
    // current record, so it must be chosen before the window opens.
    if (record != 0) tables.go_to(static_cast<std::size_t>(record));
    return EDYCJAJEZYKA().new_(literal("Nowy język"), Value(tables.number_of("JEZYK")), Value(record),
                               nullptr);
  }
  ui::PoleTekstowe& field(EdycjaJezyka& window) {
    return *driver.find<ui::PoleTekstowe>({}, 1, &window);
  }
  // Presses OK and hands back the driver's answer, which the tests require to be empty. The window
  // may be destroyed by then.
  std::string confirm(EdycjaJezyka& window) {
    return driver.press(*driver.find("PrzyciskZIkona", "OK", 1, &window));
  }
};

TEST_F(EdycjaJezykaTest, OneRequiredFieldBesideItsLabel) {
  EdycjaJezyka& window = *open(0);
  EXPECT_EQ(window.class_name(), "EdycjaJezyka");
  EXPECT_EQ(window.Rozmiar, (ui::Size{260, 100}));
  EXPECT_EQ(window.Poruszanie, Value(false));
  auto* label = driver.find<ui::Napis>({}, 1, &window);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->caption(), literal("Język"));
  EXPECT_EQ(label->position(), (ui::Point{10, 40}));
  EXPECT_EQ(label->parent(), nullptr);
  ui::PoleTekstowe& text = field(window);
  EXPECT_EQ(text.position(), (ui::Point{100, 40}));
  EXPECT_EQ(text.size(), (ui::Size{150, 20}));
  EXPECT_EQ(text.parent(), nullptr);
  EXPECT_TRUE(text.required());
  EXPECT_EQ(text.help, Value(1441));
  // Compares the whole list, so it also proves that the window registers no second field and
  // leaves the label out.
  EXPECT_EQ(window.Pole, std::vector<ui::Control*>{&text});
}

TEST_F(EdycjaJezykaTest, FieldStartsEmptyForANewRecordAndWithTheRecordsNameOtherwise) {
  EXPECT_EQ(field(*open(0)).pobierzDana(), "");
  EXPECT_EQ(field(*open(2)).pobierzDana(), "niemiecki");
}

TEST_F(EdycjaJezykaTest, SaZmianyComparesExactly) {
  // Record 2 holds niemiecki, so a trailing space, a capital letter or an emptied field each count
  // as a change.
  const struct {
    const char* value;
    bool changed;
  } cases[] = {{"niemiecki", false}, {"niemiecki ", true}, {"Niemiecki", true}, {"", true}};
  EdycjaJezyka& window = *open(2);
  for (const auto& c : cases) {
    field(window).ustawDana(c.value);
    // JEZYKS has no field JEZYK, so without reselecting its own table SaZmiany would compare with
    // the wrong record, and the unchanged first case would fail.
    host::Tables::process().select("JEZYKS");  // the operation makes WorkSpace current
    EXPECT_EQ(window.SaZmiany(), c.changed) << '"' << c.value << '"';
  }
}

TEST_F(EdycjaJezykaTest, BlankNameIsReportedOnFieldOneAndTheWindowStays) {
  EdycjaJezyka& window = *open(0);
  // The field itself accepts blanks; the refusal comes from PolaWypelnione once OK is pressed.
  ASSERT_EQ(driver.type(field(window), " \t "), "");
  ASSERT_EQ(confirm(window), "");
  const std::vector<ShownMessage> shown = driver.take_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, ShownMessage::Kind::kFailure);
  EXPECT_EQ(shown[0].text, literal("Pole języka nie zostało wypełnione"));
  EXPECT_FALSE(window.destroyed());
  EXPECT_EQ(window.focus(), &field(window));
  // The record for a new entry is appended after the check passes, so a refused name leaves no
  // empty third record.
  EXPECT_EQ(records("JEZYK"), (Names{"angielski", "niemiecki"}));
}

TEST_F(EdycjaJezykaTest, OkStoresTheNameInTheRecordAndCreatesTheLanguageFile) {
  const struct {
    int record;
    const char* typed;
    Names records;
    // Case one appends a third record and case two overwrites the second. The record keeps the
    // typed spaces while the file name is trimmed.
    const char* file;
  } cases[] = {
      {0, "  czeski ", {"angielski", "niemiecki", "  czeski "}, "czeski.ini"},
      {2, "duński", {"angielski", "duński"}, "duński.ini"},
  };
  for (const auto& c : cases) {
    // Undoes what the previous case did to the table. Files in the store remain, which is harmless
    // because each case expects a different name.
    set_records("JEZYK", {"angielski", "niemiecki"});
    EdycjaJezyka& window = *open(c.record);
    // Turns false once the window is destroyed, which lets the end of the loop check for closing
    // without touching the dead window.
    const ui::Ref<EdycjaJezyka> alive(&window);
    // The typed text and the expected names both pass through literal, so they are compared in the
    // same encoding.
    const std::string typed = literal(c.typed);
    ASSERT_EQ(driver.type(field(window), typed), "");
    ASSERT_EQ(confirm(window), "");
    Names expected;
    for (const std::string& name : c.records) expected.push_back(literal(name));
    EXPECT_EQ(records("JEZYK"), expected) << c.typed;
    EXPECT_TRUE(store_has(c.file)) << c.file;
    EXPECT_FALSE(alive);
  }
}

TEST_F(EdycjaJezykaTest, LockedRecordIsNotWrittenButTheFileIsCreated) {
  EdycjaJezyka& window = *open(2);
  // Index 1 is record 2, the one being edited. The lock makes RecLock fail, so ZapiszZmiany skips
  // set_field but still reaches addLanguage.
  host::Tables::process().current()->records[1].locked = true;
  ASSERT_EQ(driver.type(field(window), "czeski"), "");
  ASSERT_EQ(confirm(window), "");
  EXPECT_EQ(records("JEZYK"), (Names{"angielski", "niemiecki"}));
  EXPECT_TRUE(store_has("czeski.ini"));
}

TEST_F(EdycjaJezykaTest, RefusedNameIsReportedByTheEngineAfterTheRecordIsWritten) {
  EdycjaJezyka& window = *open(0);
  ASSERT_EQ(driver.type(field(window), "struktura"), "");
  ASSERT_EQ(confirm(window), "");
  const std::vector<ShownMessage> shown = driver.take_messages();
  ASSERT_EQ(shown.size(), 1u);
  // The message spells the name with a capital although it was typed in lower case.
  EXPECT_EQ(shown[0].text, literal("Nie można dodać języka o nazwie \"Struktura\"."));
  // The name stays in the table despite the refusal, because ZapiszZmiany writes the record before
  // it calls the engine and does not take it back.
  EXPECT_EQ(records("JEZYK"), (Names{"angielski", "niemiecki", "struktura"}));
  EXPECT_FALSE(store_has("struktura.ini"));
}

TEST_F(EdycjaJezykaTest, CancelStoresNothing) {
  EdycjaJezyka& window = *open(0);
  ASSERT_EQ(driver.type(field(window), "czeski"), "");
  ASSERT_EQ(driver.press(*driver.find("PrzyciskZIkona", "Anuluj", 1, &window)), "");
  EXPECT_EQ(records("JEZYK"), (Names{"angielski", "niemiecki"}));
  // Cancelling must leave both places untouched, the table and the store, since OK would have
  // changed each of them.
  EXPECT_FALSE(store_has("czeski.ini"));
}

}  // namespace
}  // namespace tlumacz::pickers
