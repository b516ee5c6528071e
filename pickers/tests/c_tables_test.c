/* Runs one fixed sequence of checks in which later steps build on earlier ones: the backend is
   settled first, then the store files are written and the directory and character set passed to
   the library, and then the tables are filled and read. A failed check adds to one shared counter
   and the run goes on. The exit code is 0 for success, 1 for failed checks and 2 when setup or
   cleanup fails. The macro has to precede the includes to make mkdtemp visible under strict C
   modes. */
#define _POSIX_C_SOURCE 200809L
/* Drives the pickers' part of the shared library through its C interface, as
 * a host written in C would: the record tables filled from a store in a
 * temporary directory and read back, the generator, and the printout language
 * dialog on the headless backend, where nobody answers it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "tlumacz/tlumacz.h"

static int failures = 0;

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "FAIL %s\n", what);
    ++failures;
  }
}

/* Takes over got and frees it, so a library call can be passed in directly. A null expected means
   that the library must return null. */
static void expect_text(char* got, const char* expected, const char* what) {
  /* The first half catches exactly one null; strcmp then runs only when both texts exist. */
  if ((got == NULL) != (expected == NULL) || (got && strcmp(got, expected) != 0)) {
    fprintf(stderr, "FAIL %s: got \"%s\", expected \"%s\"\n", what, got ? got : "(null)",
            expected ? expected : "(null)");
    ++failures;
  }
  tlumacz_free(got);
}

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
  /* An array, not a pointer to a literal, because mkdtemp overwrites the X characters in place. */
  char dir[] = "/tmp/tlumacz-c-tables-XXXXXX";
  char path[512];
  int languages;

  if (!mkdtemp(dir)) return 2;
  /* No window of this test may reach a desktop the developer has open. */
  expect(tlumacz_select_window_backend(1) == 0, "the headless backend is chosen");
  /* 0 asks for the automatic choice, yet the headless backend stays, so the result is 0 even where
     there is a display. */
  expect(tlumacz_select_window_backend(0) == 0, "the first choice is kept");
  snprintf(path, sizeof path, "%s/Tlumaczenie", dir);
  /* fopen creates no directories, so this one must exist before the files are written. */
  mkdir(path, 0700);
  snprintf(path, sizeof path, "%s/Tlumaczenie/Struktura.ini", dir);
  write_file(path, "[Paragon]\r\nRazem=\r\n");
  snprintf(path, sizeof path, "%s/Tlumaczenie/niemiecki.ini", dir);
  /* The two files give the dictionary table one document each, Paragon above and Faktura here. The
     section Ustawienia is not listed as a document. */
  write_file(path, "[Ustawienia]\r\n[Faktura]\r\nRazem=Summe\r\n");
  tlumacz_set_public_variable("KatalogOsnowy", dir);
  tlumacz_set_charset("UTF-8");

  expect(tlumacz_table_current() == 0, "no table current at first");
  expect(tlumacz_table_select("NoSuchTable") == 0, "unknown table refused");
  languages = tlumacz_table_select("jezyk");
  expect(languages > 0 && tlumacz_table_current() == languages, "language table by name");
  expect(tlumacz_table_count() == 0, "language table starts empty");

  expect(tlumacz_table_fill("JEZYK") == 1, "language table filled");
  expect(tlumacz_table_fill("JEZYKS") == 1, "dictionary table filled");
  expect(tlumacz_table_fill("NoSuchTable") == 0, "unknown table not filled");
  /* JEZYKS was filled while JEZYK was current, so the refill has to restore the selection. */
  expect(tlumacz_table_current() == languages, "filling keeps the current table");
  /* niemiecki comes from its file; angielski is listed without one. */
  expect(tlumacz_table_count() == 2, "two languages");
  expect_text(tlumacz_table_field(1, "JEZYK"), "angielski", "first language");
  expect_text(tlumacz_table_field(2, "jezyk"), "niemiecki", "second language, field by any case");
  expect_text(tlumacz_table_field(3, "JEZYK"), NULL, "no third record");
  expect_text(tlumacz_table_field(0, "JEZYK"), NULL, "no record 0");
  expect_text(tlumacz_table_field(1, "JEZYKS"), NULL, "no such field");

  JEZYKGENERATOR();
  /* The generator does not empty the table: 2 records plus 2 more make 4, and record 3 is
     angielski again. */
  expect(tlumacz_table_count() == 4, "the generator appends");
  expect_text(tlumacz_table_field(3, "JEZYK"), "angielski", "appended after the others");

  /* Relies on the dictionary table being numbered directly after the language table. */
  expect(tlumacz_table_select_number(languages + 1) == 1, "dictionary table by number");
  expect(tlumacz_table_select_number(99) == 0, "no table 99");
  expect(tlumacz_table_current() == languages + 1, "table 99 left the current one");
  expect(tlumacz_table_count() == 2, "two documents");
  expect_text(tlumacz_table_field(1, "JEZYKS"), "Faktura", "documents sorted");
  expect_text(tlumacz_table_field(2, "JEZYKS"), "Paragon", "structure file's document");

  tlumacz_set_public_variable("DrukarkaJezykWydruku", "niemiecki");
  expect(TXTSELECTLANGUAGE() == 0, "an unanswered dialog is closed: no printout");
  expect_text(tlumacz_public_variable("DrukarkaJezykWydruku"), "niemiecki", "choice kept");

  snprintf(path, sizeof path, "rm -rf '%s'", dir);
  if (system(path) != 0) return 2;
  /* The whole program counts as one test, so several failed checks still print "0 passed, 1
     failed". */
  printf("%d passed, %d failed\n", failures ? 0 : 1, failures ? 1 : 0);
  return failures ? 1 : 0;
}
