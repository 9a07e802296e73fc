#ifndef QORTAVGLOBALCUTPARAMETER_H
#define QORTAVGLOBALCUTPARAMETER_H

#include "QorTavOperatorsExport.h"

class QorNepEdge;

// One unit of work of the global cut: an edge whose ring of quads is cut,
// the number of cuts and their ratios. Ratio k is the length of piece k of
// every ring edge as a fraction of the edge; the last piece gets 1 - the
// sum. Without ratios the pieces are equal. Reference counted: the creator
// holds the first reference, the last Release destroys the parameter.
class QORTAVOPERATORS_API QorTavGlobalCutParameter {
public:
  // With iRatios given and iAdopt non-zero the parameter takes the caller's
  // array itself (made with new[]; the parameter frees it with delete[]);
  // otherwise it copies iNbCuts values (none when iNbCuts is 0). When the
  // copy cannot be made the parameter has no ratios and IsComplete is false.
  QorTavGlobalCutParameter(QorNepEdge* iEdge, unsigned int iNbCuts, double* iRatios, unsigned char iAdopt);
  QorTavGlobalCutParameter(const QorTavGlobalCutParameter&) = delete;
  QorTavGlobalCutParameter& operator=(const QorTavGlobalCutParameter&) = delete;

  void AddRef();
  void Release();

  QorNepEdge* GetEdge() const { return _Edge; }
  unsigned int GetNbCuts() const { return _NbCuts; }
  // Null when the pieces are equal.
  const double* GetRatios() const { return _Ratios; }
  // The number of cuts, and a copy of iNbCuts ratios when both are given,
  // no ratios otherwise. False when the copy cannot be made (the parameter
  // then has no ratios and IsComplete is false).
  bool SetNbCutsAndRatios(unsigned int iNbCuts, const double* iRatios);
  // False after a copy of ratios that failed for want of memory; the run
  // refuses such a parameter with 50.
  bool IsComplete() const { return _Complete; }

private:
  ~QorTavGlobalCutParameter();
  bool CopyRatios(unsigned int iNbCuts, const double* iRatios);

  unsigned int _RefCount;
  QorNepEdge* _Edge;
  unsigned int _NbCuts;
  double* _Ratios;
  bool _Complete;
};

#endif
