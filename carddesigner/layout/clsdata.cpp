#include "carddesigner/layout/clsdata.h"

#include "carddesigner/layout/recordset.h"

#include "platform/core/componentregistry.h"
#include "suite/core/rtvconnection.h"

QELM_REGISTER_COMPONENT("Qelm_Cardola.clsData", qelm::cardola::clsData)

namespace qelm::cardola {

namespace {

// Objects this context made for itself go when they are replaced; those a
// caller put stay the caller's.
template <typename T> void replace(QPointer<T> &field, T *value, QObject *self)
{
    if (field && field != value && field->parent() == self)
        delete field.data();
    field = value;
}

} // namespace

clsData::clsData(QObject *parent) : QObject(parent) {}

Recordset *clsData::CurRst()
{
    if (!m_curRst)
        m_curRst = new Recordset(this);
    return m_curRst;
}

void clsData::setCurRst(Recordset *record)
{
    replace(m_curRst, record, this);
}

RtvConnection *clsData::KdlDataConnection()
{
    if (!m_connection)
        m_connection = new RtvConnection(this);
    return m_connection;
}

void clsData::setKdlDataConnection(RtvConnection *connection)
{
    replace(m_connection, connection, this);
}

void clsData::setKdlDataConnectionString(const QString &text)
{
    m_connectionString = text;
    // Opening closes an open connection first.
    KdlDataConnection()->open(text);
}

} // namespace qelm::cardola
