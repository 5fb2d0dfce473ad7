#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace qelm::plr {

// The whole-schema operations of the staff-manager database and the
// library's version information.
class Configuration : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit Configuration(QObject *parent = nullptr);

    Q_INVOKABLE QString AboutThisOCX(int PropertyToRetrieve = 0) const;
    Q_INVOKABLE QVariant RefreshConnection() { return QVariant(); }
    // Always True; with MakeItSo the schema is made anew with its default
    // rows (every table emptied).
    Q_INVOKABLE bool CheckCorrectDataStructure(bool MakeItSo = false);
    // Drops every table of the schema; failures are ignored.
    Q_INVOKABLE QVariant RemoveDataStructure();
    // Replaces every table of the schema, then writes the default rows (one
    // administrator, four sessions, seventeen statuses) or, with
    // AlsoCreateDefaultData, a demonstration data set. The library's data
    // environment is released afterwards: assign a connection string again.
    Q_INVOKABLE void CheckAndCreateDataStructure(bool AlsoCreateDefaultData = false);

private:
    long m_debugId;
};

} // namespace qelm::plr
