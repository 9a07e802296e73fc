#ifndef QORMATHEMATICS_EXPORT_H
#define QORMATHEMATICS_EXPORT_H

// Marks what QorMathematics exports; everything else stays hidden.
#if defined(_WIN32)
#  if defined(QORMATHEMATICS_BUILDING)
#    define QORMATHEMATICS_API __declspec(dllexport)
#  else
#    define QORMATHEMATICS_API __declspec(dllimport)
#  endif
#else
#  define QORMATHEMATICS_API __attribute__((visibility("default")))
#endif

#endif
