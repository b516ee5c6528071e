// Fuzz target of language names on a real store in a temporary directory:
// whatever names the engine's language operations get, in either host
// character set, they write only language files directly in the store root
// whose names a language may have, and never touch the structure file, a
// default file or anything outside the store.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store_paths.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/messages.hpp"
#include "host/testing/testing.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tlumacz;

class SilentSink : public host::MessageSink {
 public:
  void failure(std::string_view) override {}
  bool question(std::string_view) override { return false; }
  void notice(std::string_view, std::string_view) override {}
};

constexpr std::string_view kStructure = "[Faktura]\r\nStary=?\r\n";
constexpr std::string_view kDefault = "[Faktura]\r\nRazem=Total\r\n";
constexpr std::string_view kOutside = "[Faktura]\r\nObcy=Foreign\r\n";

// The files that must stay as they are, by native path.
struct Fixed {
  std::string path;
  std::string_view content;
};

struct Store {
  host::testing::TempDir dir;  // holds outside files and the core directory
  std::string core = dir.file("core");
  std::string root = core + "/Tlumaczenie";
  std::vector<Fixed> fixed = {
      {root + "/Struktura.ini", kStructure},
      {root + "/Bazowe/angielski.ini", kDefault},
      {root + "/Bazowe/Struktura.ini", kDefault},
      {core + "/outside.ini", kOutside},
      {dir.file("outside.ini"), kOutside},
      {dir.file("Tlumaczenie.ini"), kOutside},
  };
  SilentSink sink;

  Store() {
    fs::create_directories(root + "/Bazowe");
    for (const Fixed& f : fixed) host::testing::write_native(f.path, f.content);
    host::set_message_sink(&sink);
  }
  ~Store() { host::set_message_sink(nullptr); }
};

// Removed with its directory when the fuzzer ends.
Store& store() {
  static Store s;
  return s;
}

void check(bool condition) {
  if (!condition) std::abort();
}

bool is_fixed(const Store& s, const std::string& path) {
  for (const Fixed& f : s.fixed) {
    if (f.path == path) return true;
  }
  return false;
}

// Every file is a fixed one, unchanged, the lock file, or a language file
// in the root whose name a language may have; those go again afterwards.
void check_and_clear(Store& s) {
  for (const Fixed& f : s.fixed) {
    struct stat info;
    check(lstat(f.path.c_str(), &info) == 0 && S_ISREG(info.st_mode));
    check(host::testing::read_native(f.path) == f.content);
  }
  std::vector<fs::path> made;
  for (const auto& entry : fs::recursive_directory_iterator(s.dir.path())) {
    const std::string path = entry.path().string();
    if (entry.is_directory()) {
      check(path == s.core || path == s.root || path == s.root + "/Bazowe");
      continue;
    }
    if (is_fixed(s, path)) continue;
    check(entry.path().parent_path() == s.root);
    const std::string native = entry.path().filename().string();
    if (native == "tlumacz.lock") continue;
    check(native.size() > 4 && native.ends_with(".ini"));
    std::string name;
    check(host::from_utf8(native.substr(0, native.size() - 4), name).ok());
    check(engine::is_language_name(host::trim(name)));
    made.push_back(entry.path());
  }
  for (const fs::path& path : made) fs::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Store& s = store();
  if (size == 0) return 0;
  host::set_host_charset(data[0] & 1 ? host::Charset::utf8 : host::Charset::cp852);
  host::ClassRegistry::process().reset_for_testing();
  host::set_public_variable("KatalogOsnowy", host::Value(s.core));
  engine::TxtEngine& e = engine::TXTENGINE();

  // Steps: one byte for the operation, then a name up to the next NUL.
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (!rest.empty()) {
    const char step = rest.front();
    rest.remove_prefix(1);
    const std::size_t end = rest.find('\0');
    const std::string name(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    switch (static_cast<unsigned char>(step) % 7) {
      case 0: e.addLanguage(name); break;
      case 1: e.deleteLanguage(name); break;
      case 2: e.addTranslation(name, "Faktura", "Razem", "Total"); break;
      case 3: e.deleteTranslation(name, "Faktura", "Razem"); break;
      case 4:
        e.updateTranslations(name, std::vector<TranslationChange>{{"Faktura", "Razem", "Sum"}});
        break;
      case 5: (void)e.translate(name, "Faktura"); break;  // may add the language
      case 6:
        (void)e.translate(name, "Faktura", "!Razem");  // marked: records nothing
        for (const std::string& listed : e.getLanguages()) {
          check(listed == "angielski" || engine::is_language_name(host::trim(listed)));
        }
        break;
    }
  }
  check_and_clear(s);
  host::ClassRegistry::process().reset_for_testing();
  return 0;
}
