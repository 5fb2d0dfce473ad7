#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace qelm::plr {

class Recordset;

// The look-ups a front end asks while it fills lists and checks input, each
// read from the current database at the time of the call. Values are never
// pasted into SQL; table and column names from the caller must be names of
// the staff-manager schema.
class Functions : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit Functions(QObject *parent = nullptr);

    Q_INVOKABLE QString GetUserName(const QString &UserID);
    // SectID goes into the criterion as given: a key with its quotes.
    Q_INVOKABLE QString GetSectionNameFromID(const QString &SectID);
    Q_INVOKABLE QString GetOwnerNameFromID(const QString &OwnerID);
    Q_INVOKABLE QString GetOwnerIDFromName(const QString &OwnerName);
    Q_INVOKABLE QVariant GetFieldValueFromTableByGUID(int TableName, const QString &GUIDFieldName,
                                                      const QString &GUIDValueToFind,
                                                      const QString &ValueFieldName);
    Q_INVOKABLE QVariant GetUserRealNameFromGUID(const QString &uGUID);
    Q_INVOKABLE QVariant GetWorkPayRateDescriptionFromID(const QString &WPRID);
    Q_INVOKABLE QVariant GetUserGUIDFromRealName(const QString &uName);
    Q_INVOKABLE QString GetSectionTypeFromOwnerID(const QString &OwnerID);
    Q_INVOKABLE bool ValidUserGUID(const QVariant &UserGUID);
    Q_INVOKABLE QString GetGUIDFromFieldValue(const QString &TableName, const QString &FieldName,
                                              const QString &FieldValue);
    Q_INVOKABLE QVariant GetLookupTableIDFromName(const QString &uName);
    Q_INVOKABLE QVariant GetLookupFieldIDFromName(const QString &uName);
    Q_INVOKABLE QVariant GetLookupTableNameFromID(const QString &uID);
    Q_INVOKABLE bool CheckForDuplicateLookups(const QString &TableName = QString(),
                                              const QString &FieldName = QString());
    Q_INVOKABLE bool CheckForDuplicateEntries(const QString &TableName, const QString &FieldName,
                                              const QString &FieldValue);
    Q_INVOKABLE QString GetMaxSectionLevel();
    Q_INVOKABLE QVariant GetLookupFieldNameFromID(const QString &uID);
    // The chain of sections above a section; a loop in the owner links ends
    // the walk where it closes.
    Q_INVOKABLE QString GetListOfOwnerGuidsFromSectionGUID(const QVariant &SectionGUID,
                                                           const QString &GUIDField = QString(),
                                                           bool ReturnDescriptionsInstead = false,
                                                           bool DontIncludeRoot = false);
    // The sections below a section, breadth first; a section met before is
    // not walked again.
    Q_INVOKABLE QString GetListOfOwnedGuidsFromSectionGUID(const QVariant &SectionGUID,
                                                           const QString &GUIDField = QString(),
                                                           bool ReturnDescriptionsInstead = false,
                                                           bool DontIncludeRoot = false);
    Q_INVOKABLE QString GetSectionIDFromName(const QString &SectName);
    Q_INVOKABLE QString GetUserIDfromBooking(const QString &BookID);
    Q_INVOKABLE QString GetSessionIDfromBooking(const QString &BookID);
    Q_INVOKABLE QString GetSectionTypeFromID(const QString &ID);

private:
    std::unique_ptr<Recordset> dataMember(int member, const char *name) const;
    // The first row whose column equals value exactly: its result column,
    // or an invalid QVariant.
    QVariant walk(int member, const char *column, const QString &value, const char *result,
                  const char *name, bool events = false) const;
    QString findText(int member, const QString &criterion, const char *result,
                     const char *name) const;

    long m_debugId;
};

} // namespace qelm::plr
