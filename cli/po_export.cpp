// Export of a language's phrase listings to a PO file.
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

po_message_t header_entry(std::string_view language_utf8) {
  po_message_t header = po_message_create();
  // An empty msgid without a msgctxt is what makes this the header in gettext, and translation_of
  // skips it on import by the same test.
  po_message_set_msgid(header, "");
  po_message_set_msgstr(header, po_header(language_utf8).c_str());
  return header;
}

// The listing marks a phrase known only from the structure file with "?".
po_message_t phrase_entry(const std::string& document_utf8, const Value& row) {
  // The row holds the phrase, the translation and the default translation in that order. The first
  // two are swapped into PO form, while the default stays in stored form, as
  // default_translation_comment expects.
  const std::string msgid = po_text(row_text(row, 0));
  const std::string msgstr = po_text(row_text(row, 1));
  const std::string& default_translation = row_text(row, 2);
  std::string comments;
  if (!default_translation.empty() && default_translation != "?") {
    comments = default_translation_comment(default_translation);
  }
  po_message_t entry = po_message_create();
  po_message_set_msgctxt(entry, document_utf8.c_str());
  po_message_set_msgid(entry, msgid.c_str());
  po_message_set_msgstr(entry, msgstr.c_str());
  // An untranslated entry has an empty msgstr, for which this is false, so it is not marked fuzzy.
  // The reason is added before the comments are set below, after the default translation if there
  // is one.
  if (line_feeds_differ(msgid, msgstr)) {
    comments += "fuzzy: the translation does not begin and end with a line feed as the phrase does\n";
    po_message_set_fuzzy(entry, 1);
  }
  po_message_set_extracted_comments(entry, comments.c_str());
  return entry;
}

std::vector<std::string> documents_to_export(const ExportOptions& options,
                                             const std::string& language) {
  if (options.document) return {to_host(*options.document, "--document")};
  return documents_of(language);
}

}  // namespace

void run_export(const ExportOptions& options) {
  const std::string language = language_argument(options.language);
  const std::vector<std::string> documents = documents_to_export(options, language);
  require_language_file(language);

  PoFile file;
  {
    PoMessages messages(file, nullptr);
    messages.insert(header_entry(to_terminal(host::trim(language))));
    for (const std::string& document : documents) {
      // The trimmed name goes into msgctxt, while the listing is asked for with the name as it
      // came.
      const std::string document_utf8 = to_terminal(host::trim(document));
      const Value rows = txtengine::translate(Value(language), Value(document));
      for (const Value& row : rows.array()) messages.insert(phrase_entry(document_utf8, row));
    }
  }
  // The whole file is built before the output is touched, so an exception from a listing leaves an
  // existing output file as it was.
  const std::string bytes = file.bytes();
  if (options.output == "-") {
    write_out(bytes);
  } else {
    write_file(options.output, bytes);
  }
}

}  // namespace tlumacz::cli
