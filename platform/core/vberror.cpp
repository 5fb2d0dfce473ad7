/*
 * Builds an error whose what() text is fixed at construction, and turns a caught exception of
 * whatever type into that same error type.
 */
#include "vberror.h"

#include <new>

namespace qelm {

// m_what has to stay the last member declared: it is built from m_source and, through text(), from
// m_number and m_description, which must be initialised by then.
VbError::VbError(int number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
      m_what((m_source + QStringLiteral(": ") + text()).toUtf8())
{
}

QString VbError::text() const
{
    return QString::number(m_number) + QStringLiteral(" - ") + m_description;
}

VbError errorOf(const std::exception_ptr &failure)
{
    // 7 "Out of memory" and 51 "Internal error", as the runtime numbers them.
    try {
        std::rethrow_exception(failure);
    } catch (const VbError &error) {
        return error;
    } catch (const std::bad_alloc &) {
        return VbError(7, QString(), QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        return VbError(51, QString(),
                       QStringLiteral("Internal error: ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return VbError(51, QString(), QStringLiteral("Internal error: an unknown failure"));
    }
}

} // namespace qelm
