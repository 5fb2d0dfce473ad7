#include "vberror.h"

namespace qelm {

VbError::VbError(int number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
      m_what((m_source + QStringLiteral(": ") + text()).toUtf8())
{
}

QString VbError::text() const
{
    return QString::number(m_number) + QStringLiteral(" - ") + m_description;
}

} // namespace qelm
