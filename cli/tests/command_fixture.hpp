// Runs the built tlumacz command on a temporary store and captures what it
// prints and its exit status.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/testing/testing.hpp"

namespace tlumacz::cli::testing {

// The header of a PO file of the language angielski, as export writes it.
inline constexpr std::string_view kPoHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"X-Tlumacz-Language: angielski\\n\"\n\n";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Environment changes for one run: a value, or "" to remove the variable.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs program with args and input on standard input.
Outcome run_program(const std::string& program, const std::vector<std::string>& args,
                std::string_view input = "", const Environment& env = {});

// Runs the command with args, input on standard input, and the environment
// of the test with TLUMACZ_DIR, XDG_DATA_HOME, HOME and the locale's
// variables (LC_ALL, LC_MESSAGES, LANG, LANGUAGE) removed and then changed as
// env says.
Outcome run_command(const std::vector<std::string>& args, std::string_view input = "",
                const Environment& env = {});

// A core directory with a store in it. Every command runs with TLUMACZ_DIR
// set to it.
class CommandTest : public ::testing::Test {
 protected:
  CommandTest();

  // With the environment changed further as env says.
  Outcome tlumacz(const std::vector<std::string>& args, std::string_view input = "",
                  const Environment& env = {});

  // The native path of a store file, such as "Bazowe/angielski.ini".
  std::string store_file(std::string_view relative) const;
  void write_store(std::string_view relative, std::string_view content);
  std::string read_store(std::string_view relative) const;
  bool store_has(std::string_view relative) const;
  // Every file under the core directory with its content.
  std::map<std::string, std::string> snapshot() const;

  host::testing::TempDir core;
};

// A store of "angielski" with translations, default translations and a
// structure file, in CP852:
//   language file [Faktura]: Razem=Total, Nabywca=Buyer, Ilość=Quantity,
//                            Dwie^linie=Two^lines
//   default file  [Faktura]: Sprzedawca=Seller, Razem=Sum
//   structure     [Faktura]: Uwagi=?
class SampleStoreTest : public CommandTest {
 protected:
  SampleStoreTest();
};

// The language file of the sample store as written.
extern const std::string_view kSampleLanguageFile;

}  // namespace tlumacz::cli::testing
