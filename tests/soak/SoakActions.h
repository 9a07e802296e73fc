#ifndef SOAKACTIONS_H
#define SOAKACTIONS_H

// The operators of the library as the soak drives them: each action draws a
// selection and settings from the context, runs one operator through the
// current mesh-editing object as a host would, checks what it can of the
// answer on the spot (Context::Breach), and reports how the run ended.

#include "SoakContext.h"
#include "SoakSelections.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace soak {

using ActionFunction = Outcome (*)(Context&);

struct Action {
  const char* _Name;
  ActionFunction _Run;
  int _Weight;
};

// Every action, in a fixed order (the draw depends on it).
const std::vector<Action>& AllActions();

// Builds a first mesh of a random kind (a primitive, a sweep, a revolve, a
// honeycomb, a fixture built cell by cell or a ZKO file of the fuzz corpus
// that the reader accepts) and makes it the current mesh.
Outcome StartMesh(Context& ioContext);

// The actions of each area.
void AddCreationActions(std::vector<Action>& ioActions);
void AddEditingActions(std::vector<Action>& ioActions);
void AddExtrusionActions(std::vector<Action>& ioActions);
void AddJoinAndFillActions(std::vector<Action>& ioActions);
void AddJoinAndFill2Actions(std::vector<Action>& ioActions);
void AddGridActions(std::vector<Action>& ioActions);
void AddReadingActions(std::vector<Action>& ioActions);

// Helpers shared by the action files.
inline Outcome Skip() {
  Outcome outcome;
  outcome._Skipped = true;
  return outcome;
}
// The outcome of an edit whose failure codes in iBefore are promised to come
// before any change.
inline Outcome Edit(QorNepDiag iDiag, std::initializer_list<QorNepDiag> iBefore, bool iCompacted = true) {
  Outcome outcome;
  outcome._Diag = iDiag;
  outcome._Compacted = iCompacted;
  if (iDiag != QorNepDiag::Success)
    for (QorNepDiag d : iBefore)
      if (d == iDiag) outcome._RefusedBeforeEdit = true;
  return outcome;
}
// A bad entry put into a list (SpoilFaces...) must be refused before
// anything changes; a cell of another mesh or a removed cell must not be
// accepted at all.
Outcome WithBadEntry(Context& ioContext, Outcome iOutcome, BadEntry iBad);
// A number for the replay trace.
inline std::string Num(double iValue) { return std::to_string(iValue); }

inline Outcome ReadOnly(QorNepDiag iDiag) {
  Outcome outcome;
  outcome._Diag = iDiag;
  outcome._ReadOnly = true;
  return outcome;
}

}  // namespace soak

#endif
