// A look at the store's files and its lock before the command changes them.
#include "cli/store_checks.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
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

void refuse_file(const std::string& path, const char* fits) {
  throw CommandError(kFailure, fill(tr("{1} is not in {2}: nothing was written; give --charset {3} "
                                       "for this store"),
                                    {path, host::charset_name(host::host_charset()), fits}));
}

// The first and last 64 KiB of the file (all of a smaller one), each cut at
// an ASCII byte so that no character is split; empty when it cannot be read.
std::string ends_of(const std::string& path) {
  constexpr std::streamoff kPart = 64 * 1024;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  std::string head(static_cast<std::size_t>(std::min(size, kPart)), '\0');
  in.seekg(0);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (size <= kPart) return head;
  std::string tail(static_cast<std::size_t>(std::min(size - kPart, kPart)), '\0');
  in.seekg(size - static_cast<std::streamoff>(tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  head.erase(static_cast<std::size_t>(std::find_if(head.rbegin(), head.rend(), ascii).base() - head.begin()));
  tail.erase(0, static_cast<std::size_t>(std::find_if(tail.begin(), tail.end(), ascii) - tail.begin()));
  return head + "\n" + tail;
}

// Refuses the first regular file of the store folder that wanted (given its
// name in lower case) takes and whose bytes, as read gives them, call for
// another --charset.
template <typename Wanted, typename Read>
void refuse_foreign_files(Wanted wanted, Read read) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder(shown_path(store::storeRoot()));
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!wanted(name) || !entry.is_regular_file(error)) continue;
    if (const char* fits = other_charset(read(entry.path().string()))) refuse_file(entry.path().string(), fits);
  }
}

// The bounded check of the files a printout records into.
void refuse_foreign_charset_of_recorded(std::string_view language) {
  const std::string language_file = language.empty() ? "" : host::ascii_lower(to_terminal(language)) + ".ini";
  refuse_foreign_files(
      [&](const std::string& name) { return name == "struktura.ini" || name == language_file; }, ends_of);
}

}  // namespace

void refuse_foreign_charset() {
  refuse_foreign_files([](const std::string& name) { return name.ends_with(".ini"); },
                       [](const std::string& path) {
                         try {
                           return read_input(path);
                         } catch (const CommandError&) {
                           return std::string();  // the command itself says why it cannot read the file
                         }
                       });
}

void check_before_writing(Writes writes, std::string_view language) {
  if (writes == Writes::store) {
    refuse_foreign_charset();
  } else {
    refuse_foreign_charset_of_recorded(language);
  }
  if (!store::storeLockFreeWithin(std::chrono::seconds(1))) {
    report(fill(tr("waiting for the store lock of {1} (another program holds it)"),
                {shown_path(store::storeRoot())}));
  }
}

}  // namespace tlumacz::cli
