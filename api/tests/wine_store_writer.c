/* A writer of a shared store through tlumacz.dll, for the test in which
 * writers under Wine and the Linux command write one store at once
 * (scripts/wine-shared-store): adds COUNT translations to "angielski",
 * "Faktura" (phrases "NAME-0" ... with translations "t-NAME-0" ...) and
 * records COUNT new phrases ("new-NAME-0" ...), one at a time, in the store
 * under CORE. Usage: wine_store_writer CORE NAME COUNT. Exits 0 when no
 * failure was shown; prints each failure. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include "tlumacz/tlumacz.h"

typedef void (*set_variable_function)(const char*, const char*);
typedef void (*set_handler_function)(const tlumacz_message_handler*);
typedef void (*add_translation_function)(const char*, const char*, const char*, const char*);
typedef char* (*translate_function)(const char*, const char*, const char*);
typedef void (*free_function)(void*);

static int failures = 0;

static void on_failure(void* context, const char* message) {
  (void)context;
  printf("failure shown: %s\n", message);
  ++failures;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: wine_store_writer CORE NAME COUNT\n");
    return 2;
  }
  HMODULE library = LoadLibraryA("tlumacz.dll");
  if (!library) {
    fprintf(stderr, "wine_store_writer: cannot load tlumacz.dll\n");
    return 2;
  }
  set_variable_function set_variable =
      (set_variable_function)(void (*)(void))GetProcAddress(library, "tlumacz_set_public_variable");
  set_handler_function set_handler =
      (set_handler_function)(void (*)(void))GetProcAddress(library, "tlumacz_set_message_handler");
  add_translation_function add_translation =
      (add_translation_function)(void (*)(void))GetProcAddress(library, "tlumacz_engine_add_translation");
  translate_function translate =
      (translate_function)(void (*)(void))GetProcAddress(library, "tlumacz_engine_translate");
  free_function release = (free_function)(void (*)(void))GetProcAddress(library, "tlumacz_free");
  if (!set_variable || !set_handler || !add_translation || !translate || !release) {
    fprintf(stderr, "wine_store_writer: tlumacz.dll lacks a function\n");
    return 2;
  }
  tlumacz_message_handler handler = {NULL, on_failure, NULL, NULL};
  set_handler(&handler);
  set_variable("KatalogOsnowy", argv[1]);
  const int count = atoi(argv[3]);
  char phrase[256], translation[256];
  for (int i = 0; i < count; ++i) {
    snprintf(phrase, sizeof phrase, "%s-%d", argv[2], i);
    snprintf(translation, sizeof translation, "t-%s-%d", argv[2], i);
    add_translation("angielski", "Faktura", phrase, translation);
    snprintf(phrase, sizeof phrase, "new-%s-%d", argv[2], i);
    release(translate("angielski", "Faktura", phrase));
  }
  return failures == 0 ? 0 : 1;
}
