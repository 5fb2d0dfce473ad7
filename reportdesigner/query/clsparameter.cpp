/*
 * Wraps one ParameterDef in a QObject; both constructors hand parent to QObject.
 */
#include "clsparameter.h"

namespace qelm::quillet {

clsParameter::clsParameter(QObject *parent) : QObject(parent) {}

clsParameter::clsParameter(const ParameterDef &def, QObject *parent) : QObject(parent), m_def(def)
{
}

} // namespace qelm::quillet
