#ifndef QORTESTOUTOFMEMORY_H
#define QORTESTOUTOFMEMORY_H

// Runs a piece of a test with little memory: in a forked child whose address
// space may grow only a little beyond what it holds when the piece starts,
// so that allocations fail quickly without exhausting the machine. An
// exception that leaves the library kills the child (std::terminate), which
// the parent sees.
//
// Not under AddressSanitizer, which reserves far more address space than
// any small limit allows.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace qortest {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The address space the process holds now, in bytes (0 when unknown).
inline std::size_t AddressSpaceInUse() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  unsigned long pages = 0;
  const int read = std::fscanf(file, "%lu", &pages);
  std::fclose(file);
  return read == 1 ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// What happened in the child.
struct LimitedRun {
  bool _Exited = false;  // the child returned from iBody (not killed)
  int _Code = -1;        // its answer: 0 when iBody returned "" (all held)
  std::string What() const {
    if (!_Exited) return "the child was killed (an exception left the library, or a crash)";
    return _Code == 0 ? "" : "a check failed in the child: code " + std::to_string(_Code);
  }
};

// iBody returns 0 when everything it checked held, else a code of its own.
inline LimitedRun RunWithMemoryLimit(std::size_t iExtraBytes, const std::function<int()>& iBody) {
  LimitedRun run;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    const std::size_t limit = AddressSpaceInUse() + iExtraBytes;
    rlimit bound;
    bound.rlim_cur = bound.rlim_max = limit;
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(90);
    // An exception must not reach the test framework of the child, which
    // would go on running tests: it ends the child at once.
    auto guarded = [&iBody]() noexcept { return iBody(); };
    _exit(guarded());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return run;
  run._Exited = WIFEXITED(status);
  run._Code = run._Exited ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace qortest

#endif
