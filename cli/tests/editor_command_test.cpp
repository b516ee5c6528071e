// The editor through the built command: a script session of `tlumacz ui
// --script - editor`, driven a step at a time as a driver program would,
// with the store file read after each change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_fixture.hpp"

// Holds a conversation in JSON lines with a running `tlumacz ui` child and checks both its answers
// and the store file it changes. Session owns the child: its constructor spawns it, step sends one
// line and blocks until one line comes back, and finish closes the pipes and collects the exit
// status. EditorCommandTest supplies the environment that points the child at the temporary sample
// store. The test of bad options needs no conversation and uses run_command instead.
extern char** environ;

namespace tlumacz::cli::testing {
namespace {

using Json = nlohmann::json;

// The command running with pipes on its standard input and output.
class Session {
 public:
  // Standard error goes to a file and not to a third pipe, because nothing reads it during the
  // session and a full pipe would block the child.
  Session(const std::vector<std::string>& args, const Environment& env, const std::string& err_path) {
    signal(SIGPIPE, SIG_IGN);  // a command that has ended must fail the test, not kill it
    int to_child[2], from_child[2];
    // Returning here leaves the streams null and pid_ at -1, so step answers null and finish
    // returns -1.
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so the ends are closed only after dup2 has
    // copied them to 0 and 1. If the child kept the write end of its own input, it would not see
    // the end of the script.
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) {
      posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<std::string> argv_texts{TLUMACZ_COMMAND};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> env_texts;
    for (char** entry = environ; *entry; ++entry) {
      const std::string name(std::string_view(*entry).substr(0, std::string_view(*entry).find('=')));
      bool replaced = name == "HOME";
      for (const auto& change : env) replaced = replaced || change.first == name;
      if (!replaced) env_texts.emplace_back(*entry);
    }
    // An empty value is passed on as an empty variable here, while run_program takes it as a
    // request to remove the variable.
    for (const auto& [name, value] : env) env_texts.push_back(name + "=" + value);
    // These point into argv_texts and env_texts, which are complete by now; adding to either
    // afterwards could move the strings.
    std::vector<char*> argv, envp;
    for (std::string& t : argv_texts) argv.push_back(t.data());
    for (std::string& t : env_texts) envp.push_back(t.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, TLUMACZ_COMMAND, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. With from_child[1] still open here, reading would not
    // meet end of file when the child exits.
    close(to_child[0]);
    close(from_child[1]);
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
    // The pid is not meaningful after a failed spawn; -1 makes finish skip waitpid.
    if (spawned != 0) pid_ = -1;
  }
  ~Session() { finish(); }

  // Sends one step and returns its answer (null when none came).
  Json step(const std::string& line) {
    if (!in_ || !out_) return nullptr;
    std::fputs((line + "\n").c_str(), in_);
    // A stream on a pipe is buffered, so without the flush the line could stay here while the read
    // below waits for its answer.
    std::fflush(in_);
    std::string answer;
    // c is an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) answer += static_cast<char>(c);
    if (answer.empty()) return nullptr;
    // With exceptions off, malformed text gives a discarded value. It is not an object, so the
    // is_object checks in the tests catch it.
    return Json::parse(answer, nullptr, false);
  }

  // Ends the script and returns the exit status.
  int finish() {
    // Closing the input is what tells the child that the script is over, so it must come before
    // waitpid; otherwise each side would wait for the other.
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    in_ = out_ = nullptr;
    if (pid_ <= 0) return status_;
    int wait_status = 0;
    waitpid(pid_, &wait_status, 0);
    // Marks the child as collected. A second call, such as the one from the destructor, then
    // returns the stored status without waiting again.
    pid_ = 0;
    status_ = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int status_ = -1;
};

class EditorCommandTest : public SampleStoreTest {
 protected:
  Environment environment() const {
    return {{"TLUMACZ_DIR", core.path()}, {"XDG_STATE_HOME", core.file("state")},
            {"HOME", core.file("home")}};
  }
  // Separate from core, so the error output does not land among the files of the core directory.
  host::testing::TempDir io;
};

// The window of that id in the answer.
Json window_of(const Json& answer, int id) {
  // Without a match the result is null, which the caller tests with is_object.
  for (const Json& window : answer["windows"]) {
    if (window["id"] == id) return window;
  }
  return nullptr;
}

TEST_F(EditorCommandTest, ScriptSessionAddsChangesAndDeletes) {
  Session session({"ui", "--script", "-", "editor", "--language", "angielski", "--document",
                   "Faktura"},
                  environment(), io.file("err"));
  const Json opened = session.step(R"({"do": "snapshot"})");
  ASSERT_TRUE(opened.is_object());
  ASSERT_EQ(opened["windows"].size(), 1u);
  const Json editor = opened["windows"][0];
  EXPECT_EQ(editor["class"], "TlumaczenieDokumentu");
  EXPECT_EQ(editor["kind"], "Plan");
  EXPECT_EQ(editor["title"], "Tłumaczenie słownika \"Faktura\" na język angielski");

  struct Step {
    const char* line;
    const char* in_store;      // what the language file holds afterwards
    const char* not_in_store;  // and no longer holds
  };
  const Step steps[] = {
      {R"({"do": "key", "key": "F2"})", nullptr, nullptr},
      {R"({"do": "type", "target": {"kind": "PoleTekstowe", "index": 1}, "text": "Do zapłaty"})",
       nullptr, nullptr},
      {R"({"do": "type", "target": {"kind": "PoleTekstowe", "index": 2}, "text": "Amount due"})",
       nullptr, nullptr},
      {R"({"do": "press", "target": {"caption": "OK"}})", "Do zap\x88" "aty=Amount due\r\n", nullptr},
      // The added phrase is the current row now, so F4 and F8 act on it.
      {R"({"do": "key", "key": "F4"})", nullptr, nullptr},
      {R"({"do": "type", "target": {"kind": "PoleTekstowe", "index": 2}, "text": "Sum total"})",
       nullptr, nullptr},
      {R"({"do": "press", "target": {"caption": "OK"}})", "Do zap\x88" "aty=Sum total\r\n",
       "Do zap\x88" "aty=Amount due"},
      {R"({"do": "key", "key": "F8", "answers": [true]})", "Razem=Total\r\n", "Do zap\x88" "aty="},
  };
  for (const Step& s : steps) {
    const Json answer = session.step(s.line);
    ASSERT_TRUE(answer.is_object()) << s.line;
    EXPECT_EQ(answer["ok"], true) << s.line << "\n" << answer.dump();
    const std::string file = read_store("angielski.ini");
    if (s.in_store) {
      EXPECT_NE(file.find(s.in_store), std::string::npos) << s.line << "\n" << file;
    }
    if (s.not_in_store) {
      EXPECT_EQ(file.find(s.not_in_store), std::string::npos) << s.line << "\n" << file;
    }
  }
  const Json last = session.step(R"({"do": "snapshot"})");
  ASSERT_TRUE(last.is_object());
  const Json shown = window_of(last, editor["id"].get<int>());
  ASSERT_TRUE(shown.is_object());
  bool listed = false;
  for (const Json& c : shown["controls"]) {
    if (c["class"] != "Przegladarka" || !c["parent"].is_null()) continue;
    for (const Json& row : c["rows"]) {
      listed = listed || row == Json{"Razem", "Total", "Sum"};
      EXPECT_NE(row[0], "Do zapłaty");
    }
  }
  EXPECT_TRUE(listed) << last.dump();

  const Json closed =
      session.step(R"({"do": "close", "window": )" + std::to_string(editor["id"].get<int>()) + "}");
  EXPECT_EQ(closed["ok"], true) << closed.dump();
  EXPECT_EQ(closed["windows"].size(), 0u);
  EXPECT_EQ(session.finish(), 0) << host::testing::read_native(io.file("err"));
}

// The captions of the buttons of a window in an answer, in order.
std::vector<std::string> button_captions(const Json& window) {
  std::vector<std::string> captions;
  for (const Json& c : window["controls"]) {
    if (c["kind"] == "PrzyciskZIkona") captions.push_back(c["caption"].get<std::string>());
  }
  return captions;
}

// A click on a picker opens its list, a modal window whose browser and
// buttons a step reaches as any other.
TEST_F(EditorCommandTest, PickerListIsAModalWindowOfItsOwn) {
  Session session({"ui", "--script", "-", "editor"}, environment(), io.file("err"));
  const Json opened = session.step(R"({"do": "press", "target": {"kind": "PoleJezyka"}})");
  ASSERT_TRUE(opened.is_object());
  ASSERT_EQ(opened["ok"], true) << opened.dump();
  ASSERT_EQ(opened["windows"].size(), 2u) << opened.dump();
  const Json list = opened["windows"][1];
  EXPECT_EQ(list["kind"], "OknoModalne");
  EXPECT_EQ(list["title"], "Język");
  EXPECT_EQ(list["focus"], true);
  EXPECT_EQ(button_captions(list), (std::vector<std::string>{"Wybierz", "Nowy", "Usuń", "Anuluj"}));
  // The browser of the list by kind, in the window on top; its row picks.
  const Json picked = session.step(R"({"do": "row", "target": {"kind": "Przegladarka"}, "index": 1})");
  ASSERT_EQ(picked["ok"], true) << picked.dump();
  ASSERT_EQ(picked["windows"].size(), 1u) << picked.dump();
  for (const Json& c : picked["windows"][0]["controls"]) {
    if (c["class"] == "PoleJezyka") {
      EXPECT_EQ(c["value"], "angielski");
    }
  }
  // Escape closes an open list and leaves the value.
  const Json again = session.step(R"({"do": "press", "target": {"kind": "PoleJezyka"}})");
  ASSERT_EQ(again["windows"].size(), 2u) << again.dump();
  const Json closed = session.step(R"({"do": "key", "key": "Escape"})");
  EXPECT_EQ(closed["windows"].size(), 1u) << closed.dump();
}

// The n-th text field of the window on top in an answer.
Json text_field(const Json& answer, int n) {
  for (const Json& c : answer["windows"].back()["controls"]) {
    if (c["kind"] == "PoleTekstowe" && --n == 0) return c;
  }
  return nullptr;
}

TEST_F(EditorCommandTest, AnswerShowsWhereTypingGoesInATextField) {
  Session session({"ui", "--script", "-", "editor", "--language", "angielski"}, environment(), io.file("err"));
  const Json dialog = session.step(R"({"do": "key", "key": "F4"})");
  ASSERT_TRUE(dialog.is_object());
  ASSERT_EQ(dialog["windows"].size(), 2u) << dialog.dump();
  const Json translation = text_field(dialog, 2);
  // The dialog opens on Razem=Total with the translation selected whole.
  ASSERT_EQ(translation["edit_buffer"], "Total") << translation.dump();
  EXPECT_EQ(translation["selection"], (Json{{"start", 0}, {"end", 5}})) << translation.dump();
  // Typing puts the caret after what was typed, counted in characters.
  const Json typed = session.step(
      R"({"do": "type", "target": {"kind": "PoleTekstowe", "index": 2}, "text": "Łączna kwota"})");
  EXPECT_EQ(text_field(typed, 2)["selection"], (Json{{"start", 12}, {"end", 12}})) << typed.dump();
  EXPECT_EQ(text_field(typed, 1)["selection"], (Json{{"start", 0}, {"end", 0}}));
}

// Typing at the caret, as a person does: over the whole selection of a
// dialog just opened it replaces the translation; End, Home and Shift+End
// move the caret and select as on screen.
TEST_F(EditorCommandTest, TypingAtTheCaretReplacesTheSelectedTranslation) {
  Session session({"ui", "--script", "-", "editor", "--language", "angielski"}, environment(), io.file("err"));
  session.step(R"({"do": "key", "key": "F4"})");
  const std::string at_caret = R"({"do": "type", "at": "caret", "target": {"kind": "PoleTekstowe", "index": 2}, "text": ")";
  struct Step {
    std::string line;
    const char* buffer;
    int start, end;
  };
  const Step steps[] = {
      {at_caret + "Sum\"}", "Sum", 3, 3},
      {R"({"do": "key", "key": "Home"})", "Sum", 0, 0},
      {R"({"do": "key", "key": "Right"})", "Sum", 1, 1},
      {R"({"do": "key", "key": "Shift+End"})", "Sum", 1, 3},
      {at_caret + "ame\"}", "Same", 4, 4},
      {R"({"do": "key", "key": "Home"})", "Same", 0, 0},
      {at_caret + "The \"}", "The Same", 4, 4},
      {R"({"do": "key", "key": "End"})", "The Same", 8, 8},
      {at_caret + " total\"}", "The Same total", 14, 14},
  };
  for (const Step& s : steps) {
    const Json answer = session.step(s.line);
    ASSERT_EQ(answer["ok"], true) << s.line << "\n" << answer.dump();
    EXPECT_EQ(text_field(answer, 2)["edit_buffer"], s.buffer) << s.line;
    EXPECT_EQ(text_field(answer, 2)["selection"], (Json{{"start", s.start}, {"end", s.end}})) << s.line;
  }
  EXPECT_EQ(session.step(R"({"do": "type", "at": "end", "target": {"kind": "PoleTekstowe", "index": 2}, "text": "x"})")["error"],
            "\"at\" must be \"caret\"");
  session.step(R"({"do": "key", "key": "Enter"})");
  session.finish();
  EXPECT_NE(read_store("angielski.ini").find("Razem=The Same total\r\n"), std::string::npos);
}

// What a translator sees of the editor in an answer: the phrase of the
// current row, the status line, the top window's title, the find dialog's
// count of matches.
struct Seen {
  std::string phrase;
  std::string status;
  std::string top;
  std::string count;
  int browser = 0;  // the editor browser's id
};

Seen seen(const Json& answer) {
  Seen out;
  for (const Json& window : answer["windows"]) {
    if (window["focus"] == true) out.top = window["title"];
    if (window["title"] == "Szukaj") out.count = window["controls"][2]["caption"];
    if (window["class"] != "TlumaczenieDokumentu") continue;
    int button_frame = 0;
    for (const Json& c : window["controls"]) {
      if (c["kind"] == "RamkaPrzyciskow") button_frame = c["id"];
      if (c["kind"] == "Napis" && c["parent"] == button_frame) out.status = c["caption"];
      if (c["kind"] == "Przegladarka" && c["parent"].is_null()) {
        out.browser = c["id"];
        if (c["current_row"].is_number()) out.phrase = c["rows"][c["current_row"].get<int>() - 1][0];
      }
    }
  }
  return out;
}

bool beeped(const Json& answer) {
  for (const Json& m : answer["messages"]) {
    if (m["kind"] == "beep") return true;
  }
  return false;
}

std::string key(const char* name) { return std::string(R"({"do": "key", "key": ")") + name + "\"}"; }
// Typing into the n-th text field of the window on top.
std::string type(const char* text, int n = 1) {
  return std::string(R"({"do": "type", "target": {"kind": "PoleTekstowe", "index": )") +
         std::to_string(n) + R"(}, "text": ")" + text + "\"}";
}

class EditorWorkTest : public EditorCommandTest {
 protected:
  // A step, with what is expected afterwards ("" where it does not matter).
  struct Step {
    std::string line;  // "{browser}" stands for the editor browser's id
    const char* phrase = "";
    const char* status = "";
    const char* top = "";
    bool beep = false;
    const char* count = "";
  };
  // Runs the steps in one session of the editor on angielski/Faktura.
  void walk(const std::vector<Step>& steps) {
    Session session({"ui", "--script", "-", "editor", "--language", "angielski"}, environment(),
                    io.file("err"));
    const int browser = seen(session.step(R"({"do": "snapshot"})")).browser;
    for (const Step& s : steps) {
      std::string line = s.line;
      if (const auto at = line.find("{browser}"); at != std::string::npos) {
        line.replace(at, 9, std::to_string(browser));
      }
      const Json answer = session.step(line);
      ASSERT_TRUE(answer.is_object()) << line;
      EXPECT_EQ(answer["ok"], true) << line << "\n" << answer.dump();
      const Seen now = seen(answer);
      if (*s.phrase) {
        EXPECT_EQ(now.phrase, s.phrase) << line;
      }
      if (*s.status) {
        EXPECT_EQ(now.status, s.status) << line;
      }
      if (*s.top) {
        EXPECT_EQ(now.top, s.top) << line;
      }
      if (*s.count) {
        EXPECT_EQ(now.count, s.count) << line;
      }
      EXPECT_EQ(beeped(answer), s.beep) << line;
    }
    // Closes what is open, as the person leaving does.
    for (int i = 0; i < 3; ++i) {
      if (session.step(R"({"do": "close"})")["windows"].empty()) break;
    }
    EXPECT_EQ(session.finish(), 0) << host::testing::read_native(io.file("err"));
  }
  static constexpr const char* kEditor = "Tłumaczenie słownika \"Faktura\" na język angielski";
  static constexpr const char* kParagon = "Tłumaczenie słownika \"Paragon\" na język angielski";
};

// The rows of angielski/Faktura in the engine's order: Razem, Nabywca, Ilość,
// Dwie^linie (translated), Sprzedawca, Uwagi (not; a translated phrase
// comes first).
TEST_F(EditorWorkTest, EveryCommandActsOnThePhraseShownSelected) {
  walk({
      {R"({"do": "snapshot"})", "Razem", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne", kEditor},
      // Changing a phrase moves it in the rows; the selection goes with it.
      {key("End"), "Uwagi"},
      {key("Up"), "Sprzedawca"},
      {key("F4"), "", "", "Tłumaczenie"},
      {type("Seller", 2)},
      {key("Enter"), "Sprzedawca", "6 fraz, 1 bez tłumaczenia, 0 tylko domyślne", kEditor},
      // Escape in the dialog stores nothing.
      {key("F4"), "", "", "Tłumaczenie"},
      {type("X", 2)},
      {key("Escape"), "Sprzedawca", "6 fraz, 1 bez tłumaczenia, 0 tylko domyślne", kEditor},
      // Adding, with Enter in the phrase field: the new row is current.
      {key("F2"), "", "", "Tłumaczenie"},
      {type("Notes", 2)},
      {type("Do zapłaty", 1)},
      {key("Enter"), "Do zapłaty", "7 fraz, 1 bez tłumaczenia, 0 tylko domyślne", kEditor},
      // Deleting: Nabywca has no default translation and goes; the row that
      // took its place is current.
      {key("Home"), "Razem"},
      {key("Down"), "Nabywca"},
      {R"({"do": "key", "key": "F8", "answers": [true]})", "Ilość", "6 fraz, 1 bez tłumaczenia, 0 tylko domyślne"},
  });
  const std::string file = read_store("angielski.ini");
  EXPECT_NE(file.find("Sprzedawca=Seller\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("Do zap\x88" "aty=Notes\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("Nabywca="), std::string::npos) << file;
}

// Deleting a phrase that keeps its default translation leaves it selected;
// deleting the last row selects the row before it; a fresh pick of a
// dictionary starts on row 1.
TEST_F(EditorWorkTest, SelectionAfterDeletingAndPicking) {
  write_store("angielski.ini", std::string(kSampleLanguageFile) +
                                   "\r\n[Paragon]\r\nGot\xA2wka=Cash\r\nReszta=Change\r\n");
  const std::string paragon =
      R"({"do": "pick", "target": {"kind": "PoleSlownikaTlumaczenia"}, "value": "Paragon"})";
  walk({
      {R"({"do": "key", "key": "F8", "answers": [true]})", "Razem"},
      {key("End"), "Uwagi"},
      {paragon, "Gotówka", "", kParagon},
      // The picker keeps the focus; type-ahead in the rows goes to the last.
      {R"({"do": "type", "target": {browser}, "text": "r"})", "Reszta"},
      {R"({"do": "key", "key": "F8", "answers": [true]})", "Gotówka", "1 fraza, 0 bez tłumaczenia, 0 tylko domyślne"},
  });
  const std::string file = read_store("angielski.ini");
  EXPECT_EQ(file.find("Razem="), std::string::npos) << file;
  EXPECT_EQ(file.find("Reszta="), std::string::npos) << file;
}

TEST_F(EditorWorkTest, FindAndNextUntranslatedWalkTheRows) {
  walk({
      // The next untranslated phrase, wrapping round.
      {key("Ctrl+Down"), "Sprzedawca", "", kEditor},
      {key("F6"), "Uwagi"},
      {key("Ctrl+Down"), "Sprzedawca"},
      // Find, from the current row on: Polish letters without accents or case.
      {key("Ctrl+F"), "Sprzedawca", "", "Szukaj"},
      {type("ILOSC"), "Ilość", "", "Szukaj", false, "Trafienia: 1"},
      {key("Enter"), "Ilość"},  // the only match, found again
      {type("zzz"), "Ilość", "", "", false, "Trafienia: 0"},
      {key("Enter"), "Ilość", "", "Szukaj", true},
      // "e" in Two^lines, Sprzedawca, Razem, Buyer.
      {type("e"), "Dwie^linie", "", "", false, "Trafienia: 4"},
      {key("F3"), "Sprzedawca"},
      {key("Escape"), "Sprzedawca", "", kEditor},
      {key("F3"), "Razem", "", kEditor},  // the text last searched for, wrapping round
      // Type-ahead in the browser.
      {R"({"do": "type", "target": {browser}, "text": "u"})", "Uwagi"},
      {R"({"do": "type", "target": {browser}, "text": "s"})", "Sprzedawca"},
  });
}

TEST_F(EditorWorkTest, NextUntranslatedBeepsWhenNoneIsLeft) {
  walk({
      {key("Ctrl+Down"), "Sprzedawca"},
      {key("F4")},
      {type("Seller", 2)},
      {key("Enter"), "Sprzedawca", "6 fraz, 1 bez tłumaczenia, 0 tylko domyślne"},
      {key("Ctrl+Down"), "Uwagi"},
      {key("F4")},
      {type("   ", 2)},  // blanks only: still untranslated
      {key("Enter"), "Uwagi", "6 fraz, 1 bez tłumaczenia, 0 tylko domyślne"},
      {key("F4")},
      {type("Notes", 2)},
      {key("Enter"), "Uwagi", "6 fraz, 0 bez tłumaczenia, 0 tylko domyślne"},
      {key("Ctrl+Down"), "Uwagi", "", kEditor, true},
  });
}

// Paragon translates Uwagi, which Faktura lacks, and Sprzedawca, which has
// a default translation in Faktura.
class EditorSuggestionTest : public EditorWorkTest {
 protected:
  EditorSuggestionTest() {
    write_store("angielski.ini", std::string(kSampleLanguageFile) +
                                     "[Paragon]\r\nUwagi=Notes\r\nSprzedawca=Vendor\r\n");
  }
};

TEST_F(EditorSuggestionTest, StatusLineShowsItAndCtrlSpaceTakesIt) {
  walk({
      {key("End"), "Uwagi", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Podpowiedź: Notes (Paragon)"},
      {key("Up"), "Sprzedawca", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},  // its default is printed
      {key("Home"), "Razem", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},
      {key("End"), "Uwagi", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Podpowiedź: Notes (Paragon)"},
      {key("F4"), "", "", "Tłumaczenie"},
      {key("Ctrl+Space"), "", "", "Tłumaczenie"},
      {key("Enter"), "Uwagi", "6 fraz, 0 bez tłumaczenia, 1 tylko domyślne", kEditor},
      // A translated phrase has nothing to suggest.
      {key("F4"), "", "", "Tłumaczenie"},
      {key("Ctrl+Space"), "", "", "Tłumaczenie", true},
      {key("Escape"), "Uwagi", "6 fraz, 0 bez tłumaczenia, 1 tylko domyślne", kEditor},
  });
  const std::string file = read_store("angielski.ini");
  EXPECT_NE(file.find("Dwie^linie=Two^lines\r\nUwagi=Notes\r\n"), std::string::npos) << file;
  EXPECT_FALSE(store_has(".tlumacz/review.ini"));  // an exact suggestion taken is not to review
}

// The translation that Ctrl+Space takes is selected, so typing replaces it.
TEST_F(EditorSuggestionTest, TheTakenSuggestionIsSelected) {
  Session session({"ui", "--script", "-", "editor", "--language", "angielski"}, environment(), io.file("err"));
  session.step(key("End"));
  session.step(key("F4"));
  const Json taken = session.step(key("Ctrl+Space"));
  EXPECT_EQ(text_field(taken, 2)["edit_buffer"], "Notes");
  EXPECT_EQ(text_field(taken, 2)["selection"], (Json{{"start", 0}, {"end", 5}}));
  const Json typed = session.step(
      R"({"do": "type", "at": "caret", "target": {"kind": "PoleTekstowe", "index": 2}, "text": "Remarks"})");
  EXPECT_EQ(text_field(typed, 2)["edit_buffer"], "Remarks");
}

// Ctrl+Enter in the change dialog stores the translation and opens the
// dialog of the next untranslated phrase; after the last it beeps.
TEST_F(EditorWorkTest, CtrlEnterStoresAndGoesOnToTheNextUntranslated) {
  write_store("angielski.ini", std::string(kSampleLanguageFile) + "[Faktura]\r\nZaliczka=\r\n");
  walk({
      {key("Ctrl+Down"), "Zaliczka"},
      {key("F4"), "", "", "Tłumaczenie"},
      {type("Advance", 2)},
      {key("Ctrl+Enter"), "Sprzedawca", "", "Tłumaczenie"},
      {type("Seller", 2)},
      {key("Ctrl+Enter"), "Uwagi", "", "Tłumaczenie"},
      {type("Notes", 2)},
      {key("Ctrl+Enter"), "Uwagi", "", kEditor, true},
  });
  const std::string file = read_store("angielski.ini");
  for (const char* stored : {"Zaliczka=Advance\r\n", "Sprzedawca=Seller\r\n", "Uwagi=Notes\r\n"}) {
    EXPECT_NE(file.find(stored), std::string::npos) << stored << "\n" << file;
  }
}

// The questions asked in an answer.
std::vector<std::string> questions(const Json& answer) {
  std::vector<std::string> out;
  for (const Json& m : answer["messages"]) {
    if (m["kind"] == "question") out.push_back(m["text"]);
  }
  return out;
}

// Ctrl+Z takes back a change, an addition and a deletion, last first, and
// Ctrl+Y does them again; with nothing left either beeps.
TEST_F(EditorWorkTest, UndoAndRedoAChangeAnAdditionAndADeletion) {
  Session session({"ui", "--script", "-", "editor", "--language", "angielski"}, environment(), io.file("err"));
  struct Step {
    std::string line;
    std::vector<const char*> has;
    std::vector<const char*> lacks;
    bool beep = false;
  };
  const char* added = "Do zap\x88" "aty=Notes\r\n";
  const std::vector<Step> steps = {
      {key("F4"), {}, {}},
      {type("Sum", 2), {}, {}},
      {key("Enter"), {"Razem=Sum\r\n"}, {"Razem=Total"}},
      {key("F2"), {}, {}},
      {type("Notes", 2), {}, {}},
      {type("Do zapłaty", 1), {}, {}},
      {key("Enter"), {added}, {}},
      {key("Home"), {}, {}},
      {key("Down"), {}, {}},  // Nabywca
      {R"({"do": "key", "key": "F8", "answers": [true]})", {}, {"Nabywca="}},
      {key("Ctrl+Z"), {"Nabywca=Buyer\r\n", added, "Razem=Sum\r\n"}, {}},
      {key("Ctrl+Z"), {"Nabywca=Buyer\r\n", "Razem=Sum\r\n"}, {"Do zap"}},
      {key("Ctrl+Z"), {"Nabywca=Buyer\r\n", "Razem=Total\r\n"}, {"Do zap"}},
      {key("Ctrl+Z"), {"Razem=Total\r\n"}, {}, true},
      {key("Ctrl+Y"), {"Razem=Sum\r\n", "Nabywca=Buyer\r\n"}, {"Do zap"}},
      {key("Ctrl+Y"), {"Razem=Sum\r\n", added, "Nabywca=Buyer\r\n"}, {}},
      {key("Ctrl+Y"), {"Razem=Sum\r\n", added}, {"Nabywca="}},
      {key("Ctrl+Y"), {}, {}, true},
  };
  for (const Step& s : steps) {
    const Json answer = session.step(s.line);
    ASSERT_EQ(answer["ok"], true) << s.line << "\n" << answer.dump();
    EXPECT_EQ(beeped(answer), s.beep) << s.line;
    const std::string file = read_store("angielski.ini");
    for (const char* text : s.has) EXPECT_NE(file.find(text), std::string::npos) << s.line << ": " << text << "\n" << file;
    for (const char* text : s.lacks) EXPECT_EQ(file.find(text), std::string::npos) << s.line << ": " << text << "\n" << file;
  }
  // A new change after an undo leaves nothing to redo.
  session.step(key("Ctrl+Z"));
  session.step(key("Home"));
  session.step(key("F4"));
  session.step(type("Whole", 2));
  session.step(key("Enter"));
  EXPECT_TRUE(beeped(session.step(key("Ctrl+Y"))));
}

// What another process saves between a change and its undo is kept; a
// phrase that it changed since is taken back only when the person says so.
TEST_F(EditorWorkTest, UndoKeepsAnotherProcessesChangesAndAsksForItsPhrase) {
  Session session({"ui", "--script", "-", "editor", "--language", "angielski"}, environment(), io.file("err"));
  session.step(key("F4"));
  session.step(type("Sum", 2));
  session.step(key("Enter"));
  // Another process adds a phrase: the undo keeps it, without a question.
  write_store("angielski.ini", read_store("angielski.ini") + "Zaliczka=Advance\r\n");
  Json answer = session.step(key("Ctrl+Z"));
  EXPECT_TRUE(questions(answer).empty());
  std::string file = read_store("angielski.ini");
  EXPECT_NE(file.find("Razem=Total\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("Zaliczka=Advance\r\n"), std::string::npos) << file;

  session.step(key("Ctrl+Y"));
  // Another process changes the phrase itself.
  file = read_store("angielski.ini");
  file.replace(file.find("Razem=Sum"), 9, "Razem=Whole");
  write_store("angielski.ini", file);
  const std::vector<std::string> asked = {
      "Tłumaczenie frazy \"Razem\" zmienił od tego czasu inny program. Czy mimo to cofnąć zmianę?"};
  answer = session.step(R"({"do": "key", "key": "Ctrl+Z", "answers": [false]})");
  EXPECT_EQ(questions(answer), asked);
  EXPECT_NE(read_store("angielski.ini").find("Razem=Whole\r\n"), std::string::npos);
  answer = session.step(R"({"do": "key", "key": "Ctrl+Z", "answers": [true]})");
  EXPECT_EQ(questions(answer), asked);
  file = read_store("angielski.ini");
  EXPECT_NE(file.find("Razem=Total\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("Zaliczka=Advance\r\n"), std::string::npos) << file;
}

// Ctrl+Space takes the candidates in turn: the exact suggestion, then a
// similar phrase's with its per cent, wrapping round; for a phrase with a
// default translation, that one. The status line names which and whence.
TEST_F(EditorWorkTest, CtrlSpaceTakesTheCandidatesInTurn) {
  write_store("angielski.ini", std::string(kSampleLanguageFile) +
                                   "[Paragon]\r\nUwagi=Notes\r\n[Zam\xa2wienie]\r\nUwaga=Note\r\n");
  const char* counts = "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne";
  const std::string exact = std::string(counts) + "; Podpowiedź 1 z 2: Notes (Paragon)";
  const std::string similar =
      std::string(counts) + "; Podpowiedź 2 z 2: Note (Zamówienie; podobna fraza \"Uwaga\", 80%)";
  const std::string fallback = std::string(counts) + "; Podpowiedź 1 z 1: Seller (domyślne tłumaczenie)";
  walk({
      {key("End"), "Uwagi"},
      {key("F4"), "", "", "Tłumaczenie"},
      {key("Ctrl+Space"), "Uwagi", exact.c_str()},
      {key("Ctrl+Space"), "Uwagi", similar.c_str()},
      {key("Ctrl+Space"), "Uwagi", exact.c_str()},
      {key("Ctrl+Space"), "Uwagi", similar.c_str()},
      {key("Escape"), "Uwagi", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Podpowiedź: Notes (Paragon)", kEditor},
      {key("Up"), "Sprzedawca"},
      {key("F4"), "", "", "Tłumaczenie"},
      {key("Ctrl+Space"), "Sprzedawca", fallback.c_str()},
      {key("Ctrl+Enter"), "Uwagi", "", "Tłumaczenie"},  // stored; on to Uwagi
      {key("Ctrl+Space")},
      {key("Ctrl+Space")},
      {key("Enter"), "Uwagi", "6 fraz, 0 bez tłumaczenia, 0 tylko domyślne; Do przeglądu", kEditor},
  });
  const std::string file = read_store("angielski.ini");
  EXPECT_NE(file.find("Sprzedawca=Seller\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("Uwagi=Note\r\n"), std::string::npos) << file;
  const std::string marks = read_store(".tlumacz/review.ini");
  EXPECT_NE(marks.find("Uwagi=Note"), std::string::npos) << marks;
  EXPECT_EQ(marks.find("Sprzedawca"), std::string::npos) << marks;
}

// The status line counts the three states that `tlumacz status` counts,
// with the plural of "fraza" that its number takes.
TEST_F(EditorWorkTest, StatusLineCountsAsTheStatusCommandDoes) {
  write_store("angielski.ini", std::string(kSampleLanguageFile) +
                                   "[Faktura]\r\nPusta=\r\nBlank=  \r\nSprzedawca=\r\n");
  write_store("Bazowe/angielski.ini", "[Faktura]\r\nSprzedawca=Seller\r\nRazem=Sum\r\nBlank=Empty\r\n");
  const Outcome status = tlumacz({"status", "-l", "angielski", "--document", "Faktura", "--json"});
  ASSERT_EQ(status.status, 0) << status.err;
  const Json counts = Json::parse(status.out)[0];
  const auto number = [&](const char* name) { return std::to_string(counts[name].get<int>()); };
  ASSERT_EQ(counts["total"], 8) << status.out;  // Razem, Nabywca, Ilość, Dwie^linie, Pusta, Blank, Sprzedawca, Uwagi
  const std::string line = number("total") + " fraz, " + number("missing") + " bez tłumaczenia, " +
                           number("default_only") + " tylko domyślne";
  EXPECT_EQ(line, "8 fraz, 2 bez tłumaczenia, 2 tylko domyślne");
  walk({{R"({"do": "snapshot"})", "", line.c_str()}});
}

// The status line names the faults of the current row's translation.
TEST_F(EditorWorkTest, StatusLineNamesTheFaultsOfTheCurrentTranslation) {
  write_store("angielski.ini", std::string(kSampleLanguageFile) +
                                   "[Faktura]\r\nUwaga!=Attention\r\nStrona %d z %d=Page %d\r\n");
  walk({
      {key("Home"), "Razem", "8 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},
      {key("End"), "Uwagi", "8 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},
      {key("Up"), "Sprzedawca", "8 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},
      {key("Up"), "Strona %d z %d", "8 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Brak '%d'"},
      {key("Up"), "Uwaga!", "8 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Brak '!' na końcu"},
  });
}

// Translations marked to review (here as an applied suggestion leaves them):
// Ctrl+Shift+Down walks them, Ctrl+Enter confirms one.
TEST_F(EditorWorkTest, ReviewWalkedAndConfirmed) {
  host::testing::make_native_dir(store_file(".tlumacz"));
  write_store(".tlumacz/review.ini", "[angielski\\Faktura]\r\nNabywca=Buyer\r\nIlo\x98\x86=Quantity\r\n");
  walk({
      {key("Home"), "Razem", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},
      {key("Ctrl+Shift+Down"), "Nabywca", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Do przeglądu"},
      {key("Ctrl+Shift+Down"), "Ilość", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Do przeglądu"},
      {key("Ctrl+Enter"), "Ilość", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},
      {key("Ctrl+Shift+Down"), "Nabywca", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Do przeglądu"},
      {key("Down"), "Ilość", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},
      {key("Ctrl+Enter"), "Ilość", "", "", true},  // not to review
  });
  const std::string marks = read_store(".tlumacz/review.ini");
  EXPECT_NE(marks.find("Nabywca=Buyer"), std::string::npos) << marks;
  EXPECT_EQ(marks.find("Quantity"), std::string::npos) << marks;
}

// A similar phrase's translation taken with Ctrl+Space is to review.
TEST_F(EditorWorkTest, ASimilarPhrasesTranslationTakenIsToReview) {
  write_store("angielski.ini", std::string(kSampleLanguageFile) + "[Paragon]\r\nUwaga=Note\r\n");
  walk({
      {key("End"), "Uwagi", "6 fraz, 1 bez tłumaczenia, 1 tylko domyślne; Podpowiedź: Note (Paragon)"},
      {key("F4"), "", "", "Tłumaczenie"},
      {key("Ctrl+Space"), "", "", "Tłumaczenie"},
      {key("Enter"), "Uwagi", "6 fraz, 0 bez tłumaczenia, 1 tylko domyślne; Do przeglądu", kEditor},
  });
  EXPECT_NE(read_store(".tlumacz/review.ini").find("[angielski\\Faktura]\r\nUwagi=Note\r\n"),
            std::string::npos);
}

// Ctrl+Shift+F switches the rows shown, and the status line names the filter.
TEST_F(EditorWorkTest, FilterShowsTheRowsThatNeedWork) {
  write_store("angielski.ini", std::string(kSampleLanguageFile) + "[Faktura]\r\nUwaga!=Attention\r\n");
  host::testing::make_native_dir(store_file(".tlumacz"));
  write_store(".tlumacz/review.ini", "[angielski\\Faktura]\r\nNabywca=Buyer\r\n");
  walk({
      {key("Ctrl+Shift+F"), "Sprzedawca", "2 frazy, 1 bez tłumaczenia, 1 tylko domyślne; Filtr: bez tłumaczenia"},
      {key("Down"), "Uwagi"},
      {key("Ctrl+Shift+F"), "Nabywca",
       "1 fraza, 0 bez tłumaczenia, 0 tylko domyślne; Do przeglądu; Filtr: do przeglądu"},
      {key("Ctrl+Shift+F"), "Uwaga!",
       "1 fraza, 0 bez tłumaczenia, 0 tylko domyślne; Brak '!' na końcu; Filtr: z błędem"},
      {key("Ctrl+Shift+F"), "Razem", "7 fraz, 1 bez tłumaczenia, 1 tylko domyślne"},
  });
}

TEST_F(EditorWorkTest, NewLanguageWindowTakesEnterAndEscape) {
  const std::string new_language =
      R"({"do": "command", "target": {"kind": "PoleJezyka"}, "command": "new"})";
  walk({
      {new_language, "", "", "Nowy język"},
      {type("czeski")},
      {key("Enter"), "", "", kEditor},
      {new_language, "", "", "Nowy język"},
      {type("duński")},
      {key("Escape"), "", "", kEditor},
  });
  EXPECT_TRUE(std::filesystem::exists(core.file("Tlumaczenie/czeski.ini")));
  EXPECT_FALSE(std::filesystem::exists(core.file("Tlumaczenie/du\xf1ski.ini")));
}

// The texts of the window "Pełny tekst" in the answer, and whether the
// editor's browser has the focus.
std::vector<std::string> full_texts(const Json& answer) {
  std::vector<std::string> texts;
  for (const Json& window : answer["windows"]) {
    if (window["title"] != "Pełny tekst") continue;
    for (const Json& c : window["controls"]) {
      if (c["kind"] == "PoleWielowierszowe") texts.push_back(c["text"]);
    }
  }
  return texts;
}
bool browser_has_focus(const Json& answer) {
  for (const Json& window : answer["windows"]) {
    for (const Json& c : window["controls"]) {
      if (c["kind"] == "Przegladarka" && window["class"] == "TlumaczenieDokumentu") return c["focus"] == true;
    }
  }
  return false;
}

// Shift+F4 shows the current row's texts whole, however long, and follows
// the row as Up and Down move it there; Escape gives the rows the focus back.
TEST_F(EditorCommandTest, FullTextWindowShowsTheRowWholeAndFollowsIt) {
  const std::string long_text =
      "Total of every line of the invoice, with the tax of each rate and the discounts given, "
      "in the currency of the document, rounded as the law of the seller's country asks";
  write_store("angielski.ini", "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n\r\n[Faktura]\r\nRazem=" + long_text +
                                   "\r\nNabywca=Buyer\r\n");
  Session session({"ui", "--script", "-", "editor", "--language", "angielski"}, environment(), io.file("err"));
  Json answer = session.step(R"({"do": "key", "key": "Shift+F4"})");
  ASSERT_TRUE(answer.is_object());
  EXPECT_EQ(seen(answer).top, "Pełny tekst") << answer.dump();
  EXPECT_EQ(full_texts(answer), (std::vector<std::string>{"Razem", long_text, "Sum"}));
  answer = session.step(R"({"do": "key", "key": "Down"})");
  EXPECT_EQ(full_texts(answer), (std::vector<std::string>{"Nabywca", "Buyer", ""}));
  EXPECT_EQ(seen(answer).phrase, "Nabywca");
  answer = session.step(R"({"do": "key", "key": "Up"})");
  EXPECT_EQ(full_texts(answer)[0], "Razem");
  answer = session.step(R"({"do": "key", "key": "Escape"})");
  EXPECT_EQ(seen(answer).top, "Tłumaczenie słownika \"Faktura\" na język angielski");
  EXPECT_TRUE(full_texts(answer).empty());
  EXPECT_TRUE(browser_has_focus(answer)) << answer.dump();
  EXPECT_EQ(seen(answer).phrase, "Razem");
  session.step(R"({"do": "close"})");
  EXPECT_EQ(session.finish(), 0) << host::testing::read_native(io.file("err"));
}

TEST_F(EditorCommandTest, OptionsMustNameAnEntryOfThePickers) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* error;
  };
  // Status 1 goes with a well-formed value that the picker does not list, status 2 with a command
  // line that cannot be understood.
  const Case cases[] = {
      {{"--language", "czeski"}, 1, "--language \"czeski\" is not in the list (\"angielski\")"},
      {{"--document", "Nieznany"}, 1, "--document \"Nieznany\" is not in the list (\"Faktura\")"},
      {{"--language"}, 2, "--language needs a value"},
      {{"--colour", "red"}, 2, "unknown argument \"--colour\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"ui", "--script", "-", "editor"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = run_command(args, "", environment());
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tlumacz::cli::testing
