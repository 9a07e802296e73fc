#ifndef BENCHMEMORY_H
#define BENCHMEMORY_H

// Memory of the benchmark process as the kernel reports it: resident bytes
// now, and the peak of resident bytes since the last reset (Linux keeps the
// peak as VmHWM; writing 5 to clear_refs starts it again from the current
// resident size). Zero where the system does not tell.

#include <cstdio>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QorBench {

// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:").
inline double StatusBytes(const char* iField) {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (!file) return 0.0;
  char line[256];
  double bytes = 0.0;
  const std::size_t length = std::strlen(iField);
  while (std::fgets(line, sizeof line, file))
    if (std::strncmp(line, iField, length) == 0) {
      long kilobytes = 0;
      if (std::sscanf(line + length, "%ld", &kilobytes) == 1) bytes = 1024.0 * static_cast<double>(kilobytes);
      break;
    }
  std::fclose(file);
  return bytes;
}

inline double ResidentBytes() { return StatusBytes("VmRSS:"); }
inline double PeakResidentBytes() { return StatusBytes("VmHWM:"); }

// Starts the peak again from what is resident now.
inline void ResetPeakResidentBytes() {
  if (std::FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", file);
    std::fclose(file);
  }
}

// Gives the heap's free pages back to the system, so that resident bytes
// count what is in use.
inline void TrimHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace QorBench

#endif
