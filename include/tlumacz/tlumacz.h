/*
 * The exported interface of tlumacz for C and every other host.
 *
 * Texts are NUL-terminated byte strings in the host character set (CP852
 * unless tlumacz_set_charset chose UTF-8). NULL stands for an absent
 * argument. Every text, list, row set and set of suggestions that a function
 * returns is newly allocated and belongs to the caller, who frees it with
 * tlumacz_free, tlumacz_list_free, tlumacz_rows_free or
 * tlumacz_suggestions_free; NULL is returned only when the library ran out
 * of memory or failed inside. No function lets an error or
 * exception escape. The engine is used from one thread at a time.
 */
#ifndef TLUMACZ_H
#define TLUMACZ_H

#include <stddef.h>

#include "tlumacz/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A list of texts. */
typedef struct tlumacz_list {
  size_t count;
  char** items;
} tlumacz_list;

/* Rows of the phrase listing: count rows of three texts each. */
typedef struct tlumacz_rows {
  size_t count;
  char** phrase;
  char** translation;
  char** default_translation;
} tlumacz_rows;

/* The switch of TXTTRANSLATE. */
enum { TLUMACZ_SWITCH_ABSENT = -1, TLUMACZ_SWITCH_OFF = 0, TLUMACZ_SWITCH_ON = 1 };

/* Accessors: a non-NULL argument becomes the value. TXTDOCUMENT returns the
 * document in force before the call, the others the value after it. */
TLUMACZ_EXPORT char* TXTDOCUMENT(const char* document);
TLUMACZ_EXPORT char* TXTLANGUAGE(const char* language);
TLUMACZ_EXPORT char* TXTUILANGUAGE(const char* language);
TLUMACZ_EXPORT void TXTBEGIN(void);
TLUMACZ_EXPORT void TXTEND(void);
TLUMACZ_EXPORT tlumacz_list* TXTLANGUAGES(void);
/* One text of a printout; see tlumacz.hpp. translate is a TLUMACZ_SWITCH_*. */
TLUMACZ_EXPORT char* TXTTRANSLATE(const char* text, int translate, const char* language,
                                  const char* document);

/* The engine's class methods. */
TLUMACZ_EXPORT char* tlumacz_engine_translate(const char* language, const char* document,
                                              const char* text);
TLUMACZ_EXPORT tlumacz_rows* tlumacz_engine_phrases(const char* language, const char* document);
TLUMACZ_EXPORT void tlumacz_engine_add_translation(const char* language, const char* document,
                                                   const char* phrase, const char* translation);
TLUMACZ_EXPORT void tlumacz_engine_delete_translation(const char* language,
                                                      const char* document, const char* phrase);
/* One change of a batch: a NULL translation removes the phrase's translation. */
typedef struct tlumacz_translation_change {
  const char* document;
  const char* phrase;
  const char* translation;
} tlumacz_translation_change;
/* Sets and removes count translations of the language, in order, across
 * documents, with one save of its file: all or nothing. 1 when every change
 * is on disk; 0 when the language has no language file (nothing changed, no
 * message) or the save failed (nothing changed; a failure message was shown). */
TLUMACZ_EXPORT int tlumacz_engine_update_translations(const char* language,
                                                      const tlumacz_translation_change* changes,
                                                      size_t count);
/* One suggestion: a translation that the store holds for the same phrase, or
 * a similar one, in other documents of the language (stored form, the
 * phrase's leading blanks and label ending put back), the documents that
 * give it, and exact: 1 for the same phrase after trimming and without label
 * endings, 0 for one equal only without regard to case and accents (Polish
 * letters and the common Western ones) or only similar. similarity: 100 for
 * those, else how alike the phrases are in per cent (75 or more), as
 * txtengine::suggestions measures it; source: the phrase whose translation it
 * is (stored form, as its document's file holds it), the most alike one
 * where several give it. similarity and source follow the older fields, whose
 * places in the struct are unchanged. */
typedef struct tlumacz_suggestion {
  char* translation;
  int exact;
  tlumacz_list documents;
  int similarity;
  char* source;
} tlumacz_suggestion;
/* A phrase without a translation and its suggestions, best first. */
typedef struct tlumacz_phrase_suggestions {
  char* document;
  char* phrase;
  size_t count;
  tlumacz_suggestion* suggestions;
} tlumacz_phrase_suggestions;
typedef struct tlumacz_suggestions {
  size_t count;
  tlumacz_phrase_suggestions* phrases;
} tlumacz_suggestions;
/* Suggestions for phrases without a translation, as txtengine::suggestions
 * in tlumacz.hpp gives them: with a phrase (stored form), that phrase of the
 * document (no entry when it has a translation or nothing matches); with
 * NULL, every phrase of the document's listing that lacks a translation and
 * has a suggestion; with a NULL or blank document, those of every document
 * of the language. Nothing in the store is created or changed. Free the
 * result with tlumacz_suggestions_free. */
TLUMACZ_EXPORT tlumacz_suggestions* tlumacz_engine_suggestions(const char* language,
                                                              const char* document,
                                                              const char* phrase);
TLUMACZ_EXPORT tlumacz_list* tlumacz_engine_get_languages(void);
/* 1 when done, 0 when refused or failed (a failure message was shown). */
TLUMACZ_EXPORT int tlumacz_engine_add_language(const char* language);
TLUMACZ_EXPORT int tlumacz_engine_delete_language(const char* language);
TLUMACZ_EXPORT void tlumacz_engine_begin_translation(void);
TLUMACZ_EXPORT void tlumacz_engine_end_translation(void);

/* The host's public variables, such as "KatalogOsnowy" (the core directory
 * under which the store lies) and "DrukarkaJezykWydruku". NULL value: nothing. */
TLUMACZ_EXPORT void tlumacz_set_public_variable(const char* name, const char* value);
/* The variable's text, or NULL when it holds no text. */
TLUMACZ_EXPORT char* tlumacz_public_variable(const char* name);
/* "CP852" (the default) or "UTF-8"; 1 when the name was known. */
TLUMACZ_EXPORT int tlumacz_set_charset(const char* name);

/* The host's handler of the library's messages and questions. Each callback
 * gets the context pointer; question returns nonzero for yes. A NULL callback
 * falls back to the default (standard error; questions answered no). */
typedef struct tlumacz_message_handler {
  void* context;
  void (*failure)(void* context, const char* message);
  int (*question)(void* context, const char* question);
  void (*notice)(void* context, const char* heading, const char* message);
} tlumacz_message_handler;
/* Installs a copy of *handler; NULL restores the default. */
TLUMACZ_EXPORT void tlumacz_set_message_handler(const tlumacz_message_handler* handler);

/* Chooses, once, where the library's windows show: with headless 0 on
 * screen when this build has the on-screen backend and a display is there,
 * else on the headless backend; with headless non-zero on the headless one.
 * The first window function below makes the automatic choice when the host
 * has made none. Returns 1 when the windows show on screen; a later call
 * keeps and reports the first choice. Call it from the user-interface
 * thread before any window is made. */
TLUMACZ_EXPORT int tlumacz_select_window_backend(int headless);

/* The printout language dialog "Drukowanie": "polski" and the store's
 * languages, the entry in the public variable "DrukarkaJezykWydruku"
 * preselected. Blocks until the dialog is closed. Returns 1 when the user
 * pressed "Drukuj" (the choice is then in "DrukarkaJezykWydruku"), 0 for
 * "Anuluj" or the close box (the variable is left as it was). The dialog shows
 * on the window backend of tlumacz_select_window_backend; on the headless
 * one, with no input queued, it is closed at once and 0 is returned. */
TLUMACZ_EXPORT int TXTSELECTLANGUAGE(void);
/* Appends one record per language of the store to the current record table,
 * the name in its field JEZYK; neither empties nor selects the table. */
TLUMACZ_EXPORT void JEZYKGENERATOR(void);

/* The host's record tables, numbered from 1: "JEZYK" (field JEZYK, the
 * languages) and "JEZYKS" (field JEZYKS, the documents) exist from the start.
 * One table is current; records are numbered from 1. Names are compared
 * without regard to case. */
/* Makes the table current; returns its number, 0 when there is none. */
TLUMACZ_EXPORT int tlumacz_table_select(const char* name);
/* Makes table number current; 1 when done, 0 when there is no such table. */
TLUMACZ_EXPORT int tlumacz_table_select_number(int number);
/* The number of the current table; 0 before one is made current. */
TLUMACZ_EXPORT int tlumacz_table_current(void);
/* The number of records of the current table (0 without one). */
TLUMACZ_EXPORT size_t tlumacz_table_count(void);
/* The field of record number (from 1) of the current table; NULL when there
 * is no such record or field. */
TLUMACZ_EXPORT char* tlumacz_table_field(size_t record, const char* field);
/* Empties the table and fills it afresh from the store, as a picker does
 * when it opens its list: "JEZYK" with the languages, "JEZYKS" with the
 * documents. The current table stays current. 1 when done, 0 when there is no
 * such table. */
TLUMACZ_EXPORT int tlumacz_table_fill(const char* name);

/* The translation editor window, shown by the window backend of
 * tlumacz_select_window_backend. Opens one editor window, shows it and
 * returns while the window stays open (it is modeless): 1 when it is shown
 * (on screen its native window is visible when the call returns; it is
 * drawn and takes input as the host's message loop, or the event loop
 * below, runs), 0 when it could not be opened. Call both from the
 * user-interface thread only. */
TLUMACZ_EXPORT int tlumacz_editor_open(void);
/* Processes user-interface events until every window of the library has been
 * closed, then returns; at once when none is open. */
TLUMACZ_EXPORT void tlumacz_event_loop(void);

TLUMACZ_EXPORT void tlumacz_free(void* text);
TLUMACZ_EXPORT void tlumacz_list_free(tlumacz_list* list);
TLUMACZ_EXPORT void tlumacz_rows_free(tlumacz_rows* rows);
TLUMACZ_EXPORT void tlumacz_suggestions_free(tlumacz_suggestions* suggestions);

#ifdef __cplusplus
}
#endif

#endif
