// The translation commands end to end: print and translate.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

using CliPrint = SampleStoreTest;

// Feeds printouts to print and single texts to translate, and compares the output, the notice on
// standard error and the exit status. print works line by line on the part before the first tab,
// records phrases without a translation in Struktura.ini and names them in the notice. translate
// takes each argument as one text and records only with --record. The head and tail of the notice
// are kept apart so that a test can put its own phrases between them or compare the head alone.
constexpr std::string_view kNoticeHead =
    "Nie odnaleziono tłumaczenia\n"
    "Nie odnaleziono tłumaczenia na język angielski dla następujących fraz: \n";
constexpr std::string_view kNoticeTail =
    "\n\nTłumaczenie możesz dodać w Administracja\\Tłumaczenie\n"
    "tlumacz: add the translations with 'tlumacz set' or 'tlumacz editor'\n";

// The phrases are given as the notice shows them: joined with ", " in the order in which the
// printout first has them.
std::string notice(std::string_view phrases) {
  return std::string(kNoticeHead) + std::string(phrases) + std::string(kNoticeTail);
}

TEST_F(CliPrint, TranslatesEachLineAndReportsTheMissingPhrases) {
  // The last line has no line feed, and the output must not gain one.
  const std::string input =
      "Razem:\t258,30\n"       // translated, the colon put back, the value as it stands
      "Sprzedawca:\n"          // only a default translation
      "!Hurtownia \"Lipa\"\n"  // not to be translated
      "Netto:\t1\tszt.\n"      // missing; everything after the first tab stays
      "Ilość\n"                // Polish letters through CP852
      "Dwie^linie\n"           // "^" in the store is a carriage return in print
      "Brutto\n"
      "\n"
      "Netto";
  const Outcome run = tlumacz({"print", "--language", "angielski", "--document", "Faktura"}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Total:\t258,30\n"
            "Seller:\n"
            "Hurtownia \"Lipa\"\n"
            "Netto:\t1\tszt.\n"
            "Quantity\n"
            "Two\rlines\n"
            "Brutto\n"
            "\n"
            "Netto");
  // Netto occurs twice but is named once, and without its colon. Sprzedawca is not named because a
  // default translation is enough, nor is the line marked with "!".
  EXPECT_EQ(run.err, notice("Netto, Brutto"));
  // The missing phrases are added after the existing one, in the order of the printout, with "?"
  // in place of a translation.
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nUwagi=?\r\nNetto=?\r\nBrutto=?\r\n");
}

TEST_F(CliPrint, FullyTranslatedPrintoutShowsNoNotice) {
  // The "-" in place of a file name stands for standard input.
  const Outcome run = tlumacz({"print", "-l", "angielski", "-d", "Faktura", "-"}, "Razem\n!Hurtownia\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Total\nHurtownia\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliPrint, KeepsCrLfLineEnds) {
  const Outcome run = tlumacz({"print", "-l", "angielski", "-d", "Faktura"}, "Razem:\r\nNabywca\t1\r\n");
  // The carriage return before the line feed belongs to the line end, not to the phrase. For
  // "Razem:\r\n" the text looked up is Razem, and the colon and "\r\n" are put back after Total.
  EXPECT_EQ(run.out, "Total:\r\nBuyer\t1\r\n");
}

// As Notepad saves UTF-8: the mark is skipped, the first line translated.
TEST_F(CliPrint, ByteOrderMarkIsSkipped) {
  // If the mark stayed on the first line, the phrase looked up would be the mark plus Razem, which
  // the store does not have.
  const Outcome run = tlumacz({"print", "-l", "angielski", "-d", "Faktura"}, "\xEF\xBB\xBFRazem\r\nNabywca\r\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Total\r\nBuyer\r\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliPrint, ReadsTheFileNamed) {
  host::testing::write_native(core.file("printout.txt"), "Nabywca:\n");
  const Outcome run = tlumacz({"print", "-l", "angielski", "-d", "Faktura", core.file("printout.txt")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Buyer:\n");
}

// The lock file made a directory: no recording can take the lock.
TEST_F(CliPrint, PrintsButSaysSoAndExitsWith3WhenMissingPhrasesCannotBeRecorded) {
  // Read before the command runs, to show at the end that nothing was recorded.
  const std::string structure = read_store("Struktura.ini");
  std::filesystem::create_directory(store_file("tlumacz.lock"));
  const Outcome run = tlumacz({"print", "-l", "angielski", "-d", "Faktura"}, "Razem:\nBrutto\nNetto\n");
  // A status of its own tells a caller that the printout is complete and only the recording
  // failed.
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.out, "Total:\nBrutto\nNetto\n");
  EXPECT_NE(run.err.find("tlumacz: Nie zapisano brakujących fraz"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tlumacz.lock"), std::string::npos) << run.err;
  // The user still learns which phrases are missing, which matters more here as the store has not
  // kept them.
  EXPECT_NE(run.err.find(notice("Brutto, Netto")), std::string::npos) << run.err;
  EXPECT_EQ(read_store("Struktura.ini"), structure);
}

// The sample invoice against a copy of the sample store, as the README runs it.
TEST(CliSamplePrintout, TranslatesTheSampleInvoice) {
  const std::filesystem::path examples = TLUMACZ_EXAMPLES_DIR;
  if (!std::filesystem::exists(examples / "store/Tlumaczenie") ||
      !std::filesystem::exists(examples / "faktura.txt")) {
    GTEST_SKIP() << "no sample store in " << examples;
  }
  host::testing::TempDir copy;
  // print records missing phrases in the store it is given, so it works on a copy and the sample
  // stays as it is.
  std::filesystem::copy(examples / "store", copy.path(), std::filesystem::copy_options::recursive);
  const Outcome run = run_command({"--dir", copy.path(), "print", "-l", "angielski", "-d", "Faktura",
                               (examples / "faktura.txt").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // "VAT invoice" and its line feed are 12 bytes, so this compares the whole first line.
  EXPECT_EQ(run.out.substr(0, 12), "VAT invoice\n");
  // The payment method is a text of its own after its label, so it is translated too.
  EXPECT_NE(run.out.find("\nPayment method:\nBank transfer\n"), std::string::npos) << run.out;
  // Compares the head alone, so the test does not depend on which phrases the sample store lacks.
  EXPECT_EQ(run.err.substr(0, kNoticeHead.size()), kNoticeHead);
}

using CliTranslate = SampleStoreTest;

// A colon and blanks at the end are taken off for the lookup and put back as they stood, so "Razem
// : " gives "Total : ". The case with "--" ends the options, which lets a text begin with a dash.
TEST_F(CliTranslate, TranslatesEachText) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-l", "angielski", "-d", "Faktura", "Razem:"}, "Total:\n"},
      {{"-l", "angielski", "-d", "Faktura", "Razem : "}, "Total : \n"},
      {{"-l", "angielski", "-d", "Faktura", "Razem", "Nabywca", "Ilość:"},
       "Total\nBuyer\nQuantity:\n"},
      {{"-l", "angielski", "-d", "Faktura", "Sprzedawca"}, "Seller\n"},
      {{"-l", "angielski", "-d", "Faktura", "!Razem"}, "Razem\n"},
      {{"-l", "angielski", "-d", "Faktura", "--no-translate", "Razem"}, "Razem\n"},
      {{"-d", "Faktura", "Razem"}, "Razem\n"},       // no language, no default of ""
      {{"-l", "angielski", "-d", "Faktura", "--", "-Razem"}, "-Razem\n"},
  };
  for (const Case& c : cases) {
    // The cases hold only what follows the command's name.
    std::vector<std::string> args{"translate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = tlumacz(args);
    EXPECT_EQ(run.status, 0) << c.args.back() << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.args.back();
  }
}

TEST_F(CliTranslate, JsonPairsEachTextWithItsTranslation) {
  const Outcome run =
      tlumacz({"translate", "--json", "-l", "angielski", "-d", "Faktura", "Ilość:", "Dwie^linie"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  // In the raw string \r is an escape for the JSON parser, so a real carriage return is expected.
  // The "text" field repeats the argument unchanged, with its "^".
  EXPECT_EQ(json, nlohmann::json::parse(R"([{"text": "Ilość:", "translation": "Quantity:"},
                                            {"text": "Dwie^linie", "translation": "Two\rlines"}])"));
}

TEST_F(CliTranslate, EachArgumentIsOneWholeText) {
  // Texts that a command line parser could take for lists, settings or options, or split at a
  // comma, tab or line feed. None has a translation in the store, so each must come back as it was
  // given.
  const std::vector<std::string> texts{"[Razem]", "[Razem,Uwagi]", "Nr faktury:", "a,b", "a=b",
                                       "a;b", "[", "]", "-Razem", "--json", "a\tb", "a\nb"};
  std::vector<std::string> args{"translate", "--json", "-l", "angielski", "-d", "Faktura", "--"};
  args.insert(args.end(), texts.begin(), texts.end());
  const Outcome run = tlumacz(args);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  // An assertion, not an expectation, because the loop below indexes the array by the number of
  // texts.
  ASSERT_EQ(json.size(), texts.size()) << run.out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(json[i]["text"], texts[i]);
    EXPECT_EQ(json[i]["translation"], texts[i]);
  }
}

TEST_F(CliTranslate, RecordsAMissingPhraseOnlyWhenAskedTo) {
  const std::string structure = read_store("Struktura.ini");
  EXPECT_EQ(tlumacz({"translate", "-l", "angielski", "-d", "Faktura", "Netto:"}).out, "Netto:\n");
  // Without --record a missing phrase leaves the structure file as it was, unlike with print.
  EXPECT_EQ(read_store("Struktura.ini"), structure);
  const Outcome run = tlumacz({"translate", "--record", "-l", "angielski", "-d", "Faktura", "Netto:"});
  EXPECT_EQ(run.out, "Netto:\n");
  // The phrase is recorded without the colon, so that Netto and "Netto:" share one entry.
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nUwagi=?\r\nNetto=?\r\n");
}

}  // namespace
}  // namespace tlumacz::cli::testing
