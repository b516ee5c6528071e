// The checks of a language's translations (tlumacz/checks.hpp) as the
// command reports them: every fault listed by the check command, the faults
// of what import and suggest --apply write given as warnings (or, strictly,
// refusing the batch), and the count of faulty translations per document
// for status.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tlumacz/checks.hpp"
#include "tlumacz/translation_change.hpp"

namespace tlumacz::cli {

// Texts of the command line are UTF-8.
struct CheckOptions {
  std::optional<std::string> language;  // none: every language with a language file
  std::optional<std::string> document;  // none: every document of the language
  bool json = false;
  // "on" or "off": first keep whether the language counts a translation
  // equal to its phrase as a fault (needs language).
  std::optional<std::string> equal_to_phrase;
};

// Lists every fault of the translations in the language files: one line per
// fault, tab-separated and escaped as in the phrase listing: language,
// document, phrase, translation, the check's name (fault_name); or, with json, an
// array of {language, document, phrase, translation, check, name,
// name_polish}. Returns the exit status: 1 when there is a fault, 0 when
// there is none. Throws CommandError.
int run_check(const CheckOptions& options);

// The name of the fault's check in the language of the command's messages,
// in the host character set (tab_field and to_terminal make it UTF-8).
const std::string& fault_name(const checks::Fault& fault);

// Checks the translations that a command (such as "import") writes into the
// language: with strict, a CommandError(kFailure) listing the faults when
// there is one, so that the batch is refused; else nothing (warn_of_faults
// then tells of them).
void refuse_faults(std::string_view command, std::string_view language,
                   std::span<const TranslationChange> changes, bool strict);
// Marks the translations that a command stored without a person's word as
// to review (store::markForReview); a failure to save the marks is a warning.
void mark_for_review(std::string_view command, std::string_view language,
                     std::span<const TranslationChange> changes);

// Writes one warning line per fault of those translations to standard
// error.
void warn_of_faults(std::string_view command, std::string_view language,
                    std::span<const TranslationChange> changes);

}  // namespace tlumacz::cli
