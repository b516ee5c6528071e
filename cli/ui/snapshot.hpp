// The state of the window layer as the script protocol shows it: windows
// and their controls, messages, public variables and record tables, as JSON
// with UTF-8 texts; and the lookup of a step's target.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/ui/headless.hpp"

namespace tlumacz::cli {

using Json = nlohmann::ordered_json;

// Every open window in the order opened, each with its controls.
Json windows_json();
// Of the windows now (as windows_json gives them), those that are new
// (whole) or differ from before: each with its id, its fields that differ,
// and in "controls" its new controls (whole) and those that differ (their
// id and the fields that differ), and "removed_controls", the ids of those
// gone, where any are.
Json changed_windows(const Json& before, const Json& now);
// The ids of the windows of before that now lacks.
Json closed_windows(const Json& before, const Json& now);
Json messages_json(const std::vector<ui::ShownMessage>& messages);
// The public variables: an object of name to value.
Json variables_json();
// Each record table with its fields, records and current record.
Json tables_json();

// The control that a step's "target" names: a control id, or an object with
// any of "window", "kind", "caption" (UTF-8) and "index". Null, with why,
// when there is none.
ui::Control* find_target(const Json& target, std::string& why);
// The window that a step's "window" names (an id), or the window on top
// when it names none. Null, with why, when there is none.
ui::Window* find_window(const Json& step, std::string& why);

}  // namespace tlumacz::cli
