// Import of a translated PO file into a language file: the file read and
// checked whole, the entries sorted into changes and skipped ones, then one
// save (or, for a dry run, the changes printed).
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "cli/check.hpp"
#include "cli/options.hpp"
#include "cli/message_language.hpp"
#include "cli/po/commands.hpp"
#include "cli/po/file.hpp"
#include "cli/po/text.hpp"
#include "cli/store_checks.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "host/charset.hpp"
#include "host/value.hpp"
#include "tlumacz/checks.hpp"
#include "tlumacz/store.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

// One translation to set, in the host character set.
struct Translation {
  std::string document;  // trimmed, as the engine uses it
  std::string phrase;
  std::string translation;
  bool fuzzy = false;  // a guess, taken with use_fuzzy
};

// What the entries of a file come to.
struct Entries {
  // In file order, over all domains. Change points into this vector, so it must neither grow nor
  // go away while a Plan made from it is in use.
  std::vector<Translation> translations;
  int fuzzy = 0;
  int untranslated = 0;
  int obsolete = 0;  // "#~" entries, which msgmerge keeps of phrases gone
};

// A header field of the domain, or "" without one.
std::string header_field(const PoFile& file, const char* domain, const char* field) {
  const char* header = po_file_domain_header(file.get(), domain);
  if (!header) return "";
  char* value = po_header_field(header, field);
  if (!value) return "";
  std::string text(value);
  // po_header_field gives a string allocated for the caller, so it is copied and then freed here.
  std::free(value);
  return text;
}

// The charset that the header declares, in lower case; "" without one.
std::string declared_charset(const PoFile& file, const char* domain) {
  const std::string value = header_field(file, domain, "Content-Type");
  const std::size_t at = value.find("charset=");
  if (at == std::string::npos) return "";
  std::string charset = value.substr(at + 8);
  // With no delimiter after the name, find_first_of gives npos and the rest is taken whole.
  // "text/plain; charset=UTF-8" comes out as "utf-8".
  charset = charset.substr(0, charset.find_first_of(" ;\t\n"));
  for (char& c : charset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return charset;
}

void require_utf8(const PoFile& file, const char* domain, const std::string& name) {
  const std::string charset = declared_charset(file, domain);
  // ASCII text is also valid UTF-8, so both go through. "" stands for no declared charset, and
  // "charset" is the placeholder CHARSET of an unfilled template after lowering.
  for (const char* readable : {"", "utf-8", "utf8", "ascii", "us-ascii", "charset"}) {
    if (charset == readable) return;
  }
  throw CommandError(kFailure, fill(tr("{1}: the file is in {2}; convert it to UTF-8 first "
                                     "(msgconv --to-code=UTF-8)"),
                                  {name, charset}));
}

// The language that export wrote into the header must be the one imported
// into: names that reach the same language file are the same.
void require_language(const PoFile& file, const char* domain, const std::string& name,
                      const std::string& language) {
  const std::string written(host::trim(header_field(file, domain, "X-Tlumacz-Language")));
  // A file without the field, such as one that did not come from export, is taken for any
  // language.
  if (written.empty()) return;
  std::string written_host;
  // The header is UTF-8 but the language argument is in the host character set, so the header's
  // name is converted before both are trimmed and case-folded. A name that cannot be converted
  // counts as a different language.
  if (host::from_utf8(written, written_host) &&
      host::fold_case(host::trim(written_host)) == host::fold_case(host::trim(language))) {
    return;
  }
  throw CommandError(kFailure, fill(tr("{1}: the file is for the language {2} (X-Tlumacz-Language), not "
                                     "{3}; import it with --language {4}, or give --force to import it "
                                     "anyway"),
                                  {name, in_quotes(written), in_quotes(to_terminal(host::trim(language))),
                                   written}));
}

std::string entry_name(po_message_t message) {
  const char* context = po_message_msgctxt(message);
  return context ? fill(tr("entry {1} (msgctxt {2})"), {in_quotes(po_message_msgid(message)), in_quotes(context)})
                 : fill(tr("entry {1}"), {in_quotes(po_message_msgid(message))});
}

// Converts a PO text to the host character set. A text that cannot be converted ends the import;
// the entry is not skipped, since that would leave it out of the counts.
std::string host_text(std::string_view po, const std::string& where) {
  std::string stored;
  if (!stored_text(po, stored)) {
    std::string check;
    for (const checks::Fault& fault : checks::checkCharset(po)) check = to_terminal(fault_name(fault)) + ": ";
    throw CommandError(kFailure, where + ": " + check + conversion_failure(po));
  }
  return stored;
}

// Sorts one message into the entries: a translation, a skipped one, or none
// (the header, an obsolete entry).
void add_message(po_message_t message, const std::string& name, const ImportOptions& options,
                 Entries& entries) {
  const char* context = po_message_msgctxt(message);
  // Tested first, so that an obsolete entry with plural forms or without a msgctxt is counted and
  // does not stop the import.
  if (po_message_is_obsolete(message)) {
    ++entries.obsolete;
    return;
  }
  // Only an empty msgid without a msgctxt is the header; with a msgctxt the entry goes on through
  // the checks below.
  if (!context && *po_message_msgid(message) == '\0') return;  // the header
  const std::string where = name + ": " + entry_name(message);
  // Comes before the tests that skip entries, so a plural entry stops the import even when it is
  // untranslated or fuzzy.
  if (po_message_msgid_plural(message)) {
    throw CommandError(kFailure, fill(tr("{1} has plural forms, which the store cannot hold"), {where}));
  }
  // An entry that is both empty and fuzzy is counted here, as untranslated, and use_fuzzy does not
  // change that.
  if (host::is_empty(po_message_msgstr(message))) {
    ++entries.untranslated;
    return;
  }
  if (po_message_is_fuzzy(message) && !options.use_fuzzy) {
    ++entries.fuzzy;
    return;
  }
  // The msgctxt matters only for an entry that will be imported, so those skipped above may lack
  // one.
  if (!context) throw CommandError(kFailure, fill(tr("{1} has no msgctxt to name its document"), {where}));
  if (host::is_empty(context)) {
    throw CommandError(kFailure, fill(tr("{1} has a blank msgctxt, which names no document"), {where}));
  }
  // Only the document is trimmed; phrase and translation keep their outer blanks. The fuzzy flag
  // can be true here only under use_fuzzy, as other fuzzy entries have returned already.
  entries.translations.push_back({std::string(host::trim(to_host(context, where, kFailure))),
                                  host_text(po_message_msgid(message), where),
                                  host_text(po_message_msgstr(message), where),
                                  po_message_is_fuzzy(message) != 0});
}

Entries read_entries(const ImportOptions& options, const std::string& language) {
  const std::string name = options.file == "-" ? tr("standard input") : options.file;
  // Owns the messages walked below. The entries hold strings of their own, so they outlast it.
  const PoFile file = PoFile::read(options.file);
  Entries entries;
  // The list ends with a null pointer. Each domain has its own header, so charset and language are
  // checked for each before its messages are taken.
  for (const char* const* domain = po_file_domains(file.get()); *domain; ++domain) {
    require_utf8(file, *domain, name);
    if (!options.force) require_language(file, *domain, name, language);
    PoMessages messages(file, *domain);
    while (po_message_t message = messages.next()) add_message(message, name, options, entries);
  }
  return entries;
}

enum class ChangeKind { set, changed };

struct Change {
  ChangeKind kind;
  // Points into the vector given to plan_changes.
  const Translation* translation;
  std::string old_translation;
};

struct Plan {
  // One for each entry counted in set or changed, so its size is the sum of the two; unchanged
  // entries leave no trace here.
  std::vector<Change> changes;
  int set = 0;
  int changed = 0;
  int unchanged = 0;
};

// Compares each translation with the language file, and with the file's own
// earlier entries for the same phrase.
Plan plan_changes(const std::string& language, const std::vector<Translation>& translations) {
  // Maps document and phrase to the translation in force after the entries handled so far. The
  // keys are views into the translations, which outlive the map.
  std::map<std::pair<std::string_view, std::string_view>, std::string> planned;
  Plan plan;
  for (const Translation& t : translations) {
    auto [it, first] = planned.try_emplace({t.document, t.phrase});
    // The language file is asked once for each phrase; later entries for it compare with the value
    // kept in the map.
    if (first) it->second = store::languageFileTranslation(language, t.document, t.phrase);
    const std::string old_translation = it->second;
    // For a phrase without a translation, the entries "A", "B", "B" give one set, one changed with
    // the old text "A", and one unchanged.
    if (old_translation == t.translation) {
      ++plan.unchanged;
      continue;
    }
    const bool had_none = host::is_empty(old_translation);
    plan.changes.push_back({had_none ? ChangeKind::set : ChangeKind::changed, &t,
                            old_translation});
    ++(had_none ? plan.set : plan.changed);
    it->second = t.translation;
  }
  return plan;
}

std::string change_lines(const Plan& plan) {
  std::string out;
  for (const Change& c : plan.changes) {
    // The kind is not passed through tr, so the first column reads the same in every message
    // language. The columns are kind, document, phrase, old and new translation.
    out += std::string(c.kind == ChangeKind::set ? "set" : "changed") + "\t" +
           tab_field(c.translation->document) + "\t" + tab_field(c.translation->phrase) + "\t" +
           tab_field(c.old_translation) + "\t" + tab_field(c.translation->translation) + "\n";
  }
  return out;
}

// Keeps the order of the plan; a phrase given two different texts appears twice, the later one
// last.
std::vector<TranslationChange> translation_changes(const Plan& plan) {
  std::vector<TranslationChange> changes;
  changes.reserve(plan.changes.size());
  for (const Change& c : plan.changes) {
    changes.push_back({c.translation->document, c.translation->phrase, c.translation->translation});
  }
  return changes;
}

// One save, all or nothing; the engine shows why a failed save failed.
void apply(const std::string& language, const std::vector<TranslationChange>& changes) {
  if (!txtengine::updateTranslations(language, changes)) {
    throw CommandError(kFailure, tr("nothing was imported"));
  }
}

// A guess taken is to review; a translation that the file gives as sound,
// changed or not, is confirmed.
void update_review_marks(const std::string& language, const std::vector<Translation>& translations) {
  // Built from all translations taken, not from the plan, because an unchanged one can still need
  // its mark set or cleared.
  std::vector<TranslationChange> guessed, confirmed;
  for (const Translation& t : translations) {
    (t.fuzzy ? guessed : confirmed).push_back({t.document, t.phrase, t.translation});
  }
  // The translations are saved by now, so a failure here is only a warning. Guesses are marked
  // after this call, so for a phrase in both lists the marking comes last.
  if (!store::confirmReview(language, confirmed)) {
    report(tr("import: warning: the translations confirmed are still marked to review"));
  }
  mark_for_review("import", language, guessed);
}

std::string summary(const std::string& language, const ImportOptions& options,
                    const Entries& entries, const Plan& plan) {
  return fill(options.dry_run ? tr("import into {1}, dry run (nothing written): ") : tr("import into {1}: "),
              {to_terminal(host::trim(language))}) +
         fill(tr("{1} set, {2} changed, {3} unchanged, {4} skipped as fuzzy, {5} skipped as untranslated"),
              {std::to_string(plan.set), std::to_string(plan.changed), std::to_string(plan.unchanged),
               std::to_string(entries.fuzzy), std::to_string(entries.untranslated)}) +
         (entries.obsolete > 0 ? fill(tr(", {1} skipped as obsolete"), {std::to_string(entries.obsolete)})
                               : "");
}

}  // namespace

void run_import(const ImportOptions& options) {
  const std::string language = language_argument(options.language);
  require_language_file(language);
  if (options.dry_run) {
    refuse_foreign_charset();
  } else {
    check_before_writing();
  }
  // Must live to the end of the function, as the plan points into it.
  const Entries entries = read_entries(options, language);
  const Plan plan = plan_changes(language, entries.translations);
  const std::vector<TranslationChange> changes = translation_changes(plan);
  // Stands before the branch, so that a dry run passes through the same refusal as a real import,
  // and ahead of any save.
  refuse_faults("import", language, changes, options.strict);
  if (options.dry_run) {
    write_out(change_lines(plan));
    finish_output();
  } else {
    // Throws when the save fails, so review marks are touched only for translations that were
    // stored.
    apply(language, changes);
    update_review_marks(language, entries.translations);
  }
  warn_of_faults("import", language, changes);
  report(summary(language, options, entries, plan));
}

}  // namespace tlumacz::cli
