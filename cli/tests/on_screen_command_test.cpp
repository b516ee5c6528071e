// The command's windows on a virtual X server, worked as a person works
// them: keys and typing sent by xdotool to the real windows of the built
// command, the outcome read from its output and from the store file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/charset.hpp"
#include "host/testing/testing.hpp"
#include "host/ui/fltk/tests/x_session.hpp"

namespace tlumacz::cli::testing {
namespace {

using ui::fltk::testing::XSession;
namespace fs = std::filesystem;

class OnScreenCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    XSession& x = XSession::get();
    if (!x.ready()) GTEST_SKIP() << "no X server could be started: " << x.why_not();
    if (!XSession::has("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
    fs::copy(fs::path(TLUMACZ_EXAMPLES_DIR) / "store", core_.path(), fs::copy_options::recursive);
    fs::create_directories(state_.path() + "/tlumacz");
    // Under LeakSanitizer: the font library keeps its caches for the life of
    // the process; that is not a leak of the command's.
    std::ofstream(state_.path() + "/lsan.supp") << "leak:libfontconfig.so\n";
  }

  XSession::Program start(std::vector<std::string> args) {
    args.insert(args.begin(), {TLUMACZ_COMMAND, "--dir", core_.path()});
    return XSession::Program(args, {"XDG_STATE_HOME=" + state_.path(),
                                    "LSAN_OPTIONS=suppressions=" + state_.path() + "/lsan.supp"});
  }
  // xdotool with a bound, so that a window that never comes fails the test.
  static int xdotool(const std::string& args) { return XSession::run("timeout 30 xdotool " + args); }
  static unsigned long window_named(const std::string& pattern) {
    std::string id;
    if (XSession::run("timeout 30 xdotool search --sync --name '" + pattern + "' | head -n 1", &id) != 0) {
      return 0;
    }
    return std::stoul(id.empty() ? "0" : id);
  }
  std::string store_file(const std::string& name) const {
    std::ifstream in(core_.path() + "/Tlumaczenie/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  host::testing::TempDir core_;
  host::testing::TempDir state_;
};

TEST_F(OnScreenCommand, ChooseLanguageAnsweredWithF5PrintsThePreselectedLanguage) {
  const struct {
    const char* last_choice;  // kept in the state file by an earlier run
    const char* printed;
  } cases[] = {{nullptr, "polski\n"}, {"niemiecki", "niemiecki\n"}};
  for (const auto& c : cases) {
    if (c.last_choice) {
      std::ofstream(state_.path() + "/tlumacz/state.ini")
          << "[public-variables]\nDrukarkaJezykWydruku=" << c.last_choice << "\n";
    }
    XSession::Program command = start({"choose-language"});
    const unsigned long dialog = window_named("^Drukowanie$");
    ASSERT_NE(dialog, 0u);
    XSession::screenshot(dialog, "choose_language");
    ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(dialog) + " key F5"), 0);
    std::string out;
    EXPECT_EQ(command.wait(out), 0);
    EXPECT_EQ(out, c.printed);
  }
}

TEST_F(OnScreenCommand, EditorAddsATranslationWithF2TypingAndOkOrEnter) {
  const struct {
    const char* translation;
    const char* phrase;  // UTF-8
    const char* confirm;
  } cases[] = {
      {"Discount", "Zniżka", "Tab Tab Return"},  // Tab to the translation field, to OK, Enter
      {"Rebate", "Rabat", "Return"},             // Enter in the phrase field is OK
  };
  XSession::Program editor = start({"editor", "--language", "angielski"});
  const unsigned long window = window_named("na j.*zyk angielski$");
  ASSERT_NE(window, 0u);
  XSession::screenshot(window, "editor");
  for (const auto& c : cases) {
    ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(window) + " key F2"), 0);
    // The add dialog opens with the focus in the translation field.
    const unsigned long dialog = window_named("^T.*umaczenie$");
    ASSERT_NE(dialog, 0u);
    const std::string to_dialog = "windowfocus --sync " + std::to_string(dialog);
    ASSERT_EQ(xdotool(to_dialog + " type --delay 30 '" + c.translation + "'"), 0);
    ASSERT_EQ(xdotool(to_dialog + " key shift+Tab"), 0);
    ASSERT_EQ(xdotool(to_dialog + " type --delay 30 '" + c.phrase + "'"), 0);
    XSession::screenshot(dialog, "editor_add_dialog");
    ASSERT_EQ(xdotool(to_dialog + " key --delay 50 " + c.confirm), 0);

    // The store file has it once the OK button has stored it.
    const std::string line = host::literal(c.phrase) + "=" + c.translation;
    bool stored = false;
    for (int i = 0; i < 300 && !stored; ++i) {
      stored = store_file("angielski.ini").find(line) != std::string::npos;
      if (!stored) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(stored) << c.confirm << "\n" << store_file("angielski.ini");
  }
  XSession::screenshot(window, "editor_after_add");
  editor.kill();
}

TEST_F(OnScreenCommand, EditorKeepsItsMinimumSize) {
  XSession::Program editor = start({"editor"});
  const unsigned long window = window_named("na j.*zyk angielski$");
  ASSERT_NE(window, 0u);
  ASSERT_EQ(xdotool("windowsize " + std::to_string(window) + " 200 100"), 0);
  // The window comes back to the smallest size that keeps the pickers, the
  // buttons with the status line and one row.
  std::string geometry;
  for (int i = 0; i < 100; ++i) {
    XSession::run("timeout 30 xdotool getwindowgeometry --shell " + std::to_string(window), &geometry);
    if (geometry.find("WIDTH=570\n") != std::string::npos &&
        geometry.find("HEIGHT=241\n") != std::string::npos) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(geometry.find("WIDTH=570\n"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=241\n"), std::string::npos) << geometry;
  XSession::screenshot(window, "editor_minimum");
  editor.kill();
}

// Korekta, met in a printout, lacks what Faktura translates; Ctrl+Space in
// the F4 dialog takes Faktura's translation, which the status line shows.
TEST_F(OnScreenCommand, EditorTakesTheSuggestionWithCtrlSpace) {
  std::ofstream(core_.path() + "/Tlumaczenie/Struktura.ini", std::ios::binary)
      << "[Korekta]\r\nRazem=?\r\n";
  XSession::Program editor = start({"editor", "--language", "angielski", "--document", "Korekta"});
  const unsigned long window = window_named("Korekta.*na j.*zyk angielski$");
  ASSERT_NE(window, 0u);
  XSession::screenshot(window, "editor_suggestion");
  ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(window) + " key F4"), 0);
  const unsigned long dialog = window_named("^T.*umaczenie$");
  ASSERT_NE(dialog, 0u);
  const std::string to_dialog = "windowfocus --sync " + std::to_string(dialog);
  ASSERT_EQ(xdotool(to_dialog + " key --delay 50 ctrl+space"), 0);
  XSession::screenshot(dialog, "editor_suggestion_taken");
  ASSERT_EQ(xdotool(to_dialog + " key --delay 50 Return"), 0);

  bool stored = false;
  for (int i = 0; i < 300 && !stored; ++i) {
    stored = store_file("angielski.ini").find("[Korekta]\r\nRazem=Total\r\n") != std::string::npos;
    if (!stored) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(stored) << store_file("angielski.ini");
  editor.kill();
}

// Waits until the language file holds the text; false when it never does.
bool eventually_holds(const std::function<std::string()>& file, const std::string& text) {
  for (int i = 0; i < 300; ++i) {
    if (file().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The change dialog opens with the translation selected, so what is typed
// replaces it; type-ahead in the rows takes a space like any character, so
// "Nr f" lands on "Nr faktury", whose dialog F4 then opens.
TEST_F(OnScreenCommand, EditorTypingReplacesTheTranslationAndTypeAheadTakesSpaces) {
  XSession::Program editor = start({"editor", "--language", "angielski"});
  const unsigned long window = window_named("na j.*zyk angielski$");
  ASSERT_NE(window, 0u);
  const auto language_file = [this] { return store_file("angielski.ini"); };
  const struct {
    const char* keys;  // typed into the rows first ("" for none)
    const char* line;  // what the store then holds
  } cases[] = {
      {"", "Faktura VAT=Invoice\r\n"},
      {"Nr f", "Nr faktury=Invoice\r\n"},
  };
  for (const auto& c : cases) {
    const std::string to_window = "windowfocus --sync " + std::to_string(window);
    if (*c.keys) {
      ASSERT_EQ(xdotool(to_window + " type --delay 30 '" + c.keys + "'"), 0);
    }
    ASSERT_EQ(xdotool(to_window + " key F4"), 0);
    const unsigned long dialog = window_named("^T.*umaczenie$");
    ASSERT_NE(dialog, 0u);
    const std::string to_dialog = "windowfocus --sync " + std::to_string(dialog);
    ASSERT_EQ(xdotool(to_dialog + " type --delay 30 'Invoice'"), 0);
    XSession::screenshot(dialog, "editor_typed_over");
    ASSERT_EQ(xdotool(to_dialog + " key --delay 50 Return"), 0);
    EXPECT_TRUE(eventually_holds(language_file, c.line)) << c.line << "\n" << language_file();
  }
  editor.kill();
}

}  // namespace
}  // namespace tlumacz::cli::testing
