#ifndef QORNEPVISU_EXPORT_H
#define QORNEPVISU_EXPORT_H

// Marks what QorNepVisu exports; everything else stays hidden.
#if defined(_WIN32)
#  if defined(QORNEPVISU_BUILDING)
#    define QORNEPVISU_API __declspec(dllexport)
#  else
#    define QORNEPVISU_API __declspec(dllimport)
#  endif
#else
#  define QORNEPVISU_API __attribute__((visibility("default")))
#endif

#endif
