#ifndef QORTAVMULTIEVALUATOR_H
#define QORTAVMULTIEVALUATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorTavEvalCommand;
class QorTavEvalLocation;
class QorTavEvalResult;

// Evaluates the limit surface of a kernel mesh (the surface that infinite
// Catmull-Clark subdivision converges to) at the grid points of a face at a
// level: the point, and on request the first and second derivatives, the
// unit normal and the principal curvatures.
//
// Derivatives are taken with respect to the face's parameters: a four-sided
// face spans 0 to 1 in u and v, a son quad of a triangle 0 to 1/2, so one
// grid step at level L measures 2^-L. The normal is du x dv normalised,
// the side opposite to NormalFace of the face.
//
// Edges of sharpness 100 or more are creases for the limit masks; below 100
// they count as smooth. A border edge is a crease.
//
// An evaluator keeps the limit points of the last face, level and son quad
// it gridded, so that walking all grid points of one face costs one pass of
// masks. The cache does not notice edits of the mesh: delete the evaluator,
// or evaluate another face, level or son quad, after editing.
class QORTAVOPERATORS_API QorTavMultiEvaluator {
public:
  virtual ~QorTavMultiEvaluator();

  // The diagnostic of the last Eval.
  virtual QorNepDiag GetDiag() const = 0;

  // Evaluates what the command asks at the location into oResult; fields not
  // asked for, and the third derivatives, are left as they were.
  // 3 null face; 11 daughter outside 0..3; 12 (u, v) outside the grid of the
  // daughter (0..2^L, or 0..2^(L-1) for daughters 1 to 3), a level below 1,
  // or a triangle location without son quad that is not one of its
  // vertices or its centre; 49 a face other than a triangle or a quad; 50
  // missing kernel points or memory; 51 a face without mesh; 63 a vertex
  // whose edge list holds a null edge, or a neighbourhood that does not
  // match the stencil its classification asks for; 79 a derivative at the
  // centre of a triangle, or at an extraordinary or sharp vertex a normal
  // the vertex rules cannot give or second derivatives and curvatures
  // (the normal and, with first derivatives asked, an arbitrary orthonormal
  // tangent pair are still written there); 80 the curvatures cannot be
  // computed; otherwise the kernel's failure. The answer is also GetDiag's.
  virtual QorNepDiag Eval(const QorTavEvalLocation& iLocation, QorTavEvalResult& oResult) = 0;

  // Replaces the command; the cache stays.
  virtual void SetCommand(const QorTavEvalCommand& iCommand) = 0;

protected:
  QorTavMultiEvaluator() = default;
  // An evaluator holds no data of the interface: copies copy nothing.
  QorTavMultiEvaluator(const QorTavMultiEvaluator&) {}
  QorTavMultiEvaluator& operator=(const QorTavMultiEvaluator&) { return *this; }
};

// A new evaluator with the command's mask and an empty cache, null when
// memory runs out. The caller deletes it.
QORTAVOPERATORS_API QorTavMultiEvaluator* QorTavCreateMultiEvaluator(const QorTavEvalCommand& iCommand);

#endif
