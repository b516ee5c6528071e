// The printout language through the command: the window command
// "choose-language" scripted through the built command, the last choice kept
// in the state file between runs, and `print --ask-language` in process, its
// dialog answered on the headless backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/app.hpp"
#include "cli/tests/command_fixture.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/records.hpp"
#include "host/ui/headless.hpp"

namespace tlumacz::cli::testing {
namespace {

using Json = nlohmann::json;

// Drives the language dialog from outside and from inside the process. The first fixture feeds
// JSON steps to the built command and reads back one JSON answer per output line; the second calls
// run directly while a Driver presses the buttons. Both point XDG_STATE_HOME at a temporary
// directory owned by the fixture, so a choice passes from run to run within a test but not between
// tests. The runs inside a test therefore depend on their order. In process, the registries and
// the public variable outlive a run and have to be reset by hand.
class PrintoutLanguageTest : public SampleStoreTest {
 protected:
  PrintoutLanguageTest() { write_store("polski.ini", ""); }

  // tlumacz ui --script - choose-language with the steps; the answers, one per line.
  std::vector<Json> choose(const std::vector<std::string>& steps, int expected_status) {
    std::string script;
    for (const std::string& step : steps) script += step + "\n";
    const Outcome outcome =
        run_command({"ui", "--script", "-", "choose-language"}, script,
                    {{"TLUMACZ_DIR", core.path()}, {"XDG_STATE_HOME", state.path()}});
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The answers come
    // back even after a wrong status, so callers check their number before they index them.
    EXPECT_EQ(outcome.status, expected_status) << outcome.err;
    std::vector<Json> answers;
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
    return answers;
  }
  // The drop-down list of the dialog in an answer.
  static Json list(const Json& answer) {
    // Call this only on an answer that still shows the dialog: operator[] on a const Json needs
    // the key and the index to be there, and a closed dialog leaves "windows" empty.
    for (const Json& control : answer["windows"][0]["controls"]) {
      if (control["kind"] == "PoleZwijane") return control;
    }
    // Becomes a JSON null. A caller's ["items"] on it gives null again, so the comparison fails
    // instead of throwing.
    return nullptr;
  }

  host::testing::TempDir state;
};

TEST_F(PrintoutLanguageTest, F5PrintsInThePreselectedLanguageAndTheChoiceIsKept) {
  std::vector<Json> run = choose({R"({"do": "snapshot"})", R"({"do": "key", "key": "F5"})"}, 0);
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0]["windows"][0]["title"], "Drukowanie");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(list(run[0])["items"], (Json{"polski", "angielski", "polski"}));
  EXPECT_EQ(list(run[0])["content"], "polski");
  EXPECT_TRUE(run[1]["windows"].empty());
  EXPECT_EQ(run[1]["result"], (Json{{"language", "polski"}}));
  EXPECT_EQ(run[1]["variables"]["DrukarkaJezykWydruku"], "polski");

  run = choose({R"({"do": "pick", "target": {"kind": "PoleZwijane"}, "value": "angielski"})",
                R"({"do": "press", "target": {"caption": "Drukuj"}})"},
               0);
  ASSERT_EQ(run.size(), 2u);
  // Drukuj commits the pick, and this is the choice that the next two runs find in the state
  // directory.
  EXPECT_EQ(run[1]["result"], (Json{{"language", "angielski"}}));

  // The next run preselects the last choice; "Anuluj" keeps it.
  run = choose({R"({"do": "snapshot"})",
                R"({"do": "pick", "target": {"kind": "PoleZwijane"}, "value": "polski"})",
                R"({"do": "press", "target": {"caption": "Anuluj"}})"},
               1);
  ASSERT_EQ(run.size(), 3u);
  EXPECT_EQ(list(run[0])["content"], "angielski");
  // "polski" was picked before Anuluj, yet there is no result and the variable still holds the
  // earlier choice: a pick counts only once it is confirmed.
  EXPECT_TRUE(run[2]["result"].is_null());
  EXPECT_EQ(run[2]["variables"]["DrukarkaJezykWydruku"], "angielski");
  run = choose({R"({"do": "snapshot"})"}, 1);  // the script's end closes the dialog
  // One step gives two answers, since closing the dialog at the end of the script is answered too.
  // The runs above closed it by a step of their own, so there the numbers match.
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(list(run[0])["content"], "angielski");
}

TEST_F(PrintoutLanguageTest, EnterPrintsAndEscapeCancelsFromTheList) {
  const std::string focus_list = R"({"do": "pick", "target": {"kind": "PoleZwijane"}, "value": "angielski"})";
  std::vector<Json> run = choose({focus_list, R"({"do": "key", "key": "Enter"})"}, 0);
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[1]["result"], (Json{{"language", "angielski"}}));
  // Same pick as before, but Escape drops it: status 1 and a null result, as with Anuluj.
  run = choose({focus_list, R"({"do": "key", "key": "Escape"})"}, 1);
  ASSERT_EQ(run.size(), 2u);
  EXPECT_TRUE(run[1]["windows"].empty());
  EXPECT_TRUE(run[1]["result"].is_null());
}

TEST_F(PrintoutLanguageTest, WithoutAWindowBackendTheCommandsPrintNothing) {
  const Environment headless = {{"DISPLAY", ""}, {"XDG_STATE_HOME", state.path()}};
  // The element type is spelled out because a range-for over a braced list cannot deduce it from
  // bare nested braces.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"choose-language"},
        std::vector<std::string>{"print", "--ask-language", "-d", "Faktura"}}) {
    std::vector<std::string> full = {"--dir", core.path()};
    full.insert(full.end(), args.begin(), args.end());
    // "Razem" has a translation in the sample store, so empty output shows that the text is
    // neither translated nor passed through as it came.
    const Outcome outcome = run_command(full, "Razem\n", headless);
    EXPECT_EQ(outcome.status, 1) << args[0];
    EXPECT_EQ(outcome.out, "") << args[0];
  }
  // Giving the language and asking for it exclude each other, and giving neither is refused as
  // well. Both are usage errors with status 2, apart from the 1 of a dialog that could not be
  // shown or was cancelled.
  const Outcome both = tlumacz({"print", "--ask-language", "-l", "angielski", "-d", "Faktura"});
  EXPECT_EQ(both.status, 2);
  const Outcome neither = tlumacz({"print", "-d", "Faktura"});
  EXPECT_EQ(neither.status, 2);
  EXPECT_NE(neither.err.find("--ask-language"), std::string::npos) << neither.err;
}

// tlumacz print --ask-language run in this process, with the dialog answered
// by a person on the headless backend.
class PrintAskingLanguageTest : public SampleStoreTest {
 protected:
  PrintAskingLanguageTest() {
    // The variable is changed for the whole test process, so the old value is kept for the
    // destructor to put back.
    if (const char* old = std::getenv("XDG_STATE_HOME")) saved_state_home_ = old;
    ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    host::ClassRegistry::process().reset_for_testing();
    host::Tables::process().reset_for_testing();
    host::set_public_variable("DrukarkaJezykWydruku", host::Value());
    // One line with a translation and one without, so each printout shows both outcomes: "Razem:"
    // becomes "Total:", while "Uwagi" stays.
    host::testing::write_native(core.file("faktura.txt"), "Razem:\nUwagi\n");
  }
  // The body runs before the members are destroyed, so the environment stops naming the temporary
  // directory before that directory goes.
  ~PrintAskingLanguageTest() override {
    host::ClassRegistry::process().reset_for_testing();
    host::Tables::process().reset_for_testing();
    host::set_public_variable("DrukarkaJezykWydruku", host::Value());
    if (saved_state_home_) {
      ::setenv("XDG_STATE_HOME", saved_state_home_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }

  // Runs the command, the person choosing pick (when given) and pressing
  // caption in the dialog; its exit status and standard output.
  std::pair<int, std::string> print(const char* pick, const char* caption,
                                    std::string* preselected = nullptr) {
    ui::Driver driver;
    // Queued before run is called, because run does not return until the dialog has been answered.
    driver.later([=](ui::Driver& d) {
      auto* list = d.find<ui::PoleZwijane>();
      // Read before the pick, which would overwrite the preselected entry.
      if (preselected) *preselected = list->pobierzZawartosc();
      if (pick) d.pick(*list, pick);
      d.press(*d.find<ui::PrzyciskZIkona>(caption));
    });
    const std::string dir = core.path(), file = core.file("faktura.txt");
    std::vector<std::string> words = {"tlumacz", "--dir", dir, "print", "--ask-language",
                                      "-d", "Faktura", file};
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay unchanged and alive until run
    // returns.
    for (std::string& word : words) argv.push_back(word.data());
    ::testing::internal::CaptureStdout();
    const int status = run(static_cast<int>(argv.size()), argv.data());
    return {status, ::testing::internal::GetCapturedStdout()};
  }

  host::testing::TempDir state;
  // Empty when the variable was not set at all, which the destructor restores by unsetting it
  // rather than by setting an empty value.
  std::optional<std::string> saved_state_home_;
};

TEST_F(PrintAskingLanguageTest, PrintsInTheChosenLanguageAndPolskiUntranslated) {
  // The order of the cases matters, since each preselection is what the cases before it left. Case
  // 1 stores angielski, case 2 prints with it untouched, case 3 picks polski but cancels, so case
  // 4 still starts from angielski.
  const struct {
    const char* pick;
    const char* button;
    int status;
    std::string out, preselected;
  } cases[] = {
      {"angielski", "Drukuj", 0, "Total:\nUwagi\n", "polski"},
      {nullptr, "Drukuj", 0, "Total:\nUwagi\n", "angielski"},  // kept from the last run
      {"polski", "Anuluj", 1, "", "angielski"},
      {"polski", "Drukuj", 0, "Razem:\nUwagi\n", "angielski"},
  };
  for (const auto& c : cases) {
    std::string preselected;
    const auto [status, out] = print(c.pick, c.button, &preselected);
    EXPECT_EQ(status, c.status) << c.button << " " << (c.pick ? c.pick : "");
    EXPECT_EQ(out, c.out) << c.button << " " << (c.pick ? c.pick : "");
    EXPECT_EQ(preselected, c.preselected) << c.button << " " << (c.pick ? c.pick : "");
    // Each run of the command is a fresh host process.
    host::ClassRegistry::process().reset_for_testing();
    // With the variable cleared too, the angielski that case 2 finds preselected has to come from
    // the state directory and not from memory.
    host::set_public_variable("DrukarkaJezykWydruku", host::Value());
  }
}

}  // namespace
}  // namespace tlumacz::cli::testing
