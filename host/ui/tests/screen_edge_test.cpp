// What both on-screen backends share at their edge and that needs no
// display: the tooltip of a browser row, a label's lines, a button's hint.
// Built into each backend's tests.
#include <gtest/gtest.h>

#include "host/charset.hpp"
#include "host/ui/keys.hpp"
#include "host/ui/screen.hpp"
#include "host/ui/screen_edge.hpp"

namespace tlumacz::ui {
namespace {

TEST(ScreenEdge, CellsShowTheirTextOnOneLine) {
  host::set_host_charset(host::Charset::cp852);
  EXPECT_EQ(cell_text(host::literal("Domyślne\rtłumaczenie")), "Domyślne tłumaczenie");
  EXPECT_EQ(cell_text("a\r\nb\nc\n\rd"), "a b c  d");
  // The stored form's "^" for a carriage return is shown as it is.
  EXPECT_EQ(cell_text("Dwie^linie"), "Dwie^linie");
}

TEST(ScreenEdge, ARowShowsItsTextsWholeOnlyWhereACellIsCut) {
  // Every character is 10 wide; each of the three columns has room for 50.
  const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  const std::vector<int> room{50, 50, 50};
  const struct {
    std::vector<std::string> cells;
    std::string tip;
  } cases[] = {
      {{"kot", "cat", ""}, ""},
      {{"abcde", "vwxyz", "fghij"}, ""},  // exactly filling their cells
      {{"abcdef", "cat", "kot"}, "abcdef\ncat\nkot"},
      {{"kot", "a long one", "kot"}, "kot\na long one\nkot"},
      {{"kot", "", "default"}, "kot\n\ndefault"},  // an empty translation keeps its line
      {{"", "cat", "a^b^c^d"}, "\ncat\na^b^c^d"},
  };
  for (const auto& c : cases) EXPECT_EQ(row_tip(c.cells, room, width), c.tip) << c.cells[0] << "|" << c.cells[1];

  // A column with no room cuts every text but an empty one.
  EXPECT_EQ(row_tip({"a", "", "b"}, {50, -12, 50}, width), "");
  EXPECT_EQ(row_tip({"a", "b"}, {50}, width), "a\nb");
}

// A sized label's text breaks at blanks into the lines it has room for and,
// where it needs more, ends its last line with "…" after a whole word.
TEST(ScreenEdge, ALabelsTextIsFittedToItsLinesAtWordBoundaries) {
  // Every byte is 10 wide ("…", three bytes, 30); a line has room for 100.
  const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  const struct {
    std::string text;
    int lines;
    std::string fitted;
  } cases[] = {
      {"5 fraz", 2, "5 fraz"},
      {"6 fraz, 1 bez", 2, "6 fraz, 1\nbez"},
      {"abcde fghij", 2, "abcde\nfghij"},       // "abcde fghij" is 110: one too wide
      {"abcd efghi", 1, "abcd efghi"},          // exactly filling its line
      {"one two three four five six", 2, "one two\nthree…"},
      {"one two three four", 1, "one two…"},
      {"aaaa bbbb cccccc dd", 2, "aaaa bbbb\ncccccc dd"},
      {"aaaa bbbb cccccccc dd", 2, "aaaa bbbb\nccccccc…"},  // one word, cut as it must be
      {"abcdefghijklmn", 2, "abcdefghij\nklmn"},           // a word wider than a line
      {"a\r\nb\rc", 3, "a\nb\nc"},
      {"żółw kot pies", 1, "żółw…"},  // "ż", "ó" and "ł" are two bytes wide
      {"", 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fit_lines(c.text, 100, c.lines, width), c.fitted) << c.text;
  // No room for a line still shows one.
  EXPECT_EQ(fit_lines("one two", 100, 0, width), "one two");
}

// A button's hint says what it does: its text, or its help topic's, and its
// shortcut key.
TEST(ScreenEdge, AButtonsHintSaysWhatItDoesAndItsKey) {
  host::set_host_charset(host::Charset::cp852);
  OknoModalne* window = class_of<OknoModalne>().new_(Size{300, 100}, "Próba")->create();
  const struct {
    Value help;
    int key;
    std::string hint;
  } cases[] = {
      {Value(1442), key::F(2), "Dodaj tłumaczenie (F2)"},
      {Value(1454), 0, "Zapisz tłumaczenie"},
      {Value(host::literal("Naciśnij jeśli chcesz wydrukować dokument")), key::F(5),
       "Naciśnij jeśli chcesz wydrukować dokument (F5)"},
      {Value(1), key::F(8), "(F8)"},  // a topic without a text of its own
      {Value(), 0, ""},
  };
  for (const auto& c : cases) {
    PrzyciskZIkona* button =
        class_of<PrzyciskZIkona>().new_(*window->drawingArea, std::nullopt, std::nullopt, "Dodaj", 6);
    button->helpLink = c.help;
    button->ustawSkrotKlawiszowy(c.key);
    EXPECT_EQ(button_hint(*button), c.hint);
  }
  Screen::instance().close_all();
}

}  // namespace
}  // namespace tlumacz::ui
