// The window script protocol through the built command: `tlumacz ui
// --script - COMMAND`, with the built-in sample windows.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

using Json = nlohmann::json;

// The standard error text is kept mainly to be shown when an exit status is not the expected one.
struct Script {
  int status;
  std::vector<Json> answers;  // one per line of standard output
  std::string err;
};

// The fixture gives each test its own state directory besides the store, so nothing remembered
// between runs can come from another test or from the user's home.
class UiScriptTest : public CommandTest {
 protected:
  // The "-" makes the command read its script from standard input. Each step becomes one line, so
  // an empty string gives a blank line; the words in extra go before "ui".
  Script ui(const std::vector<std::string>& command, const std::vector<std::string>& steps,
         const std::vector<std::string>& extra = {}) {
    std::string script;
    for (const std::string& step : steps) script += step + "\n";
    std::vector<std::string> args = extra;
    for (const char* word : {"ui", "--script", "-"}) args.emplace_back(word);
    args.insert(args.end(), command.begin(), command.end());
    const Outcome outcome = run_command_with_state(args, script);
    Script run{outcome.status, {}, outcome.err};
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) {
      // With false as the last argument a bad line gives a discarded value and no exception. It is
      // reported and still added, so the positions of the answers match the lines of output.
      Json answer = Json::parse(line, nullptr, false);
      EXPECT_FALSE(answer.is_discarded()) << line;
      run.answers.push_back(answer);
    }
    return run;
  }
  Outcome run_command_with_state(const std::vector<std::string>& args, const std::string& input) {
    return run_command(args, input, {{"TLUMACZ_DIR", core.path()}, {"XDG_STATE_HOME", state.path()}});
  }
  // The control of that kind (and caption) in the answer's window on top.
  static Json control(const Json& answer, const std::string& kind, const std::string& caption = "") {
    for (const Json& window : answer["windows"]) {
      // With a dialog open over a window both are listed, and only the focused one is searched. A
      // kind present in both is thus found in the dialog.
      if (!window["focus"].get<bool>()) continue;
      for (const Json& c : window["controls"]) {
        // The first match is returned, and an empty caption matches every control of the kind. The
        // caption is read with value() because a control may have none, and [] on a constant
        // object needs the key to be there.
        if (c["kind"] == kind && (caption.empty() || c.value("caption", "") == caption)) return c;
      }
    }
    return nullptr;
  }

  host::testing::TempDir state;
};

// The words after the command become the entries of the list, the first one being preselected.
// Enter ends the dialog, so the fourth step is never carried out and gets no answer.
TEST_F(UiScriptTest, BlockingDialogAnswersEachStepAndTheLastCarriesTheResult) {
  const Script run = ui({"sample-dialog", "żółw", "kot"},
                     {R"({"do": "snapshot"})",
                      R"({"do": "pick", "target": {"kind": "PoleZwijane"}, "value": "kot"})",
                      R"({"do": "key", "key": "Enter"})",
                      R"({"do": "snapshot"})"});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.answers.size(), 3u);  // the dialog ended with step 3
  const Json& first = run.answers[0];
  EXPECT_EQ(first["step"], 1);
  EXPECT_EQ(first["ok"], true);
  ASSERT_EQ(first["windows"].size(), 1u);
  const Json& window = first["windows"][0];
  EXPECT_EQ(window["kind"], "OknoModalne");
  EXPECT_EQ(window["title"], "Wybór");
  EXPECT_EQ(window["modal"], true);
  EXPECT_EQ(window["size"], (Json{{"width", 300}, {"height", 100}}));
  EXPECT_EQ(window["drawing_area"], (Json{{"width", 290}, {"height", 90}}));
  const Json list = control(first, "PoleZwijane");
  EXPECT_EQ(list["items"], (Json{"żółw", "kot"}));  // UTF-8 through a CP852 host
  EXPECT_EQ(list["content"], "żółw");
  EXPECT_EQ(control(first, "PrzyciskZIkona", "OK")["focus"], true);
  EXPECT_EQ(control(first, "PrzyciskZIkona", "OK")["key"], 65536 + 13);
  // The result belongs to the last answer only, so a driver can take its presence as the sign that
  // the command is over.
  EXPECT_FALSE(first.contains("result"));
  // Picking changes the field while the dialog stays open; the choice becomes the result with
  // Enter, one step later.
  EXPECT_EQ(control(run.answers[1], "PoleZwijane")["content"], "kot");
  EXPECT_EQ(run.answers[2]["step"], 3);
  EXPECT_TRUE(run.answers[2]["windows"].empty());
  EXPECT_EQ(run.answers[2]["result"], (Json{{"chosen", "kot"}}));
}

// A cancelled dialog is an answer and not an error of the script: the status is 1 and the result
// is null.
TEST_F(UiScriptTest, TheCommandsExitStatusIsTheProcesssOne) {
  const Script cancelled = ui({"sample-dialog"}, {R"({"do": "key", "key": "Escape"})"});
  EXPECT_EQ(cancelled.status, 1);
  ASSERT_EQ(cancelled.answers.size(), 1u);
  EXPECT_TRUE(cancelled.answers[0]["result"].is_null());
  // The end of the script closes the dialog as its close box would.
  const Script ended = ui({"sample-dialog"}, {});
  // With no steps at all there is still one line. It is marked as the end and has a null step
  // number, since no step caused it.
  EXPECT_EQ(ended.status, 1);
  ASSERT_EQ(ended.answers.size(), 1u);
  EXPECT_EQ(ended.answers[0]["end"], true);
  EXPECT_TRUE(ended.answers[0]["step"].is_null());
}

// F3 opens a modal window as number 2, the press aimed at window 1 is refused, and Enter closes
// the modal one. The later steps then reach the window beneath.
TEST_F(UiScriptTest, ModalDialogBlocksTheWindowBeneathAndQuestionsTakeTheStepsAnswers) {
  const Script run = ui({"sample-window"},
                     {R"({"do": "key", "key": "F3"})",
                      R"({"do": "press", "target": {"window": 1, "caption": "Pytaj"}})",
                      R"({"do": "key", "key": "Enter"})",
                      R"({"do": "key", "key": "F2", "answers": [true, true]})",
                      R"({"do": "press", "target": {"caption": "Pytaj"}})",
                      R"({"do": "type", "target": {"kind": "PoleTekstowe"}, "text": "zażółć"})",
                      R"({"do": "row", "target": {"kind": "Przegladarka"}, "index": 2})"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Seven steps give eight answers, because the window is still open when the script ends and its
  // closing adds a line.
  ASSERT_EQ(run.answers.size(), 8u);
  EXPECT_EQ(run.answers[0]["windows"].size(), 2u);
  EXPECT_EQ(run.answers[0]["windows"][1]["focus"], true);
  EXPECT_EQ(run.answers[1]["ok"], false);
  EXPECT_EQ(run.answers[1]["error"], "blocked by the modal window 2");
  EXPECT_EQ(run.answers[2]["windows"].size(), 1u);
  // Two answers were supplied but F2 asks one question, so one is left over. It must not serve the
  // next step.
  const Json question = run.answers[3]["messages"];
  ASSERT_EQ(question.size(), 1u);
  EXPECT_EQ(question[0], (Json{{"kind", "question"}, {"text", "Czy na pewno?"}, {"answer", true}}));
  // Answers belong to their step: the second question is answered no.
  EXPECT_EQ(run.answers[4]["messages"][0]["answer"], false);
  const Json field = control(run.answers[5], "PoleTekstowe");
  // Typing fills the edit buffer and leaves the value empty. The text reaches the result when the
  // window closes at the end of the script.
  EXPECT_EQ(field["edit_buffer"], "zażółć");
  EXPECT_EQ(field["value"], "");
  EXPECT_EQ(field["required"], true);
  const Json browser = control(run.answers[6], "Przegladarka");
  EXPECT_EQ(browser["current_row"], 2);
  EXPECT_EQ(browser["rows"], Json::parse(R"([["a", "1"], ["b", "2.5"]])"));
  EXPECT_EQ(browser["columns"][1]["heading"], "Cyfra\rdziesiętna");
  const Json& last = run.answers[7];
  EXPECT_EQ(last["end"], true);
  // "picked" is the first cell of row 2, the current row, and "answers" lists the replies in the
  // order in which the questions came.
  EXPECT_EQ(last["result"],
            (Json{{"text", "zażółć"}, {"choice", "jeden"}, {"picked", "b"}, {"answers", {true, false}}}));
}

// The F4 step does not return until its dialog closes, yet its answer has to come at once. A
// driver that waits for it before sending the next step would otherwise be stuck.
TEST_F(UiScriptTest, StepThatOpensABlockingDialogIsAnsweredWhileTheDialogWaits) {
  const Script run = ui({"sample-window"},
                        {R"({"do": "key", "key": "F4"})",
                         R"({"do": "pick", "target": {"kind": "PoleZwijane"}, "value": "dwa"})",
                         R"({"do": "press", "target": {"caption": "OK"}})",
                         R"({"do": "press", "target": {"caption": "Zamknij"}})"});
  EXPECT_EQ(run.status, 0) << run.err;
  // There is no separate end line here, since the press on "Zamknij" closes the window and its own
  // answer carries the result.
  ASSERT_EQ(run.answers.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(run.answers[i]["step"], i + 1);
    EXPECT_EQ(run.answers[i]["ok"], true) << i;
  }
  ASSERT_EQ(run.answers[0]["windows"].size(), 2u);
  EXPECT_EQ(run.answers[0]["windows"][1]["title"], "Wybór");
  EXPECT_EQ(run.answers[0]["windows"][1]["focus"], true);
  ASSERT_EQ(run.answers[2]["windows"].size(), 1u);
  // The choice made in the dialog is handed to the window's text field after OK, and from there it
  // becomes the result.
  EXPECT_EQ(control(run.answers[2], "PoleTekstowe")["value"], "dwa");
  EXPECT_EQ(run.answers[3]["result"]["text"], "dwa");
}

TEST_F(UiScriptTest, StepsThatCannotBeDoneAreRefusedAndTheRunGoesOn) {
  struct Case {
    std::string step, error;
  };
  const std::vector<Case> cases = {
      {R"({"do": "fly"})", "unknown step \"fly\""},
      {R"({"do": "press", "target": 999})", "no control 999"},
      {R"({"do": "press"})", "\"press\" needs a \"target\""},
      {R"({"do": "press", "target": {"kind": "Napis"}})", "is not a button"},
      {R"({"do": "press", "target": {"class": "PrzyciskZIkona"}})", "unknown key \"class\" in a target"},
      {R"({"do": "row", "target": {"kind": "Przegladarka"}, "index": 0})", "\"index\" must be a row number from 1"},
      {R"({"do": "row", "target": {"kind": "Przegladarka"}, "index": 9})", "no row 9"},
      {R"({"do": "key", "key": "F13"})", "\"key\" must be"},
      {R"({"do": "key", "key": 65601})", "no control of the window takes the key"},
      {R"({"do": "key", "key": 4294967296})", "\"key\" must be a key code"},  // not cut to 0
      {R"({"do": "key", "key": 18446744073709551615})", "\"key\" must be a key code"},
      {R"({"do": "key", "key": 0})", "\"key\" must be a key code"},
      {R"({"do": "key", "key": -65649})", "\"key\" must be a key code"},
      {R"({"do": "key", "key": 65536})", "\"key\" must be a key code"},
      {R"({"do": "key", "key": 65791})", "\"key\" must be a key code"},
      {R"({"do": "key", "key": 65649.5})", "\"key\" must be a key code"},
      {R"({"do": "type", "target": {"kind": "PoleTekstowe"}, "text": "Nul\u0000fraza"})", "NUL"},
      {R"({"do": "pick", "target": {"kind": "PoleZwijane"}, "value": "a\u0000"})", "NUL"},
      {R"({"do": "pick", "target": {"kind": "PoleZwijane"}, "value": "trzy"})", "no entry \"trzy\""},
      {R"({"do": "type", "target": {"kind": "PoleTekstowe"}, "text": "日本"})", "日"},
      {R"({"do": "resize", "size": {"width": -1, "height": 5}})", "a size cannot be negative"},
      {R"({"do": "close", "window": 7})", "no window 7"},
      {R"({"do": "command", "target": {"kind": "PoleZwijane"}, "command": "new"})", "is not a picker field"},
      {R"({"do": "snapshot", "answers": [1]})", "\"answers\" must be an array of true and false"},
      {R"({"do": "snapshot", "hide_notices": "yes"})", "\"hide_notices\" must be true or false"},
  };
  std::vector<std::string> steps;
  for (const Case& c : cases) steps.push_back(c.step);
  steps.push_back(R"({"do": "resize", "size": {"width": 500.5, "height": 300.25}})");
  const Script run = ui({"sample-window"}, steps);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.answers.size(), cases.size() + 2);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(run.answers[i]["ok"], false) << cases[i].step;
    EXPECT_NE(run.answers[i].value("error", "").find(cases[i].error), std::string::npos)
        << cases[i].step << " gave " << run.answers[i].value("error", "");
  }
  const Json& resized = run.answers[cases.size()];
  EXPECT_EQ(resized["ok"], true);
  EXPECT_EQ(resized["windows"][0]["drawing_area"], (Json{{"width", 500.5}, {"height", 300.25}}));
  EXPECT_EQ(control(resized, "Przegladarka")["size"], (Json{{"width", 480.5}, {"height", 145.25}}));
}

// A line that is no step at all ends the run, unlike a step that cannot be done. The snapshot
// after it is not answered, and no end line follows.
TEST_F(UiScriptTest, MalformedLineGetsAnErrorLineAndExitStatus2) {
  // The three are broken JSON, JSON that is no object, and an object without "do".
  for (const std::string bad : {R"({"do": )", R"([1, 2])", R"({"target": 1})"}) {
    const Script run = ui({"sample-window"}, {R"({"do": "snapshot"})", "", bad, R"({"do": "snapshot"})"});
    EXPECT_EQ(run.status, 2) << bad;
    ASSERT_EQ(run.answers.size(), 2u) << bad;
    EXPECT_EQ(run.answers[1]["step"], 2) << bad;  // blank lines are no steps
    EXPECT_EQ(run.answers[1]["ok"], false) << bad;
    EXPECT_NE(run.answers[1]["error"].get<std::string>().find("malformed step"), std::string::npos);
  }
}

// The command as a driver program talks to it: a step written, its answer
// read before the next step is chosen.
class Conversation {
 public:
  // Two pipes join the processes, one for each direction, with index 0 for reading and 1 for
  // writing. ASSERT cannot be used in a constructor because it returns, so failures are only
  // recorded.
  Conversation(const std::vector<std::string>& args, const std::string& core, const std::string& state) {
    int to_child[2], from_child[2];
    EXPECT_EQ(::pipe(to_child), 0);
    EXPECT_EQ(::pipe(from_child), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], 0);
      ::dup2(from_child[1], 1);
      // Standard input and output are copies by now, so all the originals can go. If the child
      // kept the writing end of its own input, it would never see the end of the script.
      for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);
      ::setenv("TLUMACZ_DIR", core.c_str(), 1);
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      // execv takes pointers to non-constant characters but does not change them, so the casts are
      // harmless. The path stands first as the program's own name, and a null pointer must close
      // the list.
      std::vector<char*> argv{const_cast<char*>(TLUMACZ_COMMAND)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(TLUMACZ_COMMAND, argv.data());
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
  }
  // The input is closed before the wait, because the command may still be reading and would never
  // exit while the pipe is open. Values of -1 show that end() has already done this work.
  ~Conversation() {
    if (in_ >= 0) ::close(in_);
    ::close(out_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  // Writes the step and waits (10 s at most) for its answer.
  Json say(const std::string& step) {
    const std::string line = step + "\n";
    EXPECT_EQ(::write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    std::string answer;
    char c = 0;
    // One byte is read at a time, so nothing after the newline is taken and no buffer has to be
    // kept for the next call. If the command closes its output, read gives 0 and that counts as no
    // answer.
    while (true) {
      pollfd ready{out_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) != 1 || ::read(out_, &c, 1) != 1) {
        ADD_FAILURE() << "no answer to " << step;
        return nullptr;
      }
      if (c == '\n') return Json::parse(answer);
      answer.push_back(c);
    }
  }
  // Call it once, after the last step. Closing the input tells the command that the script is
  // over, and both members are then reset so that the destructor does not close or wait a second
  // time.
  int end() {
    ::close(in_);
    in_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A command ended by a signal has no exit status, so -1 stands for it and cannot equal an
    // expected one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

// If the command held back its output until the end, the first say() would time out. The other
// tests would miss that, as they send the whole script at once.
TEST_F(UiScriptTest, EachAnswerComesBeforeTheNextStepIsWritten) {
  Conversation talk({"ui", "--script", "-", "sample-dialog", "a", "b", "c"}, core.path(), state.path());
  const Json first = talk.say(R"({"do": "snapshot"})");
  const Json items = control(first, "PoleZwijane")["items"];
  ASSERT_EQ(items.size(), 3u);
  // The step is built from the answer before it: the target is the control's id, a plain number in
  // place of an object, and the value is the last entry, "c".
  const Json picked = talk.say(Json{{"do", "pick"}, {"target", control(first, "PoleZwijane")["id"]},
                                    {"value", items.back()}}.dump());
  EXPECT_EQ(picked["ok"], true);
  const Json last = talk.say(R"({"do": "key", "key": "Enter"})");
  EXPECT_EQ(last["result"], (Json{{"chosen", "c"}}));
  EXPECT_EQ(talk.end(), 0);
}

// With "answer": "changes" (or --changes for every step) an answer holds only
// the windows and controls that changed since the last answer; a window
// that closed is named in "closed_windows".
TEST_F(UiScriptTest, AnswerOfChangesHoldsOnlyWhatChanged) {
  const Script run = ui({"sample-window"},
                        {R"({"do": "snapshot"})",
                         R"({"do": "snapshot", "answer": "changes"})",
                         R"({"do": "type", "target": {"kind": "PoleTekstowe"}, "text": "abc", "answer": "changes"})",
                         R"({"do": "key", "key": "F3", "answer": "changes"})",
                         R"({"do": "key", "key": "Enter", "answer": "changes"})",
                         R"({"do": "snapshot", "answer": "every"})"});
  ASSERT_EQ(run.answers.size(), 7u) << run.err;
  const Json& full = run.answers[0]["windows"];
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(run.answers[1]["windows"], Json::array());
  EXPECT_EQ(run.answers[1]["closed_windows"], Json::array());

  // Typing changed the field (which had the focus): its id and the fields
  // that changed, and no other control.
  const Json& typed = run.answers[2]["windows"];
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0]["id"], full[0]["id"]);
  EXPECT_FALSE(typed[0].contains("title"));  // unchanged
  ASSERT_FALSE(typed[0]["controls"].empty());
  EXPECT_EQ(typed[0]["controls"].size(), 1u);
  int field = 0;
  for (const Json& before : full[0]["controls"]) {
    if (before["kind"] == "PoleTekstowe") field = before["id"];
  }
  const Json expected_field = {{"id", field},
                               {"edit_buffer", "abc"},
                               {"selection", {{"start", 3}, {"end", 3}}}};
  bool field_shown = false;
  for (const Json& c : typed[0]["controls"]) {
    if (c["id"] == field) field_shown = c == expected_field;
    EXPECT_FALSE(c.contains("kind")) << c.dump();  // unchanged
  }
  EXPECT_TRUE(field_shown) << typed.dump();

  // A window opened comes whole; one closed is named.
  const Json& opened = run.answers[3]["windows"];
  ASSERT_FALSE(opened.empty());
  const Json dialog = opened.back();
  EXPECT_EQ(dialog["modal"], true);
  EXPECT_FALSE(dialog["controls"].empty());
  EXPECT_EQ(run.answers[4]["closed_windows"], (Json{dialog["id"]}));
  EXPECT_EQ(run.answers[5]["ok"], false);
  EXPECT_EQ(run.answers[5]["error"], "\"answer\" must be \"changes\" or \"all\"");

  // --changes asks it of every step; "answer": "all" of one.
  std::string script = "{\"do\": \"snapshot\"}\n{\"do\": \"snapshot\"}\n{\"do\": \"snapshot\", \"answer\": \"all\"}\n";
  const Outcome outcome = run_command_with_state({"ui", "--changes", "--script", "-", "sample-window"}, script);
  std::istringstream lines(outcome.out);
  std::vector<Json> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
  ASSERT_GE(answers.size(), 3u) << outcome.err;
  EXPECT_EQ(answers[0]["windows"].size(), 1u);
  EXPECT_EQ(answers[1]["windows"], Json::array());
  EXPECT_EQ(answers[2]["windows"].size(), 1u);
  EXPECT_FALSE(answers[2].contains("closed_windows"));
}

// The name is checked before the script starts, so the error goes to standard error and no answer
// line is written.
TEST_F(UiScriptTest, UnknownCommandIsAUsageError) {
  const Outcome outcome = run_command_with_state({"ui", "--script", "-", "no-such-window"}, "");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("unknown window command \"no-such-window\""), std::string::npos);
  EXPECT_TRUE(outcome.out.empty());
}

}  // namespace
}  // namespace tlumacz::cli::testing
