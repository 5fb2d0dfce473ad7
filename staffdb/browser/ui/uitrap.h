#pragma once

// Until the platform's one error trap arrives: the same calls, reporting the
// same way. (Replaced by platform/errortrap.h.)
#include "platform/messageservice.h"
#include "platform/vberror.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace qelm::kdl {

inline bool trapErrors(const QString &place, const std::function<void()> &work)
{
    QString reason;
    try {
        work();
        return true;
    } catch (const VbError &error) {
        reason = error.text();
    } catch (const std::exception &error) {
        reason = QStringLiteral("51 - ") + QString::fromLocal8Bit(error.what());
    }
    MsgBox(QStringLiteral("Error in %1 : %2").arg(place, reason), vbCritical);
    return false;
}

template <typename F>
auto trapped(QString place, F work)
{
    return [place = std::move(place), work = std::move(work)]() mutable {
        trapErrors(place, [&work] { work(); });
    };
}

} // namespace qelm::kdl
