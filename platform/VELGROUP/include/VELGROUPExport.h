#ifndef VELGROUP_EXPORT_H
#define VELGROUP_EXPORT_H

// Marks what VELGROUP exports; everything else stays hidden.
#if defined(_WIN32)
#  if defined(VELGROUP_BUILDING)
#    define VELGROUP_API __declspec(dllexport)
#  else
#    define VELGROUP_API __declspec(dllimport)
#  endif
#else
#  define VELGROUP_API __attribute__((visibility("default")))
#endif

#endif
