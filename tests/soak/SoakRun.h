#ifndef SOAKRUN_H
#define SOAKRUN_H

// One random-edit run from a seed, and the tallies of many.

#include "SoakContext.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace soak {

// Meshes grow with every extrusion and inset; above this many faces the run
// starts again on a new mesh, so that a step stays cheap.
constexpr int kMaxFaces = 400;

struct RunResult {
  std::vector<std::string> _Breaches;
  std::vector<std::string> _Findings;
  int _Steps = 0;
};

// Runs iSteps random actions from the seed, adding the tallies of every
// operator to ioTallies. Stops at the first breach.
RunResult RunSeed(std::uint64_t iSeed, int iSteps, bool iVerbose, std::map<std::string, Tally>& ioTallies);

// The table of runs, successes, refusals and other failures per operator,
// with the most frequent answers.
void PrintTallies(const std::map<std::string, Tally>& iTallies, std::ostream& oStream);

// Prints the seed, the step and the action to stderr if the process dies
// during a step (a crash, a sanitizer report, a step that hangs).
void InstallDeathReport();

}  // namespace soak

#endif
