#pragma once

#include "tracker/core/clsdata.h"

#include "platform/core/connection.h"
#include "platform/core/settings.h"

#include <QAbstractButton>
#include <QWidget>
#include <QFile>
#include <QString>
#include <QVariant>

#include <memory>

// A staff database that holds only tblParameters, opened as the shared
// connection, and an empty settings store.
namespace trackerfixture {

inline QString makeParameters(const QString &path, const QVariant &holidayStart,
                              const QVariant &cutOff)
{
    QFile::remove(path);
    std::unique_ptr<qelm::db::Connection> c(qelm::db::Connection::createSqliteFile(path));
    c->execute(QStringLiteral("CREATE TABLE tblParameters (LastModified TEXT, "
                              "DatabaseVersion INTEGER, HolidayStart TEXT COLLATE NOCASE, "
                              "CutOffDay INTEGER)"));
    c->execute(QStringLiteral("INSERT INTO tblParameters VALUES ('2024-01-01 00:00:00', 12, "
                              "?, ?)"),
               {holidayStart, cutOff});
    return path;
}

inline void openShared(const QString &path)
{
    qelm::clsData::shared().setRtvDataConnectionString(
        qelm::db::ConnectionString::forSetting(path));
}

inline void closeShared()
{
    qelm::clsData::shared().RtvDataConnection()->close();
}

// Both columns of the first row, as text.
inline QPair<QString, QString> storedParameters()
{
    QSqlQuery q = qelm::clsData::shared().RtvDataConnection()->query(
        QStringLiteral("SELECT HolidayStart, CutOffDay FROM tblParameters"));
    q.next();
    return {q.value(0).toString(), q.value(1).toString()};
}

inline void clearSettings()
{
    qelm::DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
}

inline QString stored(const QString &key, const QString &section = QStringLiteral("Preferences"))
{
    return qelm::GetSetting(QStringLiteral("Rotavo"), section, key, QStringLiteral("<none>"));
}

// The named control of a window; a test that asks for a missing one stops.
template <typename T> T *child(const QWidget &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline void click(const QWidget &window, const QString &name)
{
    child<QAbstractButton>(window, name)->click();
}

} // namespace trackerfixture
