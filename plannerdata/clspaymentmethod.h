/*
 * Keeps a payment method in private members behind property accessors. The setters change only the
 * object, and tPut carries the key, code, description and removable flag to the table.
 */
#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A payment method (tblPaymentMethods), the plainest record class.
class clsPaymentMethod : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tPaymentMethod READ tPaymentMethod WRITE setTPaymentMethod)
    Q_PROPERTY(bool tRemovable READ tRemovable WRITE setTRemovable)
    Q_PROPERTY(QString tDescription READ tDescription WRITE setTDescription)
    Q_PROPERTY(QString tCode READ tCode WRITE setTCode)
    Q_PROPERTY(QString tGuid READ tGuid WRITE setTGuid)
    Q_PROPERTY(int tCurrentMode READ tCurrentMode WRITE setTCurrentMode)

public:
    Q_INVOKABLE explicit clsPaymentMethod(QObject *parent = nullptr);

    QString tPaymentMethod() const { return m_paymentMethod; }
    void setTPaymentMethod(const QString &v) { m_paymentMethod = v; }
    bool tRemovable() const { return m_removable; }
    void setTRemovable(bool v) { m_removable = v; }
    QString tDescription() const { return m_description; }
    void setTDescription(const QString &v) { m_description = v; }
    QString tCode() const { return m_code; }
    void setTCode(const QString &v) { m_code = v; }
    QString tGuid() const { return m_guid; }
    void setTGuid(const QString &v) { m_guid = v; }
    int tCurrentMode() const { return m_mode; }
    void setTCurrentMode(int v) { m_mode = v; }

    // Empties the code and the description but keeps the key, so a following tPut still passes the
    // old key.
    Q_INVOKABLE QVariant ClearValues();
    // Drops the key too; tGet falls back on this when it finds no row.
    Q_INVOKABLE QVariant ResetValues();
    // Returns the key of the saved row, the same value that tGuid then gives.
    Q_INVOKABLE QString tPut();
    // Searches on from the current row, without a requery.
    Q_INVOKABLE void tGet(const QString &GUID);
    // Requeries only when asked.
    Q_INVOKABLE QVariant RefreshData(bool ForceRefresh = false);

private:
    QString m_paymentMethod;
    // Written to paymentremovable as a bool and read back through asBool.
    bool m_removable = false;
    QString m_description;
    QString m_code;
    // Key for the next tPut; set by the caller, by a successful tGet or by the previous tPut.
    QString m_guid;
    int m_mode = 0;
};

} // namespace qelm::plr
