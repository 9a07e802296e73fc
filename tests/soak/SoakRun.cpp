/*
 * Runs random edits on a mesh from a seed and reports how they went. RunSeed builds a context,
 * gets a starting mesh, then draws one weighted action per step, runs it between Begin and End,
 * and stops at the first breach. The seed, step and action name go into a global buffer
 * beforehand, which the handlers set by InstallDeathReport print if the process dies, so install
 * them before the first run. Tallies from many seeds add up in one map, which PrintTallies lays
 * out as a table.
 */
#include "SoakRun.h"

#include "SoakActions.h"

#include "QorNepMesh.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_WITH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested rather than joined with &&, because a preprocessor that lacks __has_feature
// could not parse the call.
#define SOAK_WITH_SANITIZER 1
#endif
#endif

#ifdef SOAK_WITH_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace soak {

namespace {

// What runs now, written before every step so that a dying process can say
// it without allocating.
char gWhere[256] = "soak: not started\n";

// snprintf cuts a long name to fit and still ends the text with a zero, which WriteWhere's strlen
// needs. A death at step 57 prints a replay of 57 steps, just enough to reach it again.
void SetWhere(std::uint64_t iSeed, int iStep, const char* iAction) {
  std::snprintf(gWhere, sizeof(gWhere), "soak: died in seed %llu step %d action %s (replay: QORTAV_SOAK_SEED=%llu "
                "QORTAV_SOAK_STEPS=%d)\n",
                static_cast<unsigned long long>(iSeed), iStep, iAction, static_cast<unsigned long long>(iSeed),
                iStep);
}

void WriteWhere() {
  const ssize_t written = write(2, gWhere, std::strlen(gWhere));
  (void)written;
}

extern "C" void OnSignal(int iSignal) {
  WriteWhere();
  // Default handling must be back before the raise, or the signal would come here again instead of
  // ending the process with its own status.
  std::signal(iSignal, SIG_DFL);
  std::raise(iSignal);
}

// A step that runs this long is taken as a hang.
constexpr unsigned int kStepSeconds = 180;

const Action& Draw(Rng& r) {
  const std::vector<Action>& actions = AllActions();
  int total = 0;
  for (const Action& a : actions) total += a._Weight;
  // Each action owns as many picks as its weight. With weights 3, 1, 2 the pick runs from 0 to 5;
  // a pick of 4 drops to 1, then to 0, and lands on the third action.
  int pick = r.Int(0, total - 1);
  for (const Action& a : actions) {
    if (pick < a._Weight) return a;
    pick -= a._Weight;
  }
  return actions.back();
}

const Action& Named(const char* iName) {
  for (const Action& a : AllActions())
    if (std::strcmp(a._Name, iName) == 0) return a;
  return AllActions().front();
}

void Merge(const std::map<std::string, Tally>& iFrom, std::map<std::string, Tally>& ioInto) {
  for (const auto& entry : iFrom) {
    Tally& into = ioInto[entry.first];
    into._Runs += entry.second._Runs;
    into._Successes += entry.second._Successes;
    into._Refusals += entry.second._Refusals;
    into._Failures += entry.second._Failures;
    into._Skipped += entry.second._Skipped;
    for (const auto& diag : entry.second._ByDiag) into._ByDiag[diag.first] += diag.second;
  }
}

}  // namespace

// With a bad entry in the list, any answer but Success is marked as a refusal before the edit.
// Success is a breach for a foreign or removed entry, but is let through for a null one.
Outcome WithBadEntry(Context& ioContext, Outcome iOutcome, BadEntry iBad) {
  if (iBad == BadEntry::None) return iOutcome;
  if (iOutcome._Diag != QorNepDiag::Success) {
    iOutcome._RefusedBeforeEdit = true;
  } else if (iBad != BadEntry::Null) {
    ioContext.Breach(std::string("a list holding a") + BadName(iBad) + " cell was accepted");
  }
  return iOutcome;
}

const std::vector<Action>& AllActions() {
  static const std::vector<Action> actions = [] {
    std::vector<Action> all;
    // Draw walks the actions in this order, so moving a group or adding an action changes what a
    // given seed runs.
    AddCreationActions(all);
    AddEditingActions(all);
    AddExtrusionActions(all);
    AddJoinAndFillActions(all);
    AddJoinAndFill2Actions(all);
    AddGridActions(all);
    AddReadingActions(all);
    return all;
  }();
  return actions;
}

void InstallDeathReport() {
#ifdef SOAK_WITH_SANITIZER
  // The sanitizer handles crashes such as SIGSEGV itself and calls back before it ends the
  // process; handlers set here for them would replace its report.
  __sanitizer_set_death_callback(WriteWhere);
#else
  std::signal(SIGSEGV, OnSignal);
  std::signal(SIGBUS, OnSignal);
  std::signal(SIGFPE, OnSignal);
  std::signal(SIGILL, OnSignal);
#endif
  std::signal(SIGABRT, OnSignal);
  std::signal(SIGALRM, OnSignal);
}

RunResult RunSeed(std::uint64_t iSeed, int iSteps, bool iVerbose, std::map<std::string, Tally>& ioTallies) {
  RunResult result;
  {
    Context context(iSeed, iVerbose);
    // Tries up to 30 times for a mesh with at least one face. Running out of tries raises no
    // error: the main loop looks at the mesh again on its next step.
    auto start = [&](int iStep) {
      for (int tries = 0; tries < 30 && !context.HasBreach(); ++tries) {
        SetWhere(iSeed, iStep, "start mesh");
        context.Begin("start mesh", iStep);
        const Outcome outcome = StartMesh(context);
        context.End(outcome);
        if (outcome._Diag == QorNepDiag::Success && context.Mesh() && context.Mesh()->GetNbFaces() > 0) return;
      }
    };
    alarm(kStepSeconds);
    start(0);
    for (int step = 1; step <= iSteps && !context.HasBreach(); ++step) {
      alarm(kStepSeconds);
      result._Steps = step;
      QorNepMesh* mesh = context.Mesh();
      if (!mesh || mesh->GetNbFaces() == 0 || mesh->GetNbFaces() > kMaxFaces) {
        // A restart uses up the step, so iSteps bounds restarts and actions together.
        start(step);
        continue;
      }
      if (context.NeedsFreshMesh()) {
        start(step);
        continue;
      }
      const bool repair = context.NeedsValenceRepair();
      const Action& action = repair ? Named("fix valence two") : Draw(context.R());
      SetWhere(iSeed, step, action._Name);
      context.Begin(action._Name, step);
      const Outcome outcome = action._Run(context);
      context.End(outcome);
      // What the repair could not mend, a host would not edit further.
      if (repair && !context.HasBreach() && Context::CheckFromScratch(context.Mesh(), true) != QorNepDiag::Success)
        start(step);
    }
    alarm(0);
    // Copied out here because the context is destroyed at the end of this scope.
    result._Breaches = context.Breaches();
    result._Findings = context.Findings();
    Merge(context.Tallies(), ioTallies);
  }
  SetWhere(iSeed, result._Steps, "(end of the run: the mesh and its operators released)");
  return result;
}

void PrintTallies(const std::map<std::string, Tally>& iTallies, std::ostream& oStream) {
  long runs = 0, successes = 0, refusals = 0, failures = 0;
  oStream << std::left << std::setw(22) << "operator" << std::right << std::setw(8) << "runs" << std::setw(10)
          << "success" << std::setw(9) << "refused" << std::setw(9) << "failed" << std::setw(8) << "skipped"
          << "  most frequent answers\n";
  for (const auto& entry : iTallies) {
    const Tally& t = entry.second;
    runs += t._Runs;
    successes += t._Successes;
    refusals += t._Refusals;
    failures += t._Failures;
    // The count comes first in the pair so that the reverse sort puts the most frequent answer in
    // front, ties going to the higher code: counts 3, 5, 3 for codes 7, 2, 9 print as 2, 9, 7.
    std::vector<std::pair<long, int>> byCount;
    for (const auto& d : t._ByDiag)
      if (d.first != 0) byCount.push_back({d.second, d.first});
    std::sort(byCount.rbegin(), byCount.rend());
    oStream << std::left << std::setw(22) << entry.first << std::right << std::setw(8) << t._Runs << std::setw(10)
            << t._Successes << std::setw(9) << t._Refusals << std::setw(9) << t._Failures << std::setw(8)
            << t._Skipped << " ";
    for (std::size_t k = 0; k < byCount.size() && k < 5; ++k)
      oStream << " " << ToString(static_cast<QorNepDiag>(byCount[k].second)) << "(" << byCount[k].second
              << ")x" << byCount[k].first;
    oStream << "\n";
  }
  oStream << std::left << std::setw(22) << "total" << std::right << std::setw(8) << runs << std::setw(10)
          << successes << std::setw(9) << refusals << std::setw(9) << failures << "\n";
}

}  // namespace soak
