// The protocol's view of the window layer.
#include "cli/ui/snapshot.hpp"

#include <cmath>

#include "cli/terminal.hpp"
#include "host/environment.hpp"
#include "host/records.hpp"

namespace tlumacz::cli {
namespace {

using namespace tlumacz::ui;

// A number as an integer where it has no fraction, so 200 stays 200 and
// 200.5 stays 200.5.
Json number(double n) {
  // The bound lies just under 2^53 (about 9.007e15), up to which a double holds every integer
  // exactly, so the cast loses nothing. NaN and the infinities must not reach the cast, which is
  // undefined for them; they stay doubles, and the JSON library writes those as null.
  if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 9.0e15) {
    return static_cast<std::int64_t>(n);
  }
  return n;
}

Json text(std::string_view host_text) { return to_terminal(host_text); }

// Converts by the kind the value holds, calling itself for the elements of an array, so nested
// arrays come out nested.
Json value_json(const Value& value) {
  if (value.is_logical()) return value.logical();
  if (value.is_number()) return number(value.number());
  if (value.is_text()) return text(value.text());
  if (value.is_array()) {
    Json array = Json::array();
    for (const Value& element : value.array()) array.push_back(value_json(element));
    return array;
  }
  // A value of no kind tested above, such as Nothing, becomes null.
  return nullptr;
}

Json point_json(const std::optional<Point>& p) {
  // A control without a position still gets the key, with null as its value.
  if (!p) return nullptr;
  return {{"x", number(p->x)}, {"y", number(p->y)}};
}

Json size_json(const std::optional<Size>& s) {
  if (!s) return nullptr;
  return {{"width", number(s->width)}, {"height", number(s->height)}};
}

Json texts_json(const std::vector<std::string>& texts) {
  Json array = Json::array();
  for (const std::string& t : texts) array.push_back(text(t));
  return array;
}

// The fields of one kind of control.
class KindFields final : public ControlVisitor {
 public:
  // Keeps a reference to the caller's object and adds to it directly, so that object must outlive
  // the visitor. control_json passes one that already holds the common fields.
  explicit KindFields(Json& out) : out_(out) {}
  // The kinds with an empty visit have no fields beyond the common ones.
  void visit(DrawingArea&) override {}
  void visit(Ramka&) override {}
  void visit(RamkaPrzyciskow&) override {}
  void visit(Napis& label) override { out_["caption"] = text(label.caption()); }
  void visit(PrzyciskZIkona& button) override {
    out_["caption"] = text(button.caption());
    // A shortcut of 0 means the button has none and is written as null.
    out_["key"] = button.shortcut() ? Json(button.shortcut()) : Json(nullptr);
    out_["picture"] = button.picture();
  }
  void visit(PrzyciskInfo& info) override { out_["text"] = text(info.text()); }
  void visit(PoleTekstowe& field) override {
    // The stored value and the text being edited are reported separately, as the two can differ
    // while the user types.
    out_["value"] = text(field.getData());
    out_["edit_buffer"] = text(field.editBuffer());
    out_["required"] = field.required();
    out_["selection"] = {{"start", field.selection().start}, {"end", field.selection().end}};
    out_["scroll"] = field.scroll();
  }
  void visit(PoleWielowierszowe& field) override { out_["text"] = text(field.text()); }
  void visit(PoleZwijane& list) override {
    out_["items"] = texts_json(list.items());
    out_["content"] = text(list.pobierzZawartosc());
  }
  void visit(Przegladarka& browser) override {
    Json columns = Json::array();
    for (const auto& column : browser.columns()) {
      columns.push_back({{"heading", text(column.heading)}, {"width", number(column.width)}});
    }
    out_["columns"] = columns;
    Json rows = Json::array();
    for (const auto& row : browser.cells()) rows.push_back(texts_json(row));
    out_["rows"] = rows;
    // Rows count from 1 here; 0 stands for no current row and becomes null.
    out_["current_row"] = browser.current_row() ? Json(browser.current_row()) : Json(nullptr);
  }
  void visit(PolePrzegladarki& picker) override {
    out_["value"] = text(picker.pobierzDana());
    out_["table"] = text(picker.Plik);
    Json commands = Json::array();
    // These are the same words that the "command" step takes, so a script can see which of them
    // the field offers.
    if (picker.bNowy) commands.push_back("new");
    if (picker.bUsun) commands.push_back("delete");
    out_["commands"] = commands;
  }

 private:
  Json& out_;
};

// Writes the fields common to all controls first, then lets accept() pick the visit that adds
// those of the control's kind. "help" comes last and is left out altogether when the control has
// none.
Json control_json(Control& control) {
  Json out;
  out["id"] = control.id();
  out["class"] = std::string(control.class_name());
  out["kind"] = std::string(control.kind());
  // Controls are listed flat under their window; the parent's id is what lets a reader rebuild the
  // nesting.
  out["parent"] = control.parent() ? Json(control.parent()->id()) : Json(nullptr);
  out["position"] = point_json(control.position());
  out["size"] = size_json(control.size());
  out["enabled"] = control.enabled();
  out["focus"] = control.has_focus();
  KindFields fields(out);
  control.accept(fields);
  if (!control.help.is_absent() && !control.help.is_nothing()) out["help"] = value_json(control.help);
  return out;
}

}  // namespace

Json windows_json() {
  Screen& screen = Screen::instance();
  Json windows = Json::array();
  for (Window* window : screen.windows()) {
    Json w;
    w["id"] = window->id();
    w["class"] = std::string(window->class_name());
    w["kind"] = std::string(window->kind());
    w["title"] = text(window->title());
    w["size"] = size_json(window->size());
    w["drawing_area"] = size_json(window->drawingAreaCurrentSize());
    w["modal"] = window->modal();
    w["shown"] = window->shown();
    w["focus"] = screen.focused_window() == window;
    Json controls = Json::array();
    for (const auto& control : window->controls()) controls.push_back(control_json(*control));
    w["controls"] = controls;
    windows.push_back(w);
  }
  return windows;
}

namespace {

// The element of the array whose "id" is id, or null.
const Json* with_id(const Json& array, const Json& id) {
  // The pointer returned points into the array passed in, so it is valid only while that array
  // exists unchanged.
  for (const Json& element : array) {
    if (element["id"] == id) return &element;
  }
  return nullptr;
}

}  // namespace

// The fields of now that differ from before's (or that before lacks), with
// now's id; the fields in skip left out.
Json changed_fields(const Json& before, const Json& now, const char* skip = "") {
  // The id is written even when nothing differs, so a result of size 1 means no change;
  // changed_windows relies on this. For example, a title going from "A" to "B" in window 3 gives
  // {"id": 3, "title": "B"}.
  Json out = Json::object();
  out["id"] = now["id"];
  for (const auto& [key, value] : now.items()) {
    if (key == skip || key == "id") continue;
    // contains() has to come first, because operator[] on a const object is undefined for a
    // missing key. Values are compared whole: if only the width changes, the complete "size" is
    // written.
    if (!before.contains(key) || before[key] != value) out[key] = value;
  }
  return out;
}

// Works on two results of windows_json and matches windows and controls by id, not by place. If
// only the caption of control 7 in window 2 changed, the output is window 2 with its id and a
// "controls" array holding the id and caption of control 7.
Json changed_windows(const Json& before, const Json& now) {
  Json out = Json::array();
  for (const Json& window : now) {
    const Json* old = with_id(before, window["id"]);
    if (!old) {
      out.push_back(window);  // new: whole
      continue;
    }
    // "controls" is skipped here, since a single changed control would otherwise bring in the
    // whole array; the loop below compares them one by one.
    Json changed = changed_fields(*old, window, "controls");
    Json controls = Json::array();
    for (const Json& control : window["controls"]) {
      const Json* old_control = with_id((*old)["controls"], control["id"]);
      if (!old_control) {
        controls.push_back(control);
      } else if (*old_control != control) {
        controls.push_back(changed_fields(*old_control, control));
      }
    }
    // The loop above walks the present controls and cannot notice one that is gone, so the old
    // ones are walked as well.
    Json removed = Json::array();
    for (const Json& control : (*old)["controls"]) {
      if (!with_id(window["controls"], control["id"])) removed.push_back(control["id"]);
    }
    // Size 1 is the id alone. A window with no changed field and no new, changed or removed
    // control is left out.
    if (changed.size() == 1 && controls.empty() && removed.empty()) continue;
    // Written even when empty, so each window reported has a "controls" array, unlike
    // "removed_controls".
    changed["controls"] = controls;
    if (!removed.empty()) changed["removed_controls"] = removed;
    out.push_back(std::move(changed));
  }
  return out;
}

Json closed_windows(const Json& before, const Json& now) {
  Json out = Json::array();
  for (const Json& window : before) {
    if (!with_id(now, window["id"])) out.push_back(window["id"]);
  }
  return out;
}

// Keeps the order of the messages given. The heading is written only for a notice and the answer
// only for a question.
Json messages_json(const std::vector<ShownMessage>& messages) {
  Json out = Json::array();
  for (const ShownMessage& m : messages) {
    Json one;
    switch (m.kind) {
      case ShownMessage::Kind::kFailure:
        one["kind"] = "failure";
        break;
      case ShownMessage::Kind::kQuestion:
        one["kind"] = "question";
        break;
      case ShownMessage::Kind::kNotice:
        one["kind"] = "notice";
        one["heading"] = text(m.heading);
        break;
      case ShownMessage::Kind::kBeep:
        one["kind"] = "beep";
        // A beep has no text, so it is added here, and continue moves the enclosing loop on past
        // the common ending below.
        out.push_back(one);
        continue;
    }
    one["text"] = text(m.text);
    if (m.kind == ShownMessage::Kind::kQuestion) one["answer"] = m.answer;
    out.push_back(one);
  }
  return out;
}

Json variables_json() {
  Json out = Json::object();
  // The name is converted like any other host text, then taken out of the JSON value again because
  // an object key must be a plain string.
  for (const auto& [name, value] : host::public_variables()) out[text(name).get<std::string>()] = value_json(value);
  return out;
}

Json tables_json() {
  Json out = Json::array();
  host::Tables& tables = host::Tables::process();
  // Tables are numbered from 1 by their place in tables.all(); the same number is compared with
  // current_number() to mark the current table.
  int number = 0;
  for (const host::Table& table : tables.all()) {
    ++number;
    Json records = Json::array();
    for (const host::Record& record : table.records) {
      Json fields = Json::object();
      // The field names decide what is shown. With three names and a record of two values, the
      // third field is written as an empty text.
      for (std::size_t i = 0; i < table.field_names.size(); ++i) {
        fields[text(table.field_names[i]).get<std::string>()] =
            text(i < record.fields.size() ? record.fields[i] : std::string());
      }
      records.push_back(fields);
    }
    // A current record of 0 means there is none and is written as null.
    out.push_back({{"name", text(table.name)},
                   {"number", number},
                   {"fields", texts_json(table.field_names)},
                   {"records", records},
                   {"current_record", table.current ? Json(table.current) : Json(nullptr)},
                   {"current", tables.current_number() == number}});
  }
  return out;
}

Window* find_window(const Json& step, std::string& why) {
  Screen& screen = Screen::instance();
  // A missing "window" and an explicit null mean the same, the focused window. find_target also
  // passes its target object here, so both follow one rule.
  if (!step.contains("window") || step["window"].is_null()) {
    Window* top = screen.focused_window();
    if (!top) why = "no window is open";
    return top;
  }
  const Json& id = step["window"];
  if (!id.is_number_integer()) {
    why = "\"window\" must be a window id";
    return nullptr;
  }
  Window* window = screen.find_window(id.get<int>());
  if (!window) why = "no window " + id.dump();
  return window;
}

// A plain number is looked up among the controls of the whole screen, while an object searches a
// single window, the focused one unless it names another. On failure the result is null and why
// holds the text for the step's error.
Control* find_target(const Json& target, std::string& why) {
  Screen& screen = Screen::instance();
  if (target.is_number_integer()) {
    Control* control = screen.find_control(target.get<int>());
    if (!control) why = "no control " + target.dump();
    return control;
  }
  if (!target.is_object()) {
    why = "a target is a control id or an object with \"window\", \"kind\", \"caption\", \"index\"";
    return nullptr;
  }
  // A key the protocol does not know would otherwise be ignored, and the
  // step would act on whatever control the other keys match.
  for (const auto& [key, value] : target.items()) {
    if (key != "window" && key != "kind" && key != "caption" && key != "index") {
      why = "unknown key \"" + key + "\" in a target (known: \"window\", \"kind\", \"caption\", \"index\")";
      return nullptr;
    }
  }
  Window* window = find_window(target, why);
  if (!window) return nullptr;
  // These defaults mean no restriction on the kind and the first match.
  std::string kind, caption;
  int index = 1;
  // get() throws when a value has the wrong JSON type, and to_host throws when the caption cannot
  // be held in the host character set. Both are turned into why, so a bad target fails its step
  // and not the whole run.
  try {
    if (target.contains("kind")) kind = target["kind"].get<std::string>();
    if (target.contains("caption")) {
      caption = to_host(target["caption"].get<std::string>(), "caption", kFailure);
    }
    if (target.contains("index")) index = target["index"].get<int>();
  } catch (const nlohmann::json::exception&) {
    why = "\"kind\" and \"caption\" must be texts, \"index\" a number";
    return nullptr;
  } catch (const CommandError& e) {
    why = e.what();
    return nullptr;
  }
  int seen = 0;
  for (const auto& control : window->controls()) {
    // "kind" may give either the general kind or the class name of the control.
    if (!kind.empty() && control->kind() != kind && control->class_name() != kind) continue;
    // Tests for the key and not for an empty text, so "caption": "" finds controls whose caption
    // is empty, whereas an empty "kind" filters nothing.
    if (target.contains("caption") && control->caption() != caption) continue;
    // Only controls that passed both filters are counted. With three matches and index 2, the
    // first raises seen to 1 and the second is returned. An index below 1 or beyond the matches
    // ends in the error below.
    if (++seen == index) return control.get();
  }
  why = "no such control in window " + std::to_string(window->id()) + ": " + target.dump();
  return nullptr;
}

}  // namespace tlumacz::cli
