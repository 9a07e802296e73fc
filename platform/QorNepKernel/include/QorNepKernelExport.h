#ifndef QORNEPKERNEL_EXPORT_H
#define QORNEPKERNEL_EXPORT_H

// Marks what QorNepKernel exports; everything else stays hidden.
#if defined(_WIN32)
#  if defined(QORNEPKERNEL_BUILDING)
#    define QORNEPKERNEL_API __declspec(dllexport)
#  else
#    define QORNEPKERNEL_API __declspec(dllimport)
#  endif
#else
#  define QORNEPKERNEL_API __attribute__((visibility("default")))
#endif

#endif
