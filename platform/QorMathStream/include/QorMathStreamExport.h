#ifndef QORMATHSTREAM_EXPORT_H
#define QORMATHSTREAM_EXPORT_H

// Marks what QorMathStream exports; everything else stays hidden.
#if defined(_WIN32)
#  if defined(QORMATHSTREAM_BUILDING)
#    define QORMATHSTREAM_API __declspec(dllexport)
#  else
#    define QORMATHSTREAM_API __declspec(dllimport)
#  endif
#else
#  define QORMATHSTREAM_API __attribute__((visibility("default")))
#endif

#endif
