#ifndef QORTAVSUBDIVFACESPARAMETER_H
#define QORTAVSUBDIVFACESPARAMETER_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

// One unit of work of the subdivide-faces operator: a region of faces to
// inset and the inset ratio. Reference counted: the creator holds the first
// reference, the last Release destroys the parameter. The run removes
// duplicates and nulls from the list in place.
class QORTAVOPERATORS_API QorTavSubdivFacesParameter {
public:
  // A copy of the list and the ratio.
  QorTavSubdivFacesParameter(const QorListPtrQorNepFace& iFaces, double iRatio);
  // An empty list and the ratio.
  explicit QorTavSubdivFacesParameter(double iRatio = 0.5);
  // Copies the list and the ratio; the count starts at 1.
  QorTavSubdivFacesParameter(const QorTavSubdivFacesParameter& iOther);
  // Copies the list and the ratio; the target keeps its count.
  QorTavSubdivFacesParameter& operator=(const QorTavSubdivFacesParameter& iOther);

  void AddRef();
  void Release();

  QorListPtrQorNepFace& GetFaces() { return _Faces; }
  const QorListPtrQorNepFace& GetFaces() const { return _Faces; }
  double GetRatio() const { return _Ratio; }
  void SetRatio(double iRatio) { _Ratio = iRatio; }
  // False when the list could not be copied for want of memory (the list is
  // then empty and the run refuses the parameter with 50).
  bool IsComplete() const { return _Complete; }

private:
  ~QorTavSubdivFacesParameter();
  void CopyFaces(const QorListPtrQorNepFace& iFaces);

  unsigned int _RefCount;
  QorListPtrQorNepFace _Faces;
  double _Ratio;
  bool _Complete;
};

#endif
