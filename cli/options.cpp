// Finding the store and checking names from the command line.
#include "cli/options.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/message_language.hpp"
#include "cli/terminal.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"

namespace tlumacz::cli {
namespace {

// Settles where the store lies and screens language names before they reach the library.
// open_store sets the host character set first, because the directory path is then converted with
// to_host; language_argument converts too, so it belongs after open_store. core_directory takes
// the first non-empty source, and whether a missing folder is made or refused depends on that
// source and on the query flag. A variable set to nothing counts as unset throughout.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string user_data_directory() {
  if (std::string xdg = environment("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/tlumacz";
  if (std::string home = environment("HOME"); !home.empty()) {
    return home + "/.local/share/tlumacz";
  }
  throw CommandError(kUsage, tr("no core directory: give --dir or set TLUMACZ_DIR or HOME"));
}

void require_directory(const std::string& dir, std::string_view source) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    throw CommandError(kUsage, fill(tr("{1}: directory {2} does not exist"), {source, in_quotes(dir)}));
  }
}

[[noreturn]] void empty_store(const std::string& folder) {
  throw CommandError(kFailure, fill(tr("the translation store is empty: {1} does not exist yet (a command "
                                       "that writes, such as 'tlumacz languages add', makes it)"),
                                    {in_quotes(folder)}));
}

// The source is more than a label for messages: the exact text "TLUMACZ_DIR" makes a missing
// folder a usage error for a query, while for the per-user folder it only means that nothing has
// been stored yet.
void make_directory(const std::string& dir, std::string_view source, bool query) {
  std::error_code error;
  if (std::filesystem::is_directory(dir, error)) return;
  if (query) {
    if (source == "TLUMACZ_DIR") require_directory(dir, source);
    empty_store(dir);
  }
  std::filesystem::create_directories(dir, error);
  if (!error) report(fill(tr("made the folder {1} ({2})"), {in_quotes(dir), source}));
  if (error) {
    throw CommandError(kFailure, fill(tr("{1}: cannot create directory {2}"), {source, in_quotes(dir)}) +
                                     ": " + error.message());
  }
}

// Works on the text of the path without following links, so "/srv/a/../b" becomes "/srv/b". A
// trailing slash survives, and on an error the path is returned as given.
std::string absolute(const std::string& dir) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(dir, error);
  return error ? dir : path.lexically_normal().string();
}

}  // namespace

std::string core_directory(const GlobalOptions& options) {
  if (!options.dir.empty()) {
    require_directory(options.dir, "--dir");
    return absolute(options.dir);
  }
  if (std::string dir = environment("TLUMACZ_DIR"); !dir.empty()) {
    make_directory(dir, "TLUMACZ_DIR", options.query);
    return absolute(dir);
  }
  std::string dir = user_data_directory();
  make_directory(dir, "core directory", options.query);
  return absolute(dir);
}

void open_store(const GlobalOptions& options) {
  host::Charset charset;
  if (!host::parse_charset(options.charset, charset)) {
    throw CommandError(kUsage, fill(tr("--charset: unknown character set {1} (use cp852 or utf-8)"),
                                    {in_quotes(options.charset)}));
  }
  host::set_host_charset(charset);
  const std::string dir = core_directory(options);
  std::string dir_path = to_host(dir, "core directory " + in_quotes(dir));
  // Turns "/srv/core/" into "/srv/core"; the size test keeps the root "/" from becoming empty.
  if (dir_path.size() > 1 && dir_path.back() == '/') dir_path.pop_back();
  host::set_public_variable("KatalogOsnowy", host::Value(dir_path));
  std::error_code error;
  const std::string store = (std::filesystem::path(dir) / "Tlumaczenie").string();
  // The core directory can exist without its store folder, so a query is checked again here; other
  // commands go on.
  if (options.query && !std::filesystem::is_directory(store, error)) empty_store(store);
}

std::string language_argument(std::string_view utf8, std::string_view what) {
  // Trimming serves the checks only: " .. " is refused like "..", but an accepted name is returned
  // with its blanks.
  const std::string_view name = host::trim(utf8);
  const std::string bad_name = fill(tr("{1}: {2} is not a language name"), {what, in_quotes(utf8)});
  if (name == "." || name == "..") throw CommandError(kUsage, bad_name);
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':') {
      throw CommandError(kUsage, bad_name + fill(tr(": it may not contain {1}"), {in_quotes(std::string(1, c))}));
    }
    // Without the cast, a signed char would make the bytes of letters such as "ł" negative and
    // refuse them as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      throw CommandError(kUsage, bad_name + tr(": it may not contain control characters"));
    }
  }
  return to_host(utf8, what);
}
}  // namespace tlumacz::cli
