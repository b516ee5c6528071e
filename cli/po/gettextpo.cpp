// The functions of libgettextpo that the PO commands call, loaded with the
// library on the first call: the command is not linked with it, so that the
// commands that read or write no PO file start without mapping and
// relocating it (and libunistring, which it needs). Each function declared
// in <gettext-po.h> and used here is defined as a call through a pointer
// that the loaded library gives.
#include <dlfcn.h>

#include <string>

#include "cli/message_language.hpp"
#include "cli/po/file.hpp"
#include "cli/terminal.hpp"

namespace tlumacz::cli {
namespace {

constexpr const char* kLibrary = "libgettextpo.so.0";

// The library, loaded once; never closed. Throws CommandError when it
// cannot be loaded.
void* library() {
  static void* const handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* cause = dlerror();
    throw CommandError(kFailure, fill(tr("cannot load {1}, which reads and writes PO files"), {kLibrary}) +
                                     ": " + (cause ? cause : tr("not found")));
  }
  return handle;
}

void* symbol(const char* name) {
  void* found = dlsym(library(), name);
  if (!found) throw CommandError(kFailure, fill(tr("{1} has no {2}"), {kLibrary, name}));
  return found;
}

}  // namespace
}  // namespace tlumacz::cli

// Defines name(params) as a call of the library's own name with args.
#define TLUMACZ_GETTEXTPO(result, name, params, args)                                    \
  extern "C" result name params {                                                        \
    static const auto real = reinterpret_cast<decltype(&name)>(tlumacz::cli::symbol(#name)); \
    return real args;                                                                    \
  }


TLUMACZ_GETTEXTPO(po_file_t, po_file_create, (void), ())
TLUMACZ_GETTEXTPO(po_file_t, po_file_read_v3, (const char* name, po_xerror_handler_t handler),
                  (name, handler))
TLUMACZ_GETTEXTPO(po_file_t, po_file_write_v2,
                  (po_file_t file, const char* name, po_xerror_handler_t handler),
                  (file, name, handler))
TLUMACZ_GETTEXTPO(void, po_file_free, (po_file_t file), (file))
TLUMACZ_GETTEXTPO(const char* const*, po_file_domains, (po_file_t file), (file))
TLUMACZ_GETTEXTPO(const char*, po_file_domain_header, (po_file_t file, const char* domain),
                  (file, domain))
TLUMACZ_GETTEXTPO(char*, po_header_field, (const char* header, const char* field),
                  (header, field))
TLUMACZ_GETTEXTPO(po_message_iterator_t, po_message_iterator, (po_file_t file, const char* domain),
                  (file, domain))
TLUMACZ_GETTEXTPO(void, po_message_iterator_free, (po_message_iterator_t iterator), (iterator))
TLUMACZ_GETTEXTPO(po_message_t, po_next_message, (po_message_iterator_t iterator), (iterator))
TLUMACZ_GETTEXTPO(void, po_message_insert, (po_message_iterator_t iterator, po_message_t message),
                  (iterator, message))
TLUMACZ_GETTEXTPO(po_message_t, po_message_create, (void), ())
TLUMACZ_GETTEXTPO(const char*, po_message_msgctxt, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(void, po_message_set_msgctxt, (po_message_t message, const char* text),
                  (message, text))
TLUMACZ_GETTEXTPO(const char*, po_message_msgid, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(void, po_message_set_msgid, (po_message_t message, const char* text),
                  (message, text))
TLUMACZ_GETTEXTPO(const char*, po_message_msgid_plural, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(const char*, po_message_msgstr, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(void, po_message_set_msgstr, (po_message_t message, const char* text),
                  (message, text))
TLUMACZ_GETTEXTPO(const char*, po_message_msgstr_plural, (po_message_t message, int index),
                  (message, index))
TLUMACZ_GETTEXTPO(const char*, po_message_comments, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(const char*, po_message_extracted_comments, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(void, po_message_set_extracted_comments,
                  (po_message_t message, const char* text), (message, text))
TLUMACZ_GETTEXTPO(po_filepos_t, po_message_filepos, (po_message_t message, int i), (message, i))
TLUMACZ_GETTEXTPO(const char*, po_message_prev_msgctxt, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(const char*, po_message_prev_msgid, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(const char*, po_message_prev_msgid_plural, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(int, po_message_is_obsolete, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(int, po_message_is_fuzzy, (po_message_t message), (message))
TLUMACZ_GETTEXTPO(void, po_message_set_fuzzy, (po_message_t message, int fuzzy), (message, fuzzy))
TLUMACZ_GETTEXTPO(const char*, po_filepos_file, (po_filepos_t filepos), (filepos))
