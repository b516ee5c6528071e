// A look at the store's files and its lock before the command changes them.
#include "cli/store_checks.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "cli/message_language.hpp"
#include "cli/terminal.hpp"
#include "host/charset.hpp"
#include "host/utf8.hpp"
#include "tlumacz/store.hpp"

namespace tlumacz::cli {
namespace {

bool beyond_ascii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool well_formed_utf8(std::string_view bytes) {
  return host::utf8::first_ill_formed(bytes) == bytes.size();
}

// The --charset that the file's bytes call for, when it is not the one in force.
const char* other_charset(std::string_view bytes) {
  if (!beyond_ascii(bytes)) return nullptr;
  const bool utf8 = well_formed_utf8(bytes);
  if (host::host_charset() == host::Charset::utf8) return utf8 ? nullptr : "cp852";
  return utf8 ? "utf-8" : nullptr;
}

}  // namespace

void refuse_foreign_charset() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder(shown_path(store::storeRoot()));
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!name.ends_with(".ini") || !entry.is_regular_file(error)) continue;
    std::string bytes;
    try {
      bytes = read_input(entry.path().string());
    } catch (const CommandError&) {
      continue;  // the command itself says why it cannot read the file
    }
    if (const char* fits = other_charset(bytes)) {
      throw CommandError(kFailure, fill(tr("{1} is not in {2}: nothing was written; give --charset {3} "
                                           "for this store"),
                                        {entry.path().string(), host::charset_name(host::host_charset()), fits}));
    }
  }
}

void check_before_writing() {
  refuse_foreign_charset();
  if (!store::storeLockFreeWithin(std::chrono::seconds(1))) {
    report(fill(tr("waiting for the store lock of {1} (another program holds it)"),
                {shown_path(store::storeRoot())}));
  }
}

}  // namespace tlumacz::cli
