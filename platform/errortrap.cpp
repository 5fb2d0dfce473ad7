#include "errortrap.h"

#include "messageservice.h"

namespace qelm {

QString trappedErrorText(const QString &place, const VbError &error)
{
    return QStringLiteral("Error in %1 : %2").arg(place, error.text());
}

bool trapErrors(const QString &place, const QString &title, const std::function<void()> &work)
{
    std::exception_ptr failure;
    try {
        work();
        return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reported outside the handler, so that a box (which runs events) never
    // holds a live exception.
    MsgBox(trappedErrorText(place, errorOf(failure)), vbCritical, title);
    return false;
}

bool trapErrors(const QString &place, const std::function<void()> &work)
{
    return trapErrors(place, QString(), work);
}

} // namespace qelm
