// Import of a translated PO file into a language file.
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "cli/options.hpp"
#include "cli/po_commands.hpp"
#include "cli/po_file.hpp"
#include "cli/po_text.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

// One translation to set, in the host character set.
struct Translation {
  std::string document;
  std::string phrase;
  std::string translation;
};

// The charset that the header declares, in lower case; "" without one.
std::string declared_charset(const PoFile& file, const char* domain) {
  const char* header = po_file_domain_header(file.get(), domain);
  if (!header) return "";
  char* content_type = po_header_field(header, "Content-Type");
  if (!content_type) return "";
  std::string value(content_type);
  // The field is a string allocated for the caller, so it is freed here once value holds a copy.
  std::free(content_type);
  const std::size_t at = value.find("charset=");
  if (at == std::string::npos) return "";
  // The 8 skips "charset=" itself. From "text/plain; charset=UTF-8" this leaves "UTF-8", and with
  // no separator after it the next line keeps the rest whole.
  std::string charset = value.substr(at + 8);
  charset = charset.substr(0, charset.find_first_of(" ;\t\n"));
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be.
  for (char& c : charset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return charset;
}

void require_utf8(const PoFile& file, const char* domain, const std::string& name) {
  const std::string charset = declared_charset(file, domain);
  // ASCII is a subset of UTF-8, so it needs no conversion. The empty string stands for a header
  // that declares nothing, and "charset" is the lower-cased placeholder that gettext templates
  // carry until it is filled in.
  for (const char* readable : {"", "utf-8", "utf8", "ascii", "us-ascii", "charset"}) {
    if (charset == readable) return;
  }
  throw CommandError(kFailure, name + ": the file is in " + charset +
                                   "; convert it to UTF-8 first (msgconv --to-code=UTF-8)");
}

std::string entry_name(po_message_t message) {
  const char* context = po_message_msgctxt(message);
  std::string name = "entry " + in_quotes(po_message_msgid(message));
  // The same phrase may occur in several documents, and the context tells those entries apart in
  // an error.
  if (context) name += " (msgctxt " + in_quotes(context) + ")";
  return name;
}

std::string host_text(std::string_view po, const std::string& where) {
  std::string stored;
  if (host::Status converted = stored_text(po, stored); !converted) {
    throw CommandError(kFailure, where + ": " + converted.cause());
  }
  return stored;
}

// The translation of a message, or nothing for one that sets none.
std::optional<Translation> translation_of(po_message_t message, const std::string& name) {
  const char* context = po_message_msgctxt(message);
  // The order of these tests decides what fails. Obsolete entries go first, so even a plural one
  // is passed over. Plurals are refused before msgstr is looked at, so an untranslated plural
  // fails too. A missing msgctxt matters only once there is a translation to store.
  if (po_message_is_obsolete(message)) return std::nullopt;
  if (!context && *po_message_msgid(message) == '\0') return std::nullopt;  // the header
  const std::string where = name + ": " + entry_name(message);
  if (po_message_msgid_plural(message)) {
    throw CommandError(kFailure, where + " has plural forms, which the store cannot hold");
  }
  if (*po_message_msgstr(message) == '\0') return std::nullopt;
  if (!context) throw CommandError(kFailure, where + " has no msgctxt to name its document");
  // The document name is converted without the swap of "^" and carriage return, because export
  // writes msgctxt without it. Phrase and translation were swapped on export and are swapped back
  // by host_text.
  return Translation{to_host(context, where, kFailure),
                     host_text(po_message_msgid(message), where),
                     host_text(po_message_msgstr(message), where)};
}

std::vector<Translation> read_translations(const std::string& path) {
  const std::string name = path == "-" ? "standard input" : path;
  const PoFile file = PoFile::read(path);
  std::vector<Translation> translations;
  // The domain list ends with a null pointer. Each domain has its own header, so the charset is
  // checked for each before its messages are converted.
  for (const char* const* domain = po_file_domains(file.get()); *domain; ++domain) {
    require_utf8(file, *domain, name);
    PoMessages messages(file, *domain);
    while (po_message_t message = messages.next()) {
      if (auto translation = translation_of(message, name)) translations.push_back(*translation);
    }
  }
  return translations;
}

}  // namespace

void run_import(const ImportOptions& options) {
  const std::string language = language_argument(options.language);
  require_language_file(language);
  std::vector<TranslationChange> changes;
  // Every entry is read and converted before the loop body first runs, so a bad entry late in the
  // file throws before anything is saved. The vector is used only here, which lets its strings be
  // moved out.
  for (Translation& t : read_translations(options.file)) {
    changes.push_back({std::move(t.document), std::move(t.phrase), std::move(t.translation)});
  }
  // One save, all or nothing; the engine shows why a failed save failed.
  if (!txtengine::updateTranslations(language, changes)) {
    throw CommandError(kFailure, "nothing was imported");
  }
}

}  // namespace tlumacz::cli
