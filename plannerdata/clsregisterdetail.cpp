/*
 * Reads, writes and deletes single register rows, with the 60 minute columns held as a list beside
 * the named properties. The constructor fetches the record set, and tGet and tDelete search that
 * open set by key. tPut sends the properties and all 60 minutes back in one save. The list has
 * exactly 60 entries at all times, which the minute loops and the index check rely on.
 */
#include "clsregisterdetail.h"

#include "plrschema.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/toolbox/timestamps.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsRegisterDetail", qelm::plr::clsRegisterDetail)

namespace qelm::plr {

clsRegisterDetail::clsRegisterDetail(QObject *parent)
    : RecordBase("clsRegisterDetail", txravdRegisters, parent), m_minutes(60)
{
    RefreshData();
}

QVariant clsRegisterDetail::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

QVariant clsRegisterDetail::ClearValues()
{
    for (QString *text : {&tBookingGuid, &tUserGuid, &tSectionID, &tHourNumber, &tWorkPayRateID,
                          &tGuid, &tDescription, &tCode})
        text->clear();
    tCurrentMode = 0;
    tEditable = false;
    // Puts 60 empty strings in place, not an empty list; with a shorter list GetMins would raise
    // an error and tPut would read past the end.
    m_minutes = QStringList(60);
    return QVariant();
}

// Shared by GetMins and LetMins, whose name goes into the error as its source. The range is
// checked after the conversion to a whole number: 0 and 59 pass, -1 and 60 raise the error.
int clsRegisterDetail::minuteIndex(const QVariant &minute, const char *member) const
{
    const int index = vb::CLng(minute);
    if (index < 0 || index >= m_minutes.size())
        throw VbError(vberr::SubscriptOutOfRange, where(member),
                      QStringLiteral("Subscript out of range"));
    return index;
}

QVariant clsRegisterDetail::GetMins(const QVariant &Minnum) const
{
    return m_minutes.at(minuteIndex(Minnum, "GetMins"));
}

QVariant clsRegisterDetail::LetMins(const QVariant &Minnum, const QString &NewValue)
{
    m_minutes[minuteIndex(Minnum, "LetMins")] = NewValue;
    return QVariant();
}

QString clsRegisterDetail::tPut()
{
    startSave("tPut", QStringLiteral("registerguid"), tGuid);
    setColumn("tPut", QStringLiteral("registersectionid"), guidTextToFieldValue(tSectionID));
    setColumn("tPut", QStringLiteral("registerhournumber"), tHourNumber);
    setColumn("tPut", QStringLiteral("registerworkpayrateid"),
              guidTextToFieldValue(tWorkPayRateID));
    // Writes all 60 columns on each save, so minutes that were never set go out as empty strings.
    for (int minute = 0; minute < 60; ++minute)
        setColumn("tPut", PlrSchema::minuteColumn(minute), m_minutes.at(minute));
    setColumn("tPut", QStringLiteral("registeruserguid"), tUserGuid);
    setColumn("tPut", QStringLiteral("registerbookingguid"), guidTextToFieldValue(tBookingGuid));
    // Each save takes a new time stamp, whether or not a value has changed.
    setColumn("tPut", QStringLiteral("LastChanged"), TimeStamps().CurrentStamp());
    tGuid = finishSave("tPut", QStringLiteral("registerguid"));
    return tGuid;
}

void clsRegisterDetail::tDelete(const QString &RegisterDetailGUID)
{
    // A blank key ends here, before the record set is touched.
    if (RegisterDetailGUID.trimmed().isEmpty())
        return;
    Recordset &r = rs("tDelete");
    // Find goes on from the current row, so the search has to be moved back to the start first; an
    // empty set has no row to move to.
    if (!r.isEmpty())
        r.MoveFirst();
    if (r.Find(QStringLiteral("registerguid='") + RegisterDetailGUID + QLatin1Char('\'')))
        r.Delete();
}

void clsRegisterDetail::tGet(const QString &RegisterDetailGUID)
{
    if (RegisterDetailGUID.trimmed().isEmpty())
        return;
    Recordset &r = rs("tGet");
    if (!r.isEmpty())
        r.MoveFirst();
    if (!r.Find(QStringLiteral("registerguid='") + RegisterDetailGUID + QLatin1Char('\'')))
        return;
    // nullToText lets a row with null columns load as empty texts.
    tBookingGuid = nullToText(r.value(QStringLiteral("registerbookingguid")));
    tSectionID = nullToText(r.value(QStringLiteral("registersectionid")));
    tHourNumber = nullToText(r.value(QStringLiteral("registerhournumber")));
    tWorkPayRateID = nullToText(r.value(QStringLiteral("registerworkpayrateid")));
    tUserGuid = nullToText(r.value(QStringLiteral("registeruserguid")));
    // Takes the key as the caller wrote it, and only after the row was found, so a miss leaves the
    // old key in place.
    tGuid = RegisterDetailGUID;
    for (int minute = 0; minute < 60; ++minute)
        m_minutes[minute] = nullToText(r.value(PlrSchema::minuteColumn(minute)));
}

QVariant clsRegisterDetail::RefreshData()
{
    fetch(true);
    return QVariant();
}

} // namespace qelm::plr
