#ifndef QORTAVMULTIPARAMETEROPERATOR_H
#define QORTAVMULTIPARAMETEROPERATOR_H

#include "QorNepDiag.h"
#include "QorNepStream.h"

#include <cstddef>
#include <vector>

// The ordered, reference-counted parameters of an operator whose work is a
// list of independent units, and the run of one step per parameter.
//
// Parameter needs AddRef() and Release(); each non-null element of
// _Parameters holds exactly one reference on its parameter. A null element
// can only come in through TakeParameters; every other way of adding skips
// nulls. The operator owns those references, never the parameters: a caller
// that keeps a parameter to read its results keeps a reference of its own.
//
// How an operator uses it. The implementation class derives from its public
// operator class (itself derived from QorTavSubdivisionMeshOperator) first
// and from this template second, so that _Parameters is its first field
// after those of the operator base and is released before the base's
// destructor runs:
//
//   class QorTavFooOperatorImpl : public QorTavFooOperator,
//                                 public QorTavMultiParameterOperator<QorTavFooParameter> {
//     typedef QorTavMultiParameterOperator<QorTavFooParameter> Parameters;
//   public:
//     void TakeParameters(std::vector<QorTavFooParameter*>& io) override {
//       if (Parameters::TakeParameters(io) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
//     }
//     ... AddParameters and AddParameter alike ...
//   protected:
//     QorNepDiag RunOperator() override {
//       return RunEachParameter([this](QorTavFooParameter* p) { return RunSingleParameter(p); },
//                               "QorTavFooOperatorImpl::RunSingleParameter", 123);
//     }
//   };
//
// Why helpers rather than virtual overrides here: each public class declares
// TakeParameters, AddParameters and AddParameter as pure virtuals at its own
// places in its table, and a function of a sibling base never overrides
// them, so the final overriders must be the implementation's own. Keeping
// the template free of any operator base also lets it sit beside the base
// class or any public subclass of it. The helpers return 50 when the vector
// cannot grow (the vector and every reference count are then as they were
// before the failing element); the override stores that so the next Run
// reports it.
//
// Not copyable: a copy would share the references without owning them.
template <class Parameter>
class QorTavMultiParameterOperator {
public:
  QorTavMultiParameterOperator(const QorTavMultiParameterOperator&) = delete;
  QorTavMultiParameterOperator& operator=(const QorTavMultiParameterOperator&) = delete;

  // Takes over the caller's pointers together with their references; no
  // count changes. Into an empty operator the two vectors exchange their
  // contents (storage included), so the caller gets the former, empty one;
  // otherwise the caller's pointers, nulls included, are appended in order
  // and the caller's vector is emptied (its storage stays). Handing the
  // operator its own vector changes nothing. On failure (50) the caller
  // keeps its vector and its references.
  QorNepDiag TakeParameters(std::vector<Parameter*>& ioParameters) {
    if (&ioParameters == &_Parameters) return QorNepDiag::Success;
    if (_Parameters.empty()) {
      _Parameters.swap(ioParameters);
      return QorNepDiag::Success;
    }
    // All the room first, so that the appends cannot fail half-way.
    try {
      _Parameters.reserve(_Parameters.size() + ioParameters.size());
    } catch (...) {
      return QorNepDiag::NullObject;
    }
    _Parameters.insert(_Parameters.end(), ioParameters.begin(), ioParameters.end());
    ioParameters.clear();
    return QorNepDiag::Success;
  }

  // Appends each non-null parameter in order with a reference of the
  // operator's own; the caller's vector is left as it was. Calls accumulate.
  QorNepDiag AddParameters(const std::vector<Parameter*>& iParameters) {
    // Read by index up to the count at entry: iParameters may be _Parameters
    // itself, whose storage moves as it grows.
    const std::size_t count = iParameters.size();
    try {
      if (_Parameters.capacity() < count) _Parameters.reserve(count);
    } catch (...) {
      return QorNepDiag::NullObject;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const QorNepDiag diag = AddParameter(iParameters[i]);
      if (diag != QorNepDiag::Success) return diag;
    }
    return QorNepDiag::Success;
  }

  // Appends the parameter with a reference of the operator's own; null is
  // ignored.
  QorNepDiag AddParameter(Parameter* iParameter) {
    if (!iParameter) return QorNepDiag::Success;
    // The reference is taken only once the pointer is in, so a failed
    // append leaves the count as it was.
    try {
      _Parameters.push_back(iParameter);
    } catch (...) {
      return QorNepDiag::NullObject;
    }
    iParameter->AddRef();
    return QorNepDiag::Success;
  }

  // Appends a parameter just created, together with its creator's first
  // reference, which passes to the operator: once this returns, the
  // operator holds the only reference. 50 for null (its allocation failed);
  // when it cannot be appended the parameter is destroyed.
  QorNepDiag AddCreatedParameter(Parameter* iCreated) {
    if (!iCreated) return QorNepDiag::NullObject;
    const QorNepDiag diag = AddParameter(iCreated);
    iCreated->Release();
    return diag;
  }

protected:
  QorTavMultiParameterOperator() = default;

  // Each element in order is released (when not null) and nulled, then the
  // storage is given back.
  ~QorTavMultiParameterOperator() {
    for (std::size_t i = 0; i < _Parameters.size(); ++i) {
      Parameter* parameter = _Parameters[i];
      _Parameters[i] = nullptr;
      if (parameter) parameter->Release();
    }
    std::vector<Parameter*>().swap(_Parameters);
  }

  // The generic run: iStep(Parameter*) -> QorNepDiag is called for each
  // non-null parameter from first to last. The first failure stops the loop
  // (what the earlier steps did to the mesh stays), is traced to nepout as
  // "@@@@ Erreur dans <iStepName>, Diag = <text>, Line = <iLine>" and
  // returned. No parameter at all is a success.
  template <class Step>
  QorNepDiag RunEachParameter(Step&& iStep, const char* iStepName, int iLine) {
    // By index: a step may add parameters, which moves the storage.
    for (std::size_t i = 0; i < _Parameters.size(); ++i) {
      Parameter* parameter = _Parameters[i];
      if (!parameter) continue;
      const QorNepDiag diag = iStep(parameter);
      if (diag != QorNepDiag::Success) {
        nepout << "@@@@ Erreur dans " << iStepName << ", Diag = " << ToString(diag) << ", Line = " << iLine << "\n";
        return diag;
      }
    }
    return QorNepDiag::Success;
  }

  std::vector<Parameter*> _Parameters;
};

#endif
