/* TLUMACZ_EXPORT marks the functions that the shared library exports. */
#ifndef TLUMACZ_EXPORT_H
#define TLUMACZ_EXPORT_H

#if defined(_WIN32)
#if defined(TLUMACZ_BUILDING_LIBRARY)
#define TLUMACZ_EXPORT __declspec(dllexport)
#else
#define TLUMACZ_EXPORT __declspec(dllimport)
#endif
#else
#define TLUMACZ_EXPORT __attribute__((visibility("default")))
#endif

#endif
