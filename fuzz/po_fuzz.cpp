// Fuzz target of the PO reader that import uses, in-process: any bytes are
// read without a crash, a leak or an exit; a file that reads is walked and
// its texts converted as import converts them, and written back as export
// writes PO files.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/po/file.hpp"
#include "cli/po/text.hpp"
#include "cli/terminal.hpp"
#include "host/testing/testing.hpp"

namespace {

// Removed with its directory when the fuzzer ends.
const std::string& input_path() {
  static const tlumacz::host::testing::TempDir dir;
  static const std::string path = dir.file("input.po");
  return path;
}

}  // namespace

// libgettextpo keeps memory that it never gives back (the texts of the
// problems it reports, which it expects a fatal error to end with): over a
// long run the fuzzer's process grows past libFuzzer's default limit of
// 2 GB (after about 400 s, 3 M runs) with no input at fault. Unless the run
// names a limit of its own, it gets 8 GB; a 10-minute run stays within it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::string_view((*argv)[i]).starts_with("-rss_limit_mb=")) return 0;
  }
  static std::vector<char*> arguments((*argv), (*argv) + *argc);
  static char limit[] = "-rss_limit_mb=8192";
  arguments.push_back(limit);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tlumacz;
  host::testing::write_native(input_path(),
                              std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const cli::PoFile file = cli::PoFile::read(input_path());
    for (const char* const* domain = po_file_domains(file.get()); *domain; ++domain) {
      cli::PoMessages messages(file, *domain);
      while (po_message_t message = messages.next()) {
        std::string stored;
        (void)cli::stored_text(po_message_msgid(message), stored);
        (void)cli::stored_text(po_message_msgstr(message), stored);
      }
    }
    (void)file.bytes();
  } catch (const cli::CommandError&) {
    // A file that does not read is refused with a message: the expected end.
  }
  return 0;
}
