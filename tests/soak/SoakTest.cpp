// The random-edit soak: every operator of the library run at random on
// random meshes and selections, in long sequences, as a host's users drive
// them. After every step the mesh must be sound (or untouched, when the
// operator refused before editing); any breach names the seed and the step.
//
// The suite runs a fixed set of seeds. For longer runs:
//   QORTAV_SOAK_SECONDS=3600   new seeds one after the other for that long
//                              (from QORTAV_SOAK_SEED when given, else from
//                              the clock), the tallies printed at the end;
//   QORTAV_SOAK_SEED=n         with no time given, replays seed n alone;
//   QORTAV_SOAK_STEPS=k        steps per seed (default 80);
//   QORTAV_SOAK_VERBOSE=1      every step and its answer to stderr.

#include "SoakRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr int kDefaultSteps = 80;

long EnvNumber(const char* iName, long iDefault) {
  const char* value = std::getenv(iName);
  if (!value || !*value) return iDefault;
  return std::strtol(value, nullptr, 10);
}

bool Has(const char* iName) {
  const char* value = std::getenv(iName);
  return value && *value;
}

int Steps() { return static_cast<int>(EnvNumber("QORTAV_SOAK_STEPS", kDefaultSteps)); }
bool Verbose() { return EnvNumber("QORTAV_SOAK_VERBOSE", 0) != 0; }

// Breaches fail the test; findings (a documented refusal that changed a
// mesh left sound) are listed.
void Report(const soak::RunResult& iResult) {
  for (const std::string& breach : iResult._Breaches) ADD_FAILURE() << breach;
  for (const std::string& finding : iResult._Findings) std::cout << "FINDING " << finding << std::endl;
}

class SoakSeeds : public ::testing::TestWithParam<int> {
protected:
  static void SetUpTestSuite() { soak::InstallDeathReport(); }
};

// Each instance runs a few seeds, so that the suite spreads over the test
// runner's jobs.
TEST_P(SoakSeeds, RandomEditsLeaveSoundMeshes) {
  constexpr int kSeedsPerInstance = 4;
  std::map<std::string, soak::Tally> tallies;
  for (int k = 0; k < kSeedsPerInstance; ++k) {
    const std::uint64_t seed = static_cast<std::uint64_t>(GetParam() * kSeedsPerInstance + k + 1);
    Report(soak::RunSeed(seed, Steps(), Verbose(), tallies));
  }
  soak::PrintTallies(tallies, std::cout);
}

INSTANTIATE_TEST_SUITE_P(Fixed, SoakSeeds, ::testing::Range(0, 12));

// Long runs and replays, driven by the environment; skipped without it.
TEST(Soak, Long) {
  if (!Has("QORTAV_SOAK_SECONDS") && !Has("QORTAV_SOAK_SEED")) GTEST_SKIP() << "QORTAV_SOAK_SECONDS not set";
  soak::InstallDeathReport();
  std::map<std::string, soak::Tally> tallies;
  const long seconds = EnvNumber("QORTAV_SOAK_SECONDS", 0);
  if (seconds <= 0) {
    const std::uint64_t seed = static_cast<std::uint64_t>(EnvNumber("QORTAV_SOAK_SEED", 1));
    Report(soak::RunSeed(seed, Steps(), Verbose(), tallies));
    soak::PrintTallies(tallies, std::cout);
    return;
  }
  const auto clockSeed = static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count() % 1000000000);
  std::uint64_t seed = Has("QORTAV_SOAK_SEED") ? static_cast<std::uint64_t>(EnvNumber("QORTAV_SOAK_SEED", 1))
                                                : 1000000 + clockSeed;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long nbSeeds = 0, nbSteps = 0, nbBreaches = 0, nbFindings = 0;
  std::cout << "soak: seeds from " << seed << std::endl;
  while (std::chrono::steady_clock::now() < end) {
    const soak::RunResult result = soak::RunSeed(seed, Steps(), Verbose(), tallies);
    Report(result);
    ++nbSeeds;
    nbSteps += result._Steps;
    nbBreaches += static_cast<long>(result._Breaches.size());
    nbFindings += static_cast<long>(result._Findings.size());
    for (const std::string& breach : result._Breaches) std::cout << "BREACH " << breach << std::endl;
    ++seed;
    if (nbSeeds % 50 == 0) {
      std::cout << "soak: " << nbSeeds << " seeds, " << nbSteps << " steps, " << nbBreaches << " breaches, "
                << nbFindings << " findings, next seed " << seed << std::endl;
      soak::PrintTallies(tallies, std::cout);
    }
  }
  std::cout << "soak: " << nbSeeds << " seeds, " << nbSteps << " steps, " << nbBreaches << " breaches, " << nbFindings
            << " findings, last seed " << seed - 1 << std::endl;
  soak::PrintTallies(tallies, std::cout);
}

}  // namespace
