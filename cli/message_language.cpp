// gettext over the command's catalog, chosen by the locale's language alone:
// the machine need not have a Polish locale installed for Polish messages.
#include "cli/message_language.hpp"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tlumacz::cli {
namespace {

constexpr const char* kDomain = "tlumacz";
bool polish = false;

std::string locale_name() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

// The folder that holds pl/LC_MESSAGES/tlumacz.mo: beside the program (the
// build tree), else ../share/locale from it (an installed prefix), else the
// folder the build was configured to install into.
std::string catalog_folder(const char* program) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path self = fs::canonical("/proc/self/exe", error);
  const fs::path bin = error ? fs::path(program ? program : "").parent_path() : self.parent_path();
  for (const fs::path& folder : {bin / "locale", bin.parent_path() / "share" / "locale"}) {
    if (fs::exists(folder / "pl" / "LC_MESSAGES" / "tlumacz.mo", error)) return folder.string();
  }
  return TLUMACZ_LOCALE_DIR;
}

}  // namespace

void choose_message_language(const char* program) {
  const std::string locale = locale_name();
  polish = locale == "pl" || locale.starts_with("pl_") || locale.starts_with("pl.");
  if (!polish) return;
  // gettext reads the catalog of the LANGUAGE it is given once the messages'
  // locale is not "C", which it is where no Polish locale is installed.
  const char* messages = std::setlocale(LC_MESSAGES, "");
  if (!messages || std::string_view(messages) == "C" || std::string_view(messages) == "POSIX") {
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  }
  setenv("LANGUAGE", "pl", 1);
  bindtextdomain(kDomain, catalog_folder(program).c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
}

bool messages_in_polish() { return polish; }

const char* tr(const char* english) { return polish ? dgettext(kDomain, english) : english; }

const char* trn(const char* singular, const char* plural, unsigned long count) {
  if (polish) return dngettext(kDomain, singular, plural, count);
  return count == 1 ? singular : plural;
}

std::string fill(std::string_view message, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '{' && i + 2 < message.size() && message[i + 2] == '}' && message[i + 1] >= '1' &&
        message[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(message[i + 1] - '1');
      if (index < args.size()) {
        out += *(args.begin() + index);
        i += 2;
        continue;
      }
    }
    out.push_back(message[i]);
  }
  return out;
}

}  // namespace tlumacz::cli
