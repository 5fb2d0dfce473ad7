/*
 * Declares the object for one row of a user's financial details, which clsUser creates when needed
 * and keeps as its child. Clients read and set the fields as properties, and changed fields reach
 * the table only through tPut, which returns the row's key.
 */
#pragma once

#include "recordbase.h"

namespace qelm::plr {

// A user's financial details (tblUserFinDetails).
class clsUserFinDetails : public RecordBase
{
    Q_OBJECT
    Q_PROPERTY(QString tDefaultWorkPayRateID MEMBER tDefaultWorkPayRateID)
    Q_PROPERTY(QString tBuildingSocietyRoleNumber MEMBER tBuildingSocietyRoleNumber)
    Q_PROPERTY(QString tBACSRefNumber MEMBER tBACSRefNumber)
    Q_PROPERTY(QString tPayRollNumber MEMBER tPayRollNumber)
    Q_PROPERTY(QString tWorksNumber MEMBER tWorksNumber)
    Q_PROPERTY(QString tPaymentMethod MEMBER tPaymentMethod)
    Q_PROPERTY(QString tNISSNumber MEMBER tNISSNumber)
    // Any value, written as it is held.
    Q_PROPERTY(QVariant tAccountNumber MEMBER tAccountNumber)
    Q_PROPERTY(QString tAccSortCode MEMBER tAccSortCode)
    Q_PROPERTY(int tAccountType MEMBER tAccountType)
    Q_PROPERTY(QString tTaxCode MEMBER tTaxCode)
    Q_PROPERTY(QString tNISSCat MEMBER tNISSCat)
    Q_PROPERTY(QString tGuid MEMBER tGuid)

public:
    Q_INVOKABLE explicit clsUserFinDetails(QObject *parent = nullptr);

    Q_INVOKABLE QString tPut();
    // A blank key or one that no row has resets the object.
    Q_INVOKABLE void tGet(const QString &UserFinId);
    Q_INVOKABLE QVariant RefreshData();
    Q_INVOKABLE QVariant ResetValues();
    // Empties the fields but keeps tGuid, so a following tPut still works with the same key.
    Q_INVOKABLE QVariant ClearValues();

    QString tDefaultWorkPayRateID;
    QString tBuildingSocietyRoleNumber;
    QString tBACSRefNumber;
    QString tPayRollNumber;
    QString tWorksNumber;
    QString tPaymentMethod;
    QString tNISSNumber;
    // Starts as an empty string, since a default QVariant would be invalid.
    QVariant tAccountNumber = QString();
    QString tAccSortCode;
    int tAccountType = 0;
    QString tTaxCode;
    QString tNISSCat;
    // clsUser compares this with its link to tell whether the right row is loaded.
    QString tGuid;
};

} // namespace qelm::plr
