/* A host written in C that uses tlumacz.dll as the accounting application
 * does: it loads the DLL at run time, finds every exported function by its
 * plain name, sets KatalogOsnowy to a Windows path (with Polish letters, in
 * code page 852), prints a document, and checks the notice and the store
 * files on disk. Prints one line per failed check and a closing count;
 * exits 0 only when every check passed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "tlumacz/tlumacz.h"

/* Checks go through expect, which counts and carries on, so one run reports several broken checks;
   only a missing export or a failed setup step ends it early. main lays out a store with one
   language file, registers a message handler, then runs steps that build on each other: the
   printout fills the notice buffers and the structure file, the added translation changes the
   language file, and the last lookup depends on that change. Reordering the steps therefore
   changes what the later checks find. The callbacks report to main through static variables. */
static int checks = 0;
static int failures = 0;

static void expect(int condition, const char* what) {
  ++checks;
  if (!condition) {
    printf("FAIL %s\n", what);
    ++failures;
  }
}

/* Every function of tlumacz.h, each found by its plain name. */
static const char* const kExported[] = {
    "TXTDOCUMENT", "TXTLANGUAGE", "TXTUILANGUAGE", "TXTBEGIN", "TXTEND", "TXTLANGUAGES",
    "TXTTRANSLATE", "tlumacz_engine_translate", "tlumacz_engine_phrases",
    "tlumacz_engine_add_translation", "tlumacz_engine_delete_translation",
    "tlumacz_engine_update_translations", "tlumacz_engine_suggestions",
    "tlumacz_engine_get_languages",
    "tlumacz_engine_add_language", "tlumacz_engine_delete_language",
    "tlumacz_engine_begin_translation", "tlumacz_engine_end_translation",
    "tlumacz_set_public_variable", "tlumacz_public_variable", "tlumacz_set_charset",
    "tlumacz_set_message_handler", "tlumacz_select_window_backend", "TXTSELECTLANGUAGE", "JEZYKGENERATOR",
    "tlumacz_table_select", "tlumacz_table_select_number", "tlumacz_table_current",
    "tlumacz_table_count", "tlumacz_table_field", "tlumacz_table_fill", "tlumacz_editor_open",
    "tlumacz_event_loop", "tlumacz_free", "tlumacz_list_free", "tlumacz_rows_free",
    "tlumacz_suggestions_free"};

/* GetProcAddress gives untyped pointers, so the compiler cannot compare these signatures with the
   DLL. Each must be kept in step with tlumacz.h by hand; a wrong one compiles and breaks at the
   call. */
typedef char* (*text_function)(const char*);
typedef void (*void_function)(void);
typedef char* (*translate_function)(const char*, int, const char*, const char*);
typedef tlumacz_list* (*list_function)(void);
typedef void (*set_variable_function)(const char*, const char*);
typedef void (*set_handler_function)(const tlumacz_message_handler*);
typedef void (*add_translation_function)(const char*, const char*, const char*, const char*);
typedef int (*add_language_function)(const char*);
typedef void (*free_function)(void*);
typedef void (*list_free_function)(tlumacz_list*);

/* Set once at the start of main; find needs it loaded. */
static HMODULE library;

/* Returns a generic function pointer, NULL for an unknown name, which the caller casts to the real
   signature before calling. */
static void (*find(const char* name))(void) {
  return (void (*)(void))GetProcAddress(library, name);
}

/* The count tells one notice from several, as the two buffers keep only the latest. */
static int notices = 0;
static char notice_heading[256];
static char notice_text[1024];

static void on_notice(void* context, const char* heading, const char* message) {
  (void)context;
  ++notices;
  /* Copied so that main can examine the text after the callback has returned; snprintf cuts at 255
     bytes here and 1023 below, and terminates either way. */
  snprintf(notice_heading, sizeof notice_heading, "%s", heading);
  snprintf(notice_text, sizeof notice_text, "%s", message);
}

static void on_failure(void* context, const char* message) {
  (void)context;
  /* Only prints: the failure count is left to expect. */
  printf("failure shown: %s\n", message);
}

/* The whole content of a file, or NULL; the caller frees it. */
static char* read_whole(const wchar_t* path) {
  /* Sharing for reading only makes the open fail while another handle has the file open for
     writing; the caller then gets NULL. */
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD size, got = 0;
  char* content;
  if (file == INVALID_HANDLE_VALUE) return NULL;
  size = GetFileSize(file, NULL);
  /* One byte more than the file, for the terminator that strstr needs. */
  content = (char*)malloc(size + 1);
  /* A failed read gives an empty string, not NULL. */
  if (content && !ReadFile(file, content, size, &got, NULL)) got = 0;
  if (content) content[got] = '\0';
  CloseHandle(file);
  return content;
}

/* Replaces an existing file. The content ends at its first NUL, and a file that cannot be created
   ends the whole program with code 2, as other setup failures do. */
static void write_whole(const wchar_t* path, const char* content) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE) {
    printf("cannot write a store file\n");
    exit(2);
  }
  WriteFile(file, content, (DWORD)strlen(content), &written, NULL);
  CloseHandle(file);
}

/* Compares raw bytes, so Polish letters in text must be given in code page 852. An unreadable file
   counts as not holding the text, and free accepts its NULL. */
static int file_holds(const wchar_t* path, const char* text) {
  char* content = read_whole(path);
  int found = content && strstr(content, text) != NULL;
  free(content);
  return found;
}

/* No temporary file of a replacing write is left in the directory. */
static int no_temporary_files(const wchar_t* directory) {
  wchar_t mask[MAX_PATH];
  WIN32_FIND_DATAW found;
  /* Hides the function find within this body. */
  HANDLE find;
  swprintf(mask, MAX_PATH, L"%ls\\.tlumacz-*", directory);
  find = FindFirstFileW(mask, &found);
  if (find == INVALID_HANDLE_VALUE) return 1;
  FindClose(find);
  return 0;
}

/* Removes the files of a directory and then the directory. */
static void remove_directory(const wchar_t* directory) {
  wchar_t mask[MAX_PATH], path[MAX_PATH];
  WIN32_FIND_DATAW found;
  HANDLE find;
  swprintf(mask, MAX_PATH, L"%ls\\*", directory);
  find = FindFirstFileW(mask, &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      /* The mask also matches "." and "..", which are skipped here; continue in a do-while still
         runs FindNextFileW, so the loop moves on. */
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      swprintf(path, MAX_PATH, L"%ls\\%ls", directory, found.cFileName);
      DeleteFileW(path);
    } while (FindNextFileW(find, &found));
    /* An open search keeps the directory in use, so it is closed before the removal below. */
    FindClose(find);
  }
  /* Removes only an empty directory; one that holds a subdirectory stays. */
  RemoveDirectoryW(directory);
}

int main(void) {
  /* The core directory, "Księgowość" in the temporary directory: UTF-16 for
   * the platform here, code page 852 for the DLL. */
  wchar_t temp[MAX_PATH], core[MAX_PATH], store[MAX_PATH], path[MAX_PATH];
  char core_cp852[MAX_PATH * 2];
  /* Filled by position, so the order must follow the struct in tlumacz.h. */
  tlumacz_message_handler handler = {NULL, on_failure, NULL, on_notice};
  size_t i;

  text_function TXTDOCUMENT_, TXTLANGUAGE_;
  void_function TXTBEGIN_, TXTEND_;
  translate_function TXTTRANSLATE_;
  list_function TXTLANGUAGES_;
  set_variable_function set_variable;
  set_handler_function set_handler;
  add_translation_function add_translation;
  add_language_function add_language;
  free_function free_text;
  list_free_function free_list;
  char* text;
  tlumacz_list* languages;

  library = LoadLibraryW(L"tlumacz.dll");
  if (!library) {
    printf("cannot load tlumacz.dll: error %lu\n", (unsigned long)GetLastError());
    return 2;
  }
  for (i = 0; i < sizeof kExported / sizeof kExported[0]; ++i) {
    char what[128];
    snprintf(what, sizeof what, "GetProcAddress(\"%s\")", kExported[i]);
    expect(find(kExported[i]) != NULL, what);
  }
  /* Stops only after the loop has listed every missing name; the calls below would go through null
     pointers. */
  if (failures) return 1;

  TXTDOCUMENT_ = (text_function)find("TXTDOCUMENT");
  TXTLANGUAGE_ = (text_function)find("TXTLANGUAGE");
  TXTBEGIN_ = (void_function)find("TXTBEGIN");
  TXTEND_ = (void_function)find("TXTEND");
  TXTTRANSLATE_ = (translate_function)find("TXTTRANSLATE");
  TXTLANGUAGES_ = (list_function)find("TXTLANGUAGES");
  set_variable = (set_variable_function)find("tlumacz_set_public_variable");
  set_handler = (set_handler_function)find("tlumacz_set_message_handler");
  add_translation = (add_translation_function)find("tlumacz_engine_add_translation");
  add_language = (add_language_function)find("tlumacz_engine_add_language");
  /* Text from the DLL goes back through its own function, since the DLL and the host may use
     different C runtimes with separate heaps. */
  free_text = (free_function)find("tlumacz_free");
  free_list = (list_free_function)find("tlumacz_list_free");

  GetTempPathW(MAX_PATH, temp);
  /* GetTempPathW ends its path with a backslash, so none is added; the process ID keeps
     simultaneous runs apart. */
  swprintf(core, MAX_PATH, L"%lstlumacz-host-%lu-Ksi\u0119gowo\u015b\u0107", temp,
           (unsigned long)GetCurrentProcessId());
  swprintf(store, MAX_PATH, L"%ls\\Tlumaczenie", core);
  /* CreateDirectoryW makes one level only, so core comes before store. */
  if (!CreateDirectoryW(core, NULL) || !CreateDirectoryW(store, NULL)) {
    printf("cannot create the store directory\n");
    return 2;
  }
  swprintf(path, MAX_PATH, L"%ls\\angielski.ini", store);
  /* \xa9 is "ę" in code page 852. The escape ends at "z", which is no hex digit; a following
     letter from a to f would be absorbed into it. */
  write_whole(path, "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n\r\n[Faktura]\r\nRazem=Total\r\nNabywca=Buyer\r\n");
  if (!WideCharToMultiByte(852, 0, core, -1, core_cp852, sizeof core_cp852, NULL, NULL)) return 2;
  expect(strchr(core_cp852, '\\') != NULL && core_cp852[1] == ':', "KatalogOsnowy is a Windows path");

  set_variable("KatalogOsnowy", core_cp852);
  set_handler(&handler);

  /* One printout. */
  free_text(TXTDOCUMENT_("Faktura"));
  text = TXTLANGUAGE_("angielski");
  expect(text && strcmp(text, "angielski") == 0, "TXTLANGUAGE sets the language");
  free_text(text);
  TXTBEGIN_();
  text = TXTTRANSLATE_("Razem:", TLUMACZ_SWITCH_ABSENT, NULL, NULL);
  expect(text && strcmp(text, "Total:") == 0, "a label is translated with its colon");
  free_text(text);
  /* This phrase has the translation "Buyer", so getting "Nabywca" back shows the switch at work
     and not a missing phrase. */
  text = TXTTRANSLATE_("Nabywca", TLUMACZ_SWITCH_OFF, NULL, NULL);
  expect(text && strcmp(text, "Nabywca") == 0, "the switch turns translation off");
  free_text(text);
  text = TXTTRANSLATE_("Uwagi: ", TLUMACZ_SWITCH_ON, NULL, NULL);
  expect(text && strcmp(text, "Uwagi: ") == 0, "a missing phrase comes back unchanged");
  free_text(text);
  TXTEND_();

  /* The notice, in code page 852: "Nie odnaleziono tłumaczenia". */
  expect(notices == 1, "one notice at the end of the printout");
  expect(strcmp(notice_heading, "Nie odnaleziono t\x88umaczenia") == 0, "the notice's heading");
  /* The phrase was passed as "Uwagi: " but is expected on a line of its own without the colon and
     space. */
  expect(strstr(notice_text, "\r\nUwagi\r\n") != NULL, "the notice lists the missing phrase");
  expect(strstr(notice_text, "Razem") == NULL, "the notice lists only missing phrases");

  /* The store on disk: the missing phrase in the structure file. */
  swprintf(path, MAX_PATH, L"%ls\\Struktura.ini", store);
  expect(file_holds(path, "[Faktura]") && file_holds(path, "Uwagi"),
         "the structure file records the missing phrase");

  /* A translation and a language written by the DLL. */
  add_translation("angielski", "Faktura", "Uwagi", "Remarks");
  swprintf(path, MAX_PATH, L"%ls\\angielski.ini", store);
  expect(file_holds(path, "Uwagi=Remarks") && file_holds(path, "Razem=Total"),
         "the language file holds the new translation and the old ones");
  expect(add_language("czeski") == 1, "a language is added");
  swprintf(path, MAX_PATH, L"%ls\\czeski.ini", store);
  expect(file_holds(path, "[Ustawienia]") && file_holds(path, "J\xa9zyk=czeski"),
         "the new language file names its language in code page 852");
  /* Checked after both writes, which could each have left one. */
  expect(no_temporary_files(store), "no temporary file is left in the store");

  languages = TXTLANGUAGES_();
  /* Struktura.ini lies in the same directory, so a count of 2 also shows that it is not taken for
     a language. */
  expect(languages && languages->count == 2 && strcmp(languages->items[0], "angielski") == 0 &&
             strcmp(languages->items[1], "czeski") == 0,
         "TXTLANGUAGES lists the store's languages");
  free_list(languages);

  /* The same phrase was missing during the printout; the document and language set there still
     apply. */
  text = TXTTRANSLATE_("Uwagi:", TLUMACZ_SWITCH_ABSENT, NULL, NULL);
  expect(text && strcmp(text, "Remarks:") == 0, "the new translation is used");
  free_text(text);

  /* Comes after the last free_text and free_list, whose code is in the DLL. */
  FreeLibrary(library);
  /* The store lies inside core, so it has to go first. */
  remove_directory(store);
  remove_directory(core);
  printf("windows_host: %d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}
