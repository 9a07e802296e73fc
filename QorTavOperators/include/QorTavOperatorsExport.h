#ifndef QORTAVOPERATORS_EXPORT_H
#define QORTAVOPERATORS_EXPORT_H

// Marks what QorTavOperators exports; everything else stays hidden.
#if defined(_WIN32)
#  if defined(QORTAVOPERATORS_BUILDING)
#    define QORTAVOPERATORS_API __declspec(dllexport)
#  else
#    define QORTAVOPERATORS_API __declspec(dllimport)
#  endif
#else
#  define QORTAVOPERATORS_API __attribute__((visibility("default")))
#endif

#endif
