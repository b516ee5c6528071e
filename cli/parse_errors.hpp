// The argument parser's complaints in the command's own words: what was
// wrong, the name that was probably meant, and where the help is.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tlumacz::cli {

// The message for a failed parse of app's command line, without the
// leading "tlumacz: ".
std::string parse_error_message(const CLI::App& app, const CLI::ParseError& error);

}  // namespace tlumacz::cli
