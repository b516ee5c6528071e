// The script protocol: one JSON step per line in, one JSON answer per step
// out (flushed), on the headless backend. The answer of a step is written
// when the next input is wanted or when the command has ended, so that it
// shows the state after everything the step set off, and the step that
// ended the command carries the command's result.
#include "cli/ui/script.hpp"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "cli/message_language.hpp"
#include "cli/terminal.hpp"
#include "cli/ui/commands.hpp"
#include "cli/ui/snapshot.hpp"
#include "host/records.hpp"
#include "host/ui/keys.hpp"
#include "cli/window_backend.hpp"

namespace tlumacz::cli {
namespace {

using namespace tlumacz::ui;

// A malformed line: its error line is written, and the run ends with 2.
struct MalformedStep {
  std::string why;
};

// The key of a step: a code, or a name such as "F2", "Enter", "Ctrl+Down". A
// code is 65536 plus a virtual-key code (1 to 254), with any of the modifier
// bits; no other number is a key, and none is cut down to one.
std::optional<int> key_code(const Json& key) {
  if (key.is_number_integer()) {
    if (key.is_number_unsigned() && key.get<std::uint64_t>() > 0xFFFFFFFFu) return std::nullopt;
    const long long code = key.get<long long>();
    if (code < 0) return std::nullopt;
    const long long bare = code & ~static_cast<long long>(key::kModifiers);
    if (bare < key::kBase + 1 || bare > key::kBase + 0xFE) return std::nullopt;
    return static_cast<int>(code);
  }
  if (!key.is_string()) return std::nullopt;
  return parse_key(key.get<std::string>());
}

std::optional<Size> size_of(const Json& size) {
  if (size.is_object() && size.contains("width") && size.contains("height") &&
      size["width"].is_number() && size["height"].is_number()) {
    return Size{size["width"].get<double>(), size["height"].get<double>()};
  }
  if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number()) {
    return Size{size[0].get<double>(), size[1].get<double>()};
  }
  return std::nullopt;
}

// A text argument of a step in the host character set; why when it is
// missing or cannot be held there.
std::optional<std::string> host_argument(const Json& step, const char* name, std::string& why) {
  if (!step.contains(name) || !step[name].is_string()) {
    why = std::string("\"") + name + "\" must be a text";
    return std::nullopt;
  }
  const std::string text = step[name].get<std::string>();
  if (text.find('\0') != std::string::npos) {
    // A person cannot type one, and the store could not keep the text whole.
    why = std::string("\"") + name + "\" holds a NUL character";
    return std::nullopt;
  }
  try {
    return to_host(text, name, kFailure);
  } catch (const CommandError& e) {
    why = e.what();
    return std::nullopt;
  }
}

class ScriptRun {
 public:
  ScriptRun(std::istream& in, bool changes) : in_(in), changes_by_default_(changes) {}

  int run(const UiCommand& command, const std::vector<std::string>& args) {
    HeadlessBackend& backend = driver_.backend();
    backend.feed = [this] { return feed(); };
    host::Tables::process().run_fillers();
    UiOutcome outcome;
    try {
      outcome = command.run(args);
    } catch (const MalformedStep& malformed) {
      Screen::instance().close_all();
      write_line({{"step", step_number_}, {"ok", false}, {"error", malformed.why}});
      return kUsage;
    }
    Screen::instance().close_all();
    // The step that ended the command carries its result; where the end of
    // the script ended it, one more answer does.
    if (pending_ || input_ended_) write_answer(&outcome.result, !pending_);
    return outcome.status;
  }

 private:
  // Writes the answer of the last step, then reads and queues the next one.
  // False at the end of the script.
  bool feed() {
    if (pending_) write_answer(nullptr);
    std::string line;
    while (std::getline(in_, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      ++step_number_;
      Json step = Json::parse(line, nullptr, false);
      if (step.is_discarded()) throw MalformedStep{"malformed step: not JSON"};
      if (!step.is_object()) throw MalformedStep{"malformed step: not a JSON object"};
      if (!step.contains("do") || !step["do"].is_string()) {
        throw MalformedStep{"malformed step: no \"do\" text"};
      }
      driver_.backend().steps.push_back(
          [this, step = std::move(step), number = step_number_] { perform(step, number); });
      return true;
    }
    input_ended_ = true;
    return false;
  }

  void perform(const Json& step, int number) {
    HeadlessBackend& backend = driver_.backend();
    backend.answers.clear();
    std::string why;
    if (step.contains("answers")) {
      if (!step["answers"].is_array()) {
        why = "\"answers\" must be an array of true and false";
      } else {
        for (const Json& answer : step["answers"]) {
          if (!answer.is_boolean()) {
            why = "\"answers\" must be an array of true and false";
            break;
          }
          backend.answers.push_back(answer.get<bool>());
        }
      }
    }
    changes_ = changes_by_default_;
    if (step.contains("answer")) {
      if (step["answer"] == "changes" || step["answer"] == "all") {
        changes_ = step["answer"] == "changes";
      } else {
        why = "\"answer\" must be \"changes\" or \"all\"";
      }
    }
    if (step.contains("hide_notices")) {
      if (step["hide_notices"].is_boolean()) {
        backend.hide_notices = step["hide_notices"].get<bool>();
      } else {
        why = "\"hide_notices\" must be true or false";
      }
    }
    // Pending from the start: a step that enters a nested event loop (a
    // blocking dialog) is answered when that loop wants its next step.
    pending_ = true;
    pending_step_ = number;
    pending_error_.clear();
    if (why.empty()) why = act(step);
    backend.answers.clear();
    backend.hide_notices = false;
    if (pending_ && pending_step_ == number) pending_error_ = why;
  }

  // Does what the step says; "" when done, else why not.
  std::string act(const Json& step) {
    const std::string verb = step["do"].get<std::string>();
    std::string why;
    if (verb == "snapshot") return {};
    if (verb == "key") {
      const std::optional<int> code = step.contains("key") ? key_code(step["key"]) : std::nullopt;
      if (!code) {
        return "\"key\" must be a key code (65537 to 65790, plus modifier bits) or a key name "
               "(F1 to F12, Enter, Escape, Tab, Up, Down, ...) with any of Ctrl+, Shift+, Alt+";
      }
      return driver_.key(*code);
    }
    if (verb == "resize" || verb == "close") {
      Window* window = find_window(step, why);
      if (!window) return why;
      if (verb == "close") return driver_.close(*window);
      const std::optional<Size> size = step.contains("size") ? size_of(step["size"]) : std::nullopt;
      if (!size) return "\"size\" must be {\"width\": w, \"height\": h}";
      return driver_.resize(*window, *size);
    }
    if (verb != "press" && verb != "type" && verb != "pick" && verb != "row" && verb != "command") {
      return "unknown step \"" + verb + "\"";
    }
    if (!step.contains("target")) return "\"" + verb + "\" needs a \"target\"";
    Control* target = find_target(step["target"], why);
    if (!target) return why;
    if (verb == "press") return driver_.press(*target);
    if (verb == "row") {
      if (!step.contains("index") || !step["index"].is_number_integer() || step["index"].get<long long>() < 1) {
        return "\"index\" must be a row number from 1";
      }
      return driver_.row(*target, step["index"].get<std::size_t>());
    }
    if (verb == "command") {
      if (!step.contains("command") || !step["command"].is_string()) {
        return "\"command\" must be \"new\" or \"delete\"";
      }
      std::optional<std::string> entry;
      if (step.contains("value")) {
        entry = host_argument(step, "value", why);
        if (!entry) return why;
      }
      return driver_.command(*target, step["command"].get<std::string>(), entry);
    }
    const std::optional<std::string> text =
        host_argument(step, verb == "type" ? "text" : "value", why);
    if (!text) return why;
    if (verb != "type") return driver_.pick(*target, *text);
    if (!step.contains("at")) return driver_.type(*target, *text);
    if (step["at"] != "caret") return "\"at\" must be \"caret\"";
    return driver_.typeAtCaret(*target, *text);
  }

  // The answer of the pending step, or (end) the last answer after the end
  // of the script.
  void write_answer(const Json* result, bool end = false) {
    Json answer;
    answer["step"] = end ? Json(nullptr) : Json(pending_step_);
    if (end) answer["end"] = true;
    answer["ok"] = end || pending_error_.empty();
    if (!end && !pending_error_.empty()) answer["error"] = pending_error_;
    Json windows = windows_json();
    if (changes_ && !end) {
      answer["windows"] = changed_windows(shown_windows_, windows);
      answer["closed_windows"] = closed_windows(shown_windows_, windows);
    } else {
      answer["windows"] = windows;
    }
    shown_windows_ = std::move(windows);
    answer["messages"] = messages_json(driver_.take_messages());
    answer["variables"] = variables_json();
    answer["tables"] = tables_json();
    if (result) answer["result"] = *result;
    pending_ = false;
    write_line(answer);
  }

  static void write_line(const Json& line) {
    write_out(line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
    finish_output();
  }

  std::istream& in_;
  // Whether answers show only what changed: by default (--changes), and
  // for the step being answered.
  bool changes_by_default_ = false;
  bool changes_ = false;
  // The windows as the last answer saw them.
  Json shown_windows_ = Json::array();
  Driver driver_;
  int step_number_ = 0;  // of the last line read
  bool pending_ = false;  // a step whose answer is still to be written
  int pending_step_ = 0;
  bool input_ended_ = false;
  std::string pending_error_;
};

}  // namespace

std::string ui_command_list() {
  std::string list;
  for (const UiCommand& command : ui_commands()) {
    list += "  " + command.name + ": " + command.summary + "\n";
  }
  return list;
}

int run_ui(const UiOptions& options) {
  if (options.command.empty()) throw CommandError(kUsage, tr("no window command given"));
  const UiCommand* command = find_ui_command(options.command.front());
  if (!command) {
    throw CommandError(kUsage, fill(tr("unknown window command {1} (see 'tlumacz ui --help')"),
                                    {in_quotes(options.command.front())}));
  }
  const std::vector<std::string> args(options.command.begin() + 1, options.command.end());
  return run_ui(*command, args, options);
}

int run_ui(const UiCommand& command, const std::vector<std::string>& args,
           const UiOptions& options) {
  if (!options.script) {
    prepare_window_backend(command.name, options.headless);
    host::Tables::process().run_fillers();
    UiOutcome outcome = command.run(args);
    Screen::instance().close_all();
    if (!outcome.result.is_null()) {
      write_out(outcome.result.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
    }
    return outcome.status;
  }
  std::ifstream file;
  std::istream* in = &std::cin;
  if (*options.script != "-") {
    file.open(*options.script, std::ios::binary);
    if (!file) throw CommandError(kFailure, fill(tr("cannot read the script {1}"), {in_quotes(*options.script)}));
    in = &file;
  }
  ScriptRun run(*in, options.changes);
  return run.run(command, args);
}

}  // namespace tlumacz::cli
