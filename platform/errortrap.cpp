#include "errortrap.h"

#include "messageservice.h"

#include <new>

namespace qelm {

namespace {

constexpr int OutOfMemory = 7;
constexpr int InternalError = 51;

} // namespace

VbError errorOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const VbError &error) {
        return error;
    } catch (const std::bad_alloc &) {
        return VbError(OutOfMemory, QString(), QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        return VbError(InternalError, QString(),
                       QStringLiteral("Internal error: ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return VbError(InternalError, QString(),
                       QStringLiteral("Internal error: an unknown failure"));
    }
}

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
