/*
 * Checks TXTTRANSLATE in its C++ and its exported C form: how a label is parted from its suffix,
 * how the switch and the language and document of a call act, and what is recorded for a phrase
 * without a translation. The fixture sets Faktura and angielski before every test, so a call with
 * a text alone uses these, and tests that pass others check that these two are still set
 * afterwards. The last tests let a write throw in the middle of a call.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "api/tests/api_fixture.hpp"
#include "host/testing/testing.hpp"
#include "tlumacz/tlumacz.h"

namespace tlumacz {
namespace {

class TranslateFunctionTest : public testing::ApiTest {
 protected:
  TranslateFunctionTest() {
    TXTDOCUMENT("Faktura");
    TXTLANGUAGE("angielski");
  }
};

TEST_F(TranslateFunctionTest, TrailingColonsAndSpacesAreSplitOffAndPutBack) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // "Razem :: " is looked up as "Razem" and gets " :: " back behind "Total". A leading ! is
  // removed and the rest returned untranslated, hence "Razem:" and not "Total:".
  const Case cases[] = {
      {"Razem", "Total"},
      {"Razem:", "Total:"},
      {"Razem: ", "Total: "},
      {"Razem :: ", "Total :: "},
      {"Data wystawienia:", "Date of issue:"},  // a space inside stays
      {"Razem:\t", "Razem:\t"},                 // a tab ends the text: looked up whole
      {"Razem\r\n", "Razem\r\n"},
      {": ", ": "},                             // all suffix: the empty text is translated
      {"", ""},
      {"!Razem:", "Razem:"},
  };
  for (const Case& c : cases) EXPECT_EQ(TXTTRANSLATE(c.text), Value(c.expected)) << c.text;
}

TEST_F(TranslateFunctionTest, SwitchOffReturnsTheTextAndTouchesNothing) {
  EXPECT_EQ(TXTTRANSLATE("Razem", false, "niemiecki", "Paragon"), Value("Razem"));
  EXPECT_EQ(TXTLANGUAGE(), Value("angielski"));
  EXPECT_EQ(TXTDOCUMENT(), Value("Faktura"));
  EXPECT_EQ(TXTTRANSLATE("Razem", Value()), Value("Total"));  // absent means on
  EXPECT_EQ(TXTTRANSLATE("Razem", true), Value("Total"));
}

TEST_F(TranslateFunctionTest, LanguageAndDocumentOfTheCallApplyToItAlone) {
  // Summe stands in this file alone, so getting it proves that the arguments of the call were
  // used.
  write_store("niemiecki.ini", "[Paragon]\r\nRazem=Summe\r\n");
  EXPECT_EQ(TXTTRANSLATE("Razem:", true, "niemiecki", "Paragon"), Value("Summe:"));
  EXPECT_EQ(TXTLANGUAGE(), Value("angielski"));
  EXPECT_EQ(TXTDOCUMENT(), Value("Faktura"));
  EXPECT_EQ(TXTTRANSLATE("Razem", Value(), "  \t", " "), Value("Total")) << "blank means none";
}

TEST_F(TranslateFunctionTest, WithoutADocumentTheTextComesBackUnchanged) {
  TXTDOCUMENT("");
  TXTBEGIN();
  EXPECT_EQ(TXTTRANSLATE("Brak:", Value(), "niemiecki"), Value("Brak:"));
  EXPECT_EQ(TXTLANGUAGE(), Value("angielski"));
  EXPECT_TRUE(engine().aNotTranslated.empty());
  EXPECT_FALSE(store_has("Struktura.ini"));
}

TEST_F(TranslateFunctionTest, EmptyLanguageUsesTheDefaultFileOfNoLanguage) {
  // The file name is the language name plus .ini, which leaves just .ini for an empty name.
  // Without a language even the unknown "Brak" is not recorded.
  write_store("Bazowe/.ini", "[Faktura]\r\nRazem=Suma\r\n");
  TXTLANGUAGE("");
  EXPECT_EQ(TXTTRANSLATE("Razem:"), Value("Suma:"));
  EXPECT_EQ(TXTTRANSLATE("Brak"), Value("Brak"));
  EXPECT_FALSE(engine().aNotTranslated.is_set());
}

TEST_F(TranslateFunctionTest, MissingLabelIsRecordedWithoutItsSuffix) {
  EXPECT_EQ(TXTTRANSLATE("Brak: "), Value("Brak: "));
  EXPECT_EQ(engine().aNotTranslated.phrases(), std::vector<std::string>{"Brak"});
}

TEST_F(TranslateFunctionTest, FirstArgumentThatIsNotATextComesBack) {
  EXPECT_EQ(TXTTRANSLATE(Value(5)), Value(5));
  EXPECT_EQ(TXTTRANSLATE(Value()), Value());
}

}  // namespace
}  // namespace tlumacz

namespace tlumacz {
namespace {

// A file system whose writes throw, as an allocation failure deep in a save
// would; everything else goes to the real one.
class ThrowingFileSystem : public host::testing::FaultyFileSystem {
 public:
  host::Status write_file(std::string_view, std::string_view, host::WriteOptions) override {
    throw std::runtime_error("injected");
  }
};

TEST_F(TranslateFunctionTest, CallSettingsAreRestoredWhenTheCallThrows) {
  ThrowingFileSystem fs;
  // "Brak" has no translation, so the call goes on to a save, which throws while niemiecki and
  // Paragon are in force.
  EXPECT_THROW(TXTTRANSLATE("Brak", Value(), "niemiecki", "Paragon"), std::runtime_error);
  EXPECT_EQ(TXTLANGUAGE(), Value("angielski"));
  EXPECT_EQ(TXTDOCUMENT(), Value("Faktura"));
}

TEST_F(TranslateFunctionTest, NoExceptionCrossesTheCInterface) {
  ThrowingFileSystem fs;
  // The leading :: picks the C functions, which report the exception as a null pointer or as 0.
  EXPECT_EQ(::TXTTRANSLATE("Brak", TLUMACZ_SWITCH_ON, "niemiecki", "Paragon"), nullptr);
  EXPECT_EQ(::tlumacz_engine_add_language("czeski"), 0);
  // NULL asks for the language without changing it; the caller frees the copy with tlumacz_free.
  char* language = ::TXTLANGUAGE(nullptr);
  ASSERT_NE(language, nullptr);
  EXPECT_STREQ(language, "angielski");
  ::tlumacz_free(language);
}

}  // namespace
}  // namespace tlumacz
