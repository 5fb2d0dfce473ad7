/*
 * Passes roster calls on to a late-bound module object found by its ProgID, and turns the answers
 * into plain types. object() is asked again on each call, and a null answer is handled in each
 * place: the getters return empty values, RecreateRoster does nothing and GenerateRoster raises.
 */
#include "rostermodule.h"

#include "datehelpers.h"
#include "neighbours.h"
#include "rostergrid.h"

#include "platform/componentregistry.h"
#include "platform/vberror.h"

namespace qelm {

namespace {

QVariant property(const char *name)
{
    QObject *module = RosterModule::object();
    // An invalid QVariant converts to 0 or empty text, which is what the getters then answer.
    if (!module)
        return {};
    return CallByName(module, QLatin1String(name), CallType::Get);
}

} // namespace

QObject *RosterModule::object()
{
    return Neighbours::module(QLatin1String(neighbour::modRoster));
}

bool RosterModule::GenerateRoster(qint32 Method, const QDate &StartDate, RosterGrid *Grid,
                                  const QString &UserRealName, const QString &DepartmentName,
                                  const QString &CompanyID)
{
    QObject *module = object();
    // Raised rather than returned, because false already means that nothing was found.
    if (!module)
        throw VbError(vberr::CannotCreateObject, QStringLiteral("RosterModule::GenerateRoster"),
                      QStringLiteral("ActiveX component can't create object"));
    const QVariant result = CallByName(
        module, QStringLiteral("GenerateRoster"), CallType::Method,
        {Method, StartDate, QVariant::fromValue<QObject *>(Grid), UserRealName, DepartmentName,
         CompanyID});
    return result.toBool();
}

void RosterModule::RecreateRoster()
{
    if (QObject *module = object())
        CallByName(module, QStringLiteral("RecreateRoster"), CallType::Method);
}

qint32 RosterModule::RosterMethod()
{
    return property("RosterMethod").toInt();
}

QString RosterModule::RosterStart()
{
    const QVariant value = property("RosterStart");
    // A date or date-time is written as dd/MM/yyyy text and other values as they convert;
    // startDate parses that text again.
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

QString RosterModule::RosterDepartment()
{
    return property("RosterDepartment").toString();
}

QDate RosterModule::startDate()
{
    const QString start = RosterStart().trimmed();
    if (start.isEmpty())
        return {};
    try {
        // Text that cannot be read as a date gives an invalid QDate, the same as no text.
        return modGeneral::readDateTime(start).date();
    } catch (const VbError &) {
        return {};
    }
}

} // namespace qelm
