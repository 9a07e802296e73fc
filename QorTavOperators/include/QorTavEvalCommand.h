#ifndef QORTAVEVALCOMMAND_H
#define QORTAVEVALCOMMAND_H

#include "QorTavOperatorsExport.h"

// What an evaluation of the limit surface computes: a set of bits.
class QORTAVOPERATORS_API QorTavEvalCommand {
public:
  enum Commands : unsigned int {
    CommandPoint = 1,
    CommandFirstDeriv = 2,
    CommandNormal = 4,
    CommandSecondDeriv = 8,
    CommandPrincipalCurvatures = 16,
    CommandThirdDeriv = 32
  };
  // Single quantities; sFlagsForEval gives the bit of each.
  enum Evaluations : int {
    EvaluationPoint = 0,
    EvaluationFirstDerivU = 1,
    EvaluationFirstDerivV = 2,
    EvaluationNormal = 3,
    EvaluationSecondDerivU2 = 4,
    EvaluationSecondDerivUV = 5,
    EvaluationSecondDerivV2 = 6,
    EvaluationThirdDerivU3 = 7,
    EvaluationThirdDerivU2V = 8,
    EvaluationThirdDerivUV2 = 9,
    EvaluationThirdDerivV3 = 10
  };
  // Defined here rather than in the library, so that no exported data
  // symbol stands behind it.
  static constexpr Commands sFlagsForEval[11] = {
      CommandPoint,       CommandFirstDeriv,  CommandFirstDeriv,  CommandNormal,
      CommandSecondDeriv, CommandSecondDeriv, CommandSecondDeriv, CommandThirdDeriv,
      CommandThirdDeriv,  CommandThirdDeriv,  CommandThirdDeriv};

  // The point only.
  QorTavEvalCommand() : _Mask(CommandPoint) {}
  // Orders of derivation: bit 1 the point, 2 the first derivatives, 4 the
  // second, 8 the third; other bits are ignored (5 gives point and second
  // derivatives, mask 9).
  explicit QorTavEvalCommand(int iOrders)
      : _Mask((iOrders & 1 ? CommandPoint : 0u) | (iOrders & 2 ? CommandFirstDeriv : 0u) |
              (iOrders & 4 ? CommandSecondDeriv : 0u) | (iOrders & 8 ? CommandThirdDeriv : 0u)) {}
  QorTavEvalCommand(const QorTavEvalCommand& iOther) = default;
  QorTavEvalCommand& operator=(const QorTavEvalCommand& iOther) = default;

  // The evaluation's value must be one of the eleven above.
  int IsSetToEval(Evaluations iEvaluation) const { return (_Mask & sFlagsForEval[iEvaluation]) ? 1 : 0; }
  int IsSetToEvalPoint() const { return (_Mask & CommandPoint) ? 1 : 0; }
  int IsSetToEvalFirstDeriv() const { return (_Mask & CommandFirstDeriv) ? 1 : 0; }
  int IsSetToEvalNormal() const { return (_Mask & CommandNormal) ? 1 : 0; }
  int IsSetToEvalSecondDeriv() const { return (_Mask & CommandSecondDeriv) ? 1 : 0; }
  int IsSetToEvalPrincipalCurvatures() const { return (_Mask & CommandPrincipalCurvatures) ? 1 : 0; }
  int IsSetToEvalThirdDeriv() const { return (_Mask & CommandThirdDeriv) ? 1 : 0; }

  void OrderEval(Evaluations iEvaluation) { _Mask |= sFlagsForEval[iEvaluation]; }
  void OrderEvalPoint() { _Mask |= CommandPoint; }
  void OrderEvalFirstDeriv() { _Mask |= CommandFirstDeriv; }
  void OrderEvalNormal() { _Mask |= CommandNormal; }
  void OrderEvalSecondDeriv() { _Mask |= CommandSecondDeriv; }
  void OrderEvalPrincipalCurvatures() { _Mask |= CommandPrincipalCurvatures; }
  void OrderEvalThirdDeriv() { _Mask |= CommandThirdDeriv; }
  void Reset() { _Mask = 0; }

  unsigned int GetMask() const { return _Mask; }

private:
  unsigned int _Mask;
};

#endif
