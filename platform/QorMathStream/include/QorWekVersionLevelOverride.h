#ifndef QORWEKVERSIONLEVELOVERRIDE_H
#define QORWEKVERSIONLEVELOVERRIDE_H

#include "QorMathStreamExport.h"

// Test hook: while an object lives, one version-level constant reads iValue;
// its destruction gives the constant back the value it had before.
//
//   QorWekVersionLevelOverride low(QorWekVersionLevel_OZU_IR078509, 10);
//
// iConstant must be one of the seven QorWekVersionLevel_ references;
// anything else changes nothing and IsValid() is 0.
class QORMATHSTREAM_API QorWekVersionLevelOverride {
public:
  QorWekVersionLevelOverride(const short& iConstant, short iValue);
  ~QorWekVersionLevelOverride();
  QorWekVersionLevelOverride(const QorWekVersionLevelOverride&) = delete;
  QorWekVersionLevelOverride& operator=(const QorWekVersionLevelOverride&) = delete;

  int IsValid() const;

  // The value the constant has when no override is alive, or 0 when
  // iConstant is not one of the seven.
  static short GetDefaultValue(const short& iConstant);

private:
  short* _Level;  // the overridden level, null when invalid
  short _Previous;
};

#endif
