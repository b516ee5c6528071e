// The checks of translations from the command: check's list, JSON and exit
// status, the language's switch of one check, and the faults of what import
// and suggest --apply write, warned of or, with --strict, refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

using json = nlohmann::json;

// The sample store with faults in a second document: a lost "!", a lost
// placeholder, a phrase left as it is; and a sound German language.
class CliCheck : public SampleStoreTest {
 protected:
  CliCheck() {
    write_store("angielski.ini",
                std::string(kSampleLanguageFile) +
                    "[Paragon]\r\nUwaga!=Attention\r\nStrona %d z %d=Page %d\r\nNIP=NIP\r\n"
                    "Kwota=Amount\r\n");
    write_store("niemiecki.ini", "[Faktura]\r\nRazem=Summe\r\n");
  }
  host::testing::TempDir io;
};

TEST_F(CliCheck, ListsEveryFaultAndExitsWithOne) {
  const auto before = snapshot();
  const Outcome run = tlumacz({"check"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "angielski\tParagon\tUwaga!\tAttention\tMissing '!' at the end\n"
            "angielski\tParagon\tStrona %d z %d\tPage %d\tMissing placeholder '%d'\n"
            "angielski\tParagon\tNIP\tNIP\tTranslation equal to the phrase\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(snapshot(), before);

  const Outcome listed = tlumacz({"check", "--json", "-l", "angielski", "-d", "Paragon"});
  EXPECT_EQ(listed.status, 1);
  const json faults = json::parse(listed.out);
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0], json::parse(R"({"language": "angielski", "document": "Paragon",
      "phrase": "Uwaga!", "translation": "Attention", "check": "ending",
      "name": "Missing '!' at the end", "name_polish": "Brak '!' na końcu"})"));
}

// Under a Polish locale the checks have their Polish names, in UTF-8; JSON
// keeps both.
TEST_F(CliCheck, ChecksAreNamedInTheLanguageOfTheMessages) {
  const Outcome run = tlumacz({"check", "-l", "angielski"}, "", {{"LANG", "pl_PL.UTF-8"}});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "angielski\tParagon\tUwaga!\tAttention\tBrak '!' na końcu\n"
            "angielski\tParagon\tStrona %d z %d\tPage %d\tBrak '%d'\n"
            "angielski\tParagon\tNIP\tNIP\tTłumaczenie równe frazie\n");
  EXPECT_EQ(tlumacz({"check", "--json"}, "", {{"LANG", "pl"}}).out, tlumacz({"check", "--json"}).out);
}

TEST_F(CliCheck, NoFaultExitsWithZero) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "-l", "niemiecki"},
        std::vector<std::string>{"check", "-l", "angielski", "-d", "Faktura"},
        std::vector<std::string>{"check", "--json", "-l", "angielski", "-d", "Nowy"}}) {
    const Outcome run = tlumacz(args);
    EXPECT_EQ(run.status, 0) << args.back() << ": " << run.err;
    EXPECT_TRUE(run.out.empty() || run.out == "[]\n") << run.out;
  }
  EXPECT_EQ(tlumacz({"check", "-l", "rosyjski"}).status, 1);  // no language file
}

// The switch is kept beside the store for every user: not in the language
// file, and not as a file that the language listing would count.
TEST_F(CliCheck, EqualToThePhraseSwitchedOffForTheLanguage) {
  const Outcome off = tlumacz({"check", "-l", "angielski", "--equal-to-phrase", "off"});
  EXPECT_EQ(off.status, 1);
  EXPECT_EQ(off.out.find("NIP"), std::string::npos) << off.out;
  EXPECT_EQ(tlumacz({"check", "-l", "angielski"}).out.find("NIP"), std::string::npos);
  EXPECT_TRUE(store_has(".tlumacz/checks.ini"));
  EXPECT_EQ(tlumacz({"languages"}).out, "angielski\nniemiecki\n");
  EXPECT_EQ(read_store("angielski.ini").find("equal"), std::string::npos);

  EXPECT_NE(tlumacz({"check", "-l", "angielski", "--equal-to-phrase", "on"}).out.find("NIP"),
            std::string::npos);
  EXPECT_EQ(tlumacz({"check", "--equal-to-phrase", "off"}).status, 2);  // per language only
}

TEST_F(CliCheck, StatusCountsTheFaultyTranslations) {
  const json status = json::parse(tlumacz({"status", "--json", "-l", "angielski"}).out);
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[0]["checks"], 0);
  EXPECT_EQ(status[1]["document"], "Paragon");
  EXPECT_EQ(status[1]["checks"], 3);
}

TEST_F(CliCheck, ImportWarnsOfFaultsOrRefusesThemStrictly) {
  const std::string po = io.file("faults.po");
  host::testing::write_native(
      po, std::string(kPoHeader) +
              "msgctxt \"Faktura\"\nmsgid \"Do zapłaty:\"\nmsgstr \"Amount due\"\n\n"
              "msgctxt \"Faktura\"\nmsgid \"Nabywca\"\nmsgstr \"Customer\"\n");
  const auto before = snapshot();
  const Outcome strict = tlumacz({"import", "--strict", "-l", "angielski", po});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("import: 1 fault in the translations to write; nothing was "
                            "written (--strict):\n  import: warning: Faktura: \"Do zapłaty:\" "
                            "-> \"Amount due\": Missing ':' at the end\n"),
            std::string::npos)
      << strict.err;
  EXPECT_EQ(snapshot(), before);

  const Outcome run = tlumacz({"import", "-l", "angielski", po});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "tlumacz: import: warning: Faktura: \"Do zapłaty:\" -> \"Amount due\": Missing ':' "
            "at the end\n"
            "tlumacz: import into angielski: 1 set, 1 changed, 0 unchanged, 0 skipped as fuzzy, "
            "0 skipped as untranslated\n");
}

TEST_F(CliCheck, SuggestApplyWarnsOfFaultsOrRefusesThemStrictly) {
  // "Kwota" of Paragon is offered to "Kwota:" of Korekta as "Amount:" (sound)
  // and the faulty "Attention" of Paragon to "Uwaga!".
  write_store("Struktura.ini", "[Korekta]\r\nUwaga!=?\r\nKwota:=?\r\n");
  const auto before = snapshot();
  const Outcome strict = tlumacz({"suggest", "--apply", "--strict", "-l", "angielski"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("suggest: 1 fault in the translations to write"), std::string::npos)
      << strict.err;
  EXPECT_EQ(snapshot(), before);

  const Outcome run = tlumacz({"suggest", "--apply", "-l", "angielski"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("Kwota"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tlumacz: suggest: warning: Korekta: \"Uwaga!\" -> \"Attention\": "
                         "Missing '!' at the end\n"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace tlumacz::cli::testing
