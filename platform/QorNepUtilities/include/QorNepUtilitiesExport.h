#ifndef QORNEPUTILITIES_EXPORT_H
#define QORNEPUTILITIES_EXPORT_H

// Marks what QorNepUtilities exports; everything else stays hidden.
#if defined(_WIN32)
#  if defined(QORNEPUTILITIES_BUILDING)
#    define QORNEPUTILITIES_API __declspec(dllexport)
#  else
#    define QORNEPUTILITIES_API __declspec(dllimport)
#  endif
#else
#  define QORNEPUTILITIES_API __attribute__((visibility("default")))
#endif

#endif
