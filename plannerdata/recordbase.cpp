/*
 * Loads, searches and saves rows for the record classes through one Recordset that each object
 * owns. fetch has to run first, since the row helpers go through rs, which raises while there is
 * no set. A save then runs startSave, setColumn for each value and finishSave, whose Update writes
 * the row. The member name handed down the calls serves to build the source of an error, in the
 * form "Class::Member".
 */
#include "recordbase.h"

#include "plannerdata/modgeneral.h"
#include "plrruntime.h"
#include "plannerdata/recordset.h"

#include "platform/toolbox/generalfunctions.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "staffdb/modgenguid.h"

namespace qelm::plr {

RecordBase::RecordBase(const char *className, int dataMember, QObject *parent)
    : QObject(parent), m_className(className), m_member(dataMember),
      m_debugId(modClassIDGenerator::NextClassID())
{
    writeLog(QStringLiteral("Core.'%1' instance %2").arg(QLatin1String(className)).arg(m_debugId));
}

// Defined here, where Recordset is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
RecordBase::~RecordBase() = default;

QString RecordBase::where(const char *member) const
{
    return QLatin1String(m_className) + QStringLiteral("::") + QLatin1String(member);
}

Recordset &RecordBase::rs(const char *member) const
{
    if (!m_rs)
        raiseNoObject(where(member));
    return *m_rs;
}

void RecordBase::fetch(bool requery)
{
    // The old set is destroyed here, so a reference taken from rs() earlier must not be used
    // afterwards.
    m_rs = modGeneral::iGetDataSet(m_member);
    if (requery && m_rs)
        m_rs->Requery();
}

bool RecordBase::findKey(const char *member, const QString &keyColumn, const QString &guid,
                         bool requery)
{
    Recordset &r = rs(member);
    if (requery)
        r.Requery();
    // Find starts at the current row and doesn't wrap, so without a requery the rows before it are
    // missed.
    return r.Find(keyColumn + QStringLiteral("='") + guid + QLatin1Char('\''));
}

void RecordBase::addWithNewKey(const char *member, const QString &keyColumn)
{
    addRowWithNewKey(rs(member), keyColumn, where(member));
}

void RecordBase::startSave(const char *member, const QString &keyColumn, const QString &guid)
{
    // The search result is not tested: a failed search leaves the set at EOF, where setColumn
    // raises instead of changing another row.
    if (!guid.isEmpty())
        findKey(member, keyColumn, guid);
    else
        addWithNewKey(member, keyColumn);
}

QString RecordBase::finishSave(const char *member, const QString &keyColumn)
{
    Recordset &r = rs(member);
    r.Update();
    // Read after Update, which loads the saved row again, so this is the key as the database holds
    // it.
    return asText(r.value(keyColumn));
}

QVariant RecordBase::column(const char *member, const QString &name) const
{
    return rs(member).value(name);
}

QString RecordBase::textColumn(const char *member, const QString &name) const
{
    return asText(column(member, name));
}

QString RecordBase::nullToTextColumn(const char *member, const QString &name) const
{
    return nullToText(column(member, name));
}

QString RecordBase::numberColumn(const char *member, const QString &name) const
{
    return numberFieldToText(column(member, name));
}

void RecordBase::setColumn(const char *member, const QString &name, const QVariant &value)
{
    rs(member).setValue(name, value);
}

QString asText(const QVariant &value)
{
    return vb::CStr(value);
}

QString nullToText(const QVariant &value)
{
    return toolbox().NullToText(value);
}

QString numberFieldToText(const QVariant &value)
{
    return toolbox().NumberFieldToText(value);
}

QVariant guidTextToFieldValue(const QString &text)
{
    return toolbox().GuidTextToFieldValue(text);
}

bool asBool(const QVariant &value)
{
    return vb::CBool(value);
}

void addRowWithNewKey(Recordset &recordset, const QString &keyColumn, const QString &source)
{
    recordset.AddNew();
    RecordsetField key(recordset, keyColumn);
    if (!modGenGUID::tryanewguid(key)) {
        // The keyless row is taken out before raising; otherwise it would stay pending as the
        // current row.
        recordset.CancelUpdate();
        throw VbError(modErrorHandling::ObjectErrorBase + 9999, source,
                      QStringLiteral("The new row could not be given a key in %1.").arg(keyColumn));
    }
}

} // namespace qelm::plr
