#ifndef QORTAVREMESH_EXPORT_H
#define QORTAVREMESH_EXPORT_H

// Marks what QorTavRemesh exports; everything else stays hidden.
#if defined(_WIN32)
#  if defined(QORTAVREMESH_BUILDING)
#    define QORTAVREMESH_API __declspec(dllexport)
#  else
#    define QORTAVREMESH_API __declspec(dllimport)
#  endif
#else
#  define QORTAVREMESH_API __attribute__((visibility("default")))
#endif

#endif
