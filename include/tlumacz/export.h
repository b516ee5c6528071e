/* TLUMACZ_EXPORT marks the functions that the shared library exports. A
 * program that links the library's archive instead of the DLL defines
 * TLUMACZ_STATIC. */
#ifndef TLUMACZ_EXPORT_H
#define TLUMACZ_EXPORT_H

#if defined(_WIN32)
#if defined(TLUMACZ_BUILDING_LIBRARY)
#define TLUMACZ_EXPORT __declspec(dllexport)
#elif defined(TLUMACZ_STATIC)
#define TLUMACZ_EXPORT
#else
#define TLUMACZ_EXPORT __declspec(dllimport)
#endif
#else
#define TLUMACZ_EXPORT __attribute__((visibility("default")))
#endif

#endif
