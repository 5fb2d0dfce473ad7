/*
 * Declares the contact record, whose properties mirror the contact row, and its link to a separate
 * address object. Clearing, saving and loading a contact do the same to that address.
 */
#pragma once

#include "recordbase.h"

#include <QPointer>

namespace qelm::plr {

// The name is enough for the pointers here; Q_MOC_INCLUDE gives the property code the full type.
class clsAddress;

// A contact (tblContacts) with its postal address, whose key it keeps.
class clsContact : public RecordBase
{
    Q_OBJECT
    Q_MOC_INCLUDE("clsaddress.h")
    Q_PROPERTY(QString tInstMessID MEMBER tInstMessID)
    Q_PROPERTY(QString tEmailWork MEMBER tEmailWork)
    Q_PROPERTY(QString tEmailHome MEMBER tEmailHome)
    Q_PROPERTY(QString tPhoneWorkMobile MEMBER tPhoneWorkMobile)
    Q_PROPERTY(QString tPhoneHomeMobile MEMBER tPhoneHomeMobile)
    Q_PROPERTY(QString tPhoneWork MEMBER tPhoneWork)
    Q_PROPERTY(qelm::plr::clsAddress *tAddress READ tAddress WRITE setTAddress)
    Q_PROPERTY(QString tPhoneHome MEMBER tPhoneHome)
    Q_PROPERTY(QString tName MEMBER tName)
    Q_PROPERTY(QString tGuid MEMBER tGuid)
    Q_PROPERTY(int tCurrentMode MEMBER tCurrentMode)

public:
    Q_INVOKABLE explicit clsContact(QObject *parent = nullptr);
    ~clsContact() override;

    // Made empty on first use; a set one is used as it is.
    clsAddress *tAddress();
    // Stores the pointer without taking ownership or changing the parent.
    void setTAddress(clsAddress *address);

    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant ResetValues();
    Q_INVOKABLE QString tPut();
    Q_INVOKABLE void tGet(const QString &GUID);
    Q_INVOKABLE QVariant RefreshData();

    QString tInstMessID;
    QString tEmailWork;
    QString tEmailHome;
    QString tPhoneWorkMobile;
    QString tPhoneHomeMobile;
    QString tPhoneWork;
    QString tPhoneHome;
    QString tName;
    QString tGuid;
    // No method of clsContact reads or changes this.
    int tCurrentMode = 0;

private:
    // Turns null by itself when the address is destroyed, so it never dangles.
    QPointer<clsAddress> m_address;
};

} // namespace qelm::plr
