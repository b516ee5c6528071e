// Marks what the on-screen module, loaded at run time, uses of the process
// that loads it.
//
// The project's code is hidden from the dynamic symbol table; the classes and
// functions marked TLUMACZ_MODULE_VISIBLE are not, so that the module binds
// to the one window layer of the command or of libtlumacz.so (one screen, one
// set of windows) instead of a copy of its own.
#pragma once

#if defined(__ELF__)
#define TLUMACZ_MODULE_VISIBLE __attribute__((visibility("default")))
#else
#define TLUMACZ_MODULE_VISIBLE
#endif
