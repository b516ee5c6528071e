/* The peer of a printout, as a gettext program makes one: each line of a file
 * looked up with dgettext in a msgfmt-compiled catalog and printed.
 * Usage: gettext_print LOCALE_DIR DOMAIN FILE (the language from LANGUAGE). */
#include <libintl.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  setlocale(LC_ALL, "");
  bindtextdomain(argv[2], argv[1]);
  FILE* in = fopen(argv[3], "r");
  if (!in) return 1;
  char* line = NULL;
  size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&line, &capacity, in)) > 0) {
    if (line[length - 1] == '\n') line[length - 1] = '\0';
    fputs(dgettext(argv[2], line), stdout);
    fputc('\n', stdout);
  }
  return 0;
}
