/* The peer of a printout, doing what the command's print does with gettext:
 * each line of a file, up to its first tab, is looked up in the document's
 * context of the language's catalog, then of its default catalog; a line that
 * neither has is printed as it is and kept, once, in the list of missing
 * phrases, which is shown (on standard error) when the printout ends. What
 * follows the tab is printed as it stands.
 * Usage: gettext_print LOCALE_DIR DOMAIN DEFAULT_DOMAIN CONTEXT FILE
 * (the language from LANGUAGE). */
#define _GNU_SOURCE
#include <libintl.h>
#include <locale.h>
#include <search.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The translation of text in the context, or NULL when the domain has none. */
static const char* lookup(const char* domain, char* key, size_t context_size, const char* text) {
  strcpy(key + context_size, text);
  const char* found = dgettext(domain, key);
  return found == key ? NULL : found;
}

static int compare(const void* a, const void* b) { return strcmp(a, b); }

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  setlocale(LC_ALL, "");
  const char* domain = argv[2];
  const char* defaults = argv[3];
  bindtextdomain(domain, argv[1]);
  bindtextdomain(defaults, argv[1]);
  const size_t context_size = strlen(argv[4]) + 1;
  FILE* in = fopen(argv[5], "r");
  if (!in) return 1;
  char* line = NULL;
  size_t capacity = 0;
  char* key = NULL;
  size_t key_capacity = 0;
  void* seen = NULL;
  char** missing = NULL;
  size_t missing_count = 0, missing_capacity = 0;
  ssize_t length;
  while ((length = getline(&line, &capacity, in)) > 0) {
    if (line[length - 1] == '\n') line[--length] = '\0';
    char* tab = strchr(line, '\t');
    if (tab) *tab = '\0';
    if (context_size + (size_t)length + 1 > key_capacity) {
      key_capacity = 2 * (context_size + (size_t)length + 1);
      key = realloc(key, key_capacity);
      memcpy(key, argv[4], context_size - 1);
      key[context_size - 1] = '\004';
    }
    const char* text = NULL;
    if (*line) {
      text = lookup(domain, key, context_size, line);
      if (!text) text = lookup(defaults, key, context_size, line);
      if (!text) {
        text = line;
        char* copy = strdup(line);
        if (*(char**)tsearch(copy, &seen, compare) != copy) {
          free(copy);
        } else {
          if (missing_count == missing_capacity) {
            missing_capacity = missing_capacity ? 2 * missing_capacity : 64;
            missing = realloc(missing, missing_capacity * sizeof *missing);
          }
          missing[missing_count++] = copy;
        }
      }
    }
    fputs(text ? text : line, stdout);
    if (tab) {
      fputc('\t', stdout);
      fputs(tab + 1, stdout);
    }
    fputc('\n', stdout);
  }
  if (missing_count > 0) {
    fputs("Missing translations:\n", stderr);
    for (size_t i = 0; i < missing_count; ++i) fprintf(stderr, "%s\n", missing[i]);
  }
  return 0;
}
