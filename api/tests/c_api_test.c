/* Runs one long scenario through the C functions, each step building on the store left by the
   steps before. It prepares a small translation file, prints a few texts with a hit, a miss and
   the switch off, then edits a second language and asks for rows and suggestions. The phrase
   missed in the printout comes back later as a structure row and as the subject of a suggestion,
   so the order of the steps matters. Failed expectations are counted and decide the exit code. The
   macro must stand before the first include, so that the headers declare mkdtemp. */
#define _POSIX_C_SOURCE 200809L
/* Drives the shared library through its C interface, as a host written in C
 * would: a store in a temporary directory, one printout, the notice caught by
 * the host's own handler. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tlumacz/tlumacz.h"

static int failures = 0;
static char last_heading[256];
static char last_notice[1024];
static int notices = 0;

/* Takes over the returned text and frees it, so a call can be written straight into the argument.
   Never pass a literal as got. A null result counts as a failure. */
static void expect_text(char* got, const char* expected, const char* what) {
  if (!got || strcmp(got, expected) != 0) {
    fprintf(stderr, "FAIL %s: got \"%s\", expected \"%s\"\n", what, got ? got : "(null)", expected);
    ++failures;
  }
  tlumacz_free(got);
}

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "FAIL %s\n", what);
    ++failures;
  }
}

/* The texts are valid only during the callback, so they are copied into static buffers. snprintf
   cuts longer ones to 255 and 1023 bytes and always ends them with a zero byte. */
static void on_notice(void* context, const char* heading, const char* message) {
  (void)context;
  ++notices;
  snprintf(last_heading, sizeof last_heading, "%s", heading);
  snprintf(last_notice, sizeof last_notice, "%s", message);
}

/* Binary mode keeps the \r\n line ends exactly as written on every system. A file that cannot be
   made ends the program with 2, apart from the 1 of a failed expectation. */
static void write_file(const char* path, const char* content) {
  FILE* f = fopen(path, "wb");
  if (!f) {
    perror(path);
    exit(2);
  }
  fputs(content, f);
  fclose(f);
}

int main(void) {
  char dir[] = "/tmp/tlumacz-c-XXXXXX";
  char path[512];
  /* Only the notice callback is set, so failures and questions go to the library's default sink. */
  tlumacz_message_handler handler = {NULL, NULL, NULL, on_notice};
  tlumacz_list* languages;
  tlumacz_rows* rows;
  tlumacz_suggestions* suggestions;

  /* mkdtemp writes the chosen name over the X letters, so dir has to be an array and not a pointer
     to a literal. */
  if (!mkdtemp(dir)) return 2;
  snprintf(path, sizeof path, "%s/Tlumaczenie", dir);
  mkdir(path, 0700);
  snprintf(path, sizeof path, "%s/Tlumaczenie/angielski.ini", dir);
  write_file(path, "[Faktura]\r\nRazem=Total\r\nNabywca=Buyer\r\n");

  /* Names the directory that holds Tlumaczenie, so it comes before the first call that needs the
     store. */
  tlumacz_set_public_variable("KatalogOsnowy", dir);
  expect(tlumacz_set_charset("UTF-8") == 1, "charset UTF-8 known");
  expect(tlumacz_set_charset("EBCDIC") == 0, "unknown charset refused");
  tlumacz_set_message_handler(&handler);

  /* The result, the previous document, is of no interest here but still has to be freed. */
  tlumacz_free(TXTDOCUMENT("Faktura"));
  expect_text(TXTLANGUAGE("angielski"), "angielski", "TXTLANGUAGE");
  TXTBEGIN();
  /* The file holds only "Razem"; the colon is split off before the lookup and put back after it. */
  expect_text(TXTTRANSLATE("Razem:", TLUMACZ_SWITCH_ABSENT, NULL, NULL), "Total:", "hit");
  expect_text(TXTTRANSLATE("Razem", TLUMACZ_SWITCH_OFF, NULL, NULL), "Razem", "switch off");
  /* A miss returns the text whole, with its colon and blank, but the phrase is remembered as
     "Uwagi". The notice, the third row and the first suggestion below all come from this call. */
  expect_text(TXTTRANSLATE("Uwagi: ", TLUMACZ_SWITCH_ON, NULL, NULL), "Uwagi: ", "miss");
  TXTEND();
  expect(notices == 1, "one notice");
  expect(strcmp(last_heading, "Nie odnaleziono tłumaczenia") == 0, "notice heading");
  expect(strstr(last_notice, "angielski dla następujących fraz: \r\nUwagi\r\n") != NULL,
         "notice lists the phrase");

  expect(tlumacz_engine_add_language("czeski") == 1, "add language");
  tlumacz_engine_add_translation("czeski", "Faktura", "Razem", "Celkem");
  expect_text(tlumacz_engine_translate("czeski", "Faktura", "Razem"), "Celkem", "engine translate");
  {
    /* Covers three cases: a changed translation, a document new to this language, and a null
       translation for a phrase the language never had, which must not make the batch fail. */
    const tlumacz_translation_change batch[] = {
        {"Faktura", "Razem", "Celkem za fakturu"},
        {"Paragon", "Suma", "Soucet"},
        {"Faktura", "Nabywca", NULL},
    };
    expect(tlumacz_engine_update_translations("czeski", batch, 3) == 1, "batch saved");
    /* The same batch for a language that was never added must be turned down with 0. */
    expect(tlumacz_engine_update_translations("slowacki", batch, 3) == 0, "batch without a file");
  }
  expect_text(tlumacz_engine_translate("czeski", "Faktura", "Razem"), "Celkem za fakturu",
              "batch change seen");
  expect_text(tlumacz_engine_translate("czeski", "Paragon", "Suma"), "Soucet", "batch document");
  languages = TXTLANGUAGES();
  expect(languages && languages->count == 2 && strcmp(languages->items[1], "czeski") == 0,
         "languages listed");
  tlumacz_list_free(languages);

  rows = tlumacz_engine_phrases("angielski", "Faktura");
  /* Razem and Nabywca come from the language file, and Uwagi from the structure file, where the
     miss was recorded, with "?" as its default. */
  expect(rows && rows->count == 3, "three rows");
  if (rows && rows->count == 3) {
    expect(strcmp(rows->phrase[2], "Uwagi") == 0 && strcmp(rows->default_translation[2], "?") == 0,
           "structure row");
  }
  tlumacz_rows_free(rows);

  /* The phrase missed in Faktura is translated in Paragon. */
  tlumacz_engine_add_translation("angielski", "Paragon", "Uwagi", "Notes");
  /* The null phrase asks about the whole document. Razem and Nabywca already have translations, so
     Uwagi is the only phrase left to report. */
  suggestions = tlumacz_engine_suggestions("angielski", "Faktura", NULL);
  expect(suggestions && suggestions->count == 1 && suggestions->phrases[0].count == 1,
         "one suggestion");
  if (suggestions && suggestions->count == 1 && suggestions->phrases[0].count == 1) {
    const tlumacz_suggestion* first = &suggestions->phrases[0].suggestions[0];
    expect(strcmp(suggestions->phrases[0].phrase, "Uwagi") == 0 &&
               strcmp(first->translation, "Notes") == 0 && first->exact == 1 &&
               first->documents.count == 1 && strcmp(first->documents.items[0], "Paragon") == 0,
           "suggestion from Paragon");
    expect(first->similarity == 100 && strcmp(first->source, "Uwagi") == 0, "exact source");
  }
  tlumacz_suggestions_free(suggestions);
  /* A similar phrase: "netto" for "brutto" is 3 edits of 6, over 2 words. */
  tlumacz_engine_add_translation("angielski", "Paragon", "Kwota brutto", "Gross amount");
  suggestions = tlumacz_engine_suggestions("angielski", "Faktura", "Kwota netto");
  expect(suggestions && suggestions->count == 1 && suggestions->phrases[0].count == 1,
         "one similar suggestion");
  if (suggestions && suggestions->count == 1 && suggestions->phrases[0].count == 1) {
    const tlumacz_suggestion* similar = &suggestions->phrases[0].suggestions[0];
    /* "Kwota" is the same in both phrases and counts 100, "netto" against "brutto" counts 50, and
       the mean over the two words is 75. */
    expect(strcmp(similar->translation, "Gross amount") == 0 && similar->exact == 0 &&
               similar->similarity == 75 && strcmp(similar->source, "Kwota brutto") == 0,
           "similar suggestion with its per cent and source");
  }
  tlumacz_suggestions_free(suggestions);
  suggestions = tlumacz_engine_suggestions("angielski", "Faktura", "Uwagi: ");
  /* The suggestion carries the ending of the label asked about: "Notes" is stored, "Notes: " is
     offered. */
  expect(suggestions && suggestions->count == 1 &&
             strcmp(suggestions->phrases[0].suggestions[0].translation, "Notes: ") == 0,
         "suggestion of one label");
  tlumacz_suggestions_free(suggestions);
  suggestions = tlumacz_engine_suggestions("angielski", "Faktura", "Razem");
  /* The result must be a set with count 0 and not null, since null would mean that the call
     failed. */
  expect(suggestions && suggestions->count == 0, "no suggestion for a translated phrase");
  tlumacz_suggestions_free(suggestions);

  expect(tlumacz_engine_delete_language("czeski") == 1, "delete language");
  expect(tlumacz_engine_delete_language("../x") == 0, "unsafe name refused");
  expect_text(tlumacz_public_variable("katalogosnowy"), dir, "public variable by any case");
  expect(tlumacz_public_variable("NoSuchVariable") == NULL, "unset variable");

  tlumacz_set_message_handler(NULL);
  snprintf(path, sizeof path, "rm -rf '%s'", dir);
  if (system(path) != 0) return 2;
  /* The whole scenario is reported as one test, so the output is "1 passed, 0 failed" or "0
     passed, 1 failed", however many expectations failed. */
  printf("%d passed, %d failed\n", failures ? 0 : 1, failures ? 1 : 0);
  return failures ? 1 : 0;
}
