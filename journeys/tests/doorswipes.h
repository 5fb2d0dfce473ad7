#pragma once

// What the door's swipe monitor read and what the database holds of it, for
// the journeys that run Glimmet on a pseudo-terminal reader.

#include "sitefixture.h"

#include "monitor/tests/doorsettings.h"
#include "staffdb/rosterslot.h"
#include "swipecore/syncfilereader.h"
#include "testsupport.h"

#include "platform/core/appfolder.h"
#include "platform/core/connection.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <optional>
#include <utility>

namespace qelm::journeys {

// A swipe the database holds: where it stands, for the office to remove it.
struct StoredSwipe
{
    QString key;
    QString userId;
    qint32 day = 0;
    QString time;
    int code = 0;
    int slot = 0;
};

// "USERID|day|time|code": a member's swipe as tblRoster holds it.
inline QString swipeKey(const QString &userId, qint32 day, const QString &time, int code)
{
    return QStringLiteral("%1|%2|%3|%4").arg(userId.toUpper()).arg(day).arg(time).arg(code);
}

// Every swipe stored, each filled slot of each row once; with `days`, of the
// rows whose first swipe falls from its first day to its second.
inline QList<StoredSwipe> storedSwipes(db::Connection &c,
                                       std::optional<std::pair<int, int>> days = std::nullopt)
{
    QList<StoredSwipe> swipes;
    QSqlQuery q =
        days ? c.query(QStringLiteral("SELECT * FROM tblRoster WHERE SwipeDate1 >= ? AND "
                                      "SwipeDate1 <= ?"),
                       {days->first, days->second})
             : c.query(QStringLiteral("SELECT * FROM tblRoster"));
    // Columns by position: tens of thousands of swipes may be read.
    const QSqlRecord record = q.record();
    const int user = record.indexOf(QStringLiteral("UserID"));
    int dates[RosterSlot::Count], times[RosterSlot::Count], codes[RosterSlot::Count];
    for (int n = 0; n < RosterSlot::Count; ++n) {
        dates[n] = record.indexOf(RosterSlot::column("SwipeDate", n + 1));
        times[n] = record.indexOf(RosterSlot::column("SwipeTime", n + 1));
        codes[n] = record.indexOf(RosterSlot::column("SwipeCode", n + 1));
    }
    while (q.next()) {
        for (int n = 0; n < RosterSlot::Count; ++n) {
            const QVariant day = q.value(dates[n]);
            if (!RosterSlot::isFilled(day))
                continue;
            StoredSwipe s{{},
                          q.value(user).toString(),
                          qint32(day.toInt()),
                          q.value(times[n]).toString(),
                          q.value(codes[n]).toInt(),
                          n + 1};
            s.key = swipeKey(s.userId, s.day, s.time, s.code);
            swipes << s;
        }
    }
    return swipes;
}

// Every stored swipe of the days from `from` to `to`: "USERID|day|time|code"
// -> how often.
inline QMap<QString, int> storedSwipes(db::Connection &c, int from, int to)
{
    QMap<QString, int> stored;
    for (const StoredSwipe &swipe : storedSwipes(c, std::pair{from, to}))
        ++stored[swipe.key];
    return stored;
}

inline int total(const QMap<QString, int> &swipes)
{
    int sum = 0;
    for (int count : swipes)
        sum += count;
    return sum;
}

// Takes away the door's sync files and its list from the application
// folder, so a journey's door starts on none of another's.
inline void clearDoorFiles()
{
    const QDir app(appFolder());
    for (const QString &old : app.entryList({QStringLiteral("*.sync")}, QDir::Files))
        QFile::remove(app.filePath(old));
    QFile::remove(app.filePath(QStringLiteral("UnstoredSwipes.lst")));
}

// A journey's day at the door: today and its day number, the door's files
// taken away before and after, and Glimmet's and Rotavo's logs started
// afresh, so what a journey reads in them is its own.
class DoorDay
{
public:
    DoorDay()
        : m_glimmetLog(QDir(appFolder()).filePath(QStringLiteral("Logs/Glimmet.log"))),
          m_rotavoLog(QDir(appFolder()).filePath(QStringLiteral("Logs/Rotavo.log")))
    {
        clearDoorFiles();
        QFile::remove(m_glimmetLog);
        QFile::remove(m_rotavoLog);
    }
    ~DoorDay() { clearDoorFiles(); }
    DoorDay(const DoorDay &) = delete;
    DoorDay &operator=(const DoorDay &) = delete;

    const QDate today = QDate::currentDate();
    const int todayNumber = SiteFixture::dayNumber(today);

    const QString &glimmetLog() const { return m_glimmetLog; }
    QString glimmetSaid() const { return QString::fromUtf8(test::fileBytes(m_glimmetLog)); }
    QString rotavoSaid() const { return QString::fromUtf8(test::fileBytes(m_rotavoLog)); }

    // How often the member's swipes of today are stored.
    int storedOf(db::Connection &c, const QString &userId) const
    {
        int n = 0;
        const QString prefix = userId.toUpper() + QLatin1Char('|');
        for (const auto &[swipe, times] :
             storedSwipes(c, todayNumber, todayNumber).asKeyValueRange())
            if (swipe.startsWith(prefix))
                n += times;
        return n;
    }

private:
    QString m_glimmetLog;
    QString m_rotavoLog;
};

// The sync files the monitor made for a day in the application folder.
inline QStringList doorFiles(const QDate &day)
{
    QStringList files;
    const QDir folder(appFolder());
    for (const QString &name :
         folder.entryList({day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-*.sync")},
                          QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

// The swipe lines of the monitor's sync files of the day.
inline QStringList doorLines(const QDate &day)
{
    QStringList lines;
    for (const QString &file : doorFiles(day)) {
        for (const QString &line :
             QString::fromUtf8(test::fileBytes(file)).split(QStringLiteral("\r\n")))
            if (!line.isEmpty() && !SyncFileReader::isHeaderLine(line))
                lines << line;
    }
    return lines;
}

// The door's lines as storedSwipes counts them: each line once, its member
// by UserID (a card line turned into its holder's).
inline QMap<QString, int> readSwipes(const QStringList &lines,
                                     const QList<SiteFixture::Member> &staff)
{
    QMap<QString, int> read;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(','));
        QString user = fields.at(0);
        for (const SiteFixture::Member &m : staff)
            if (m.card == user)
                user = m.id;
        ++read[QStringLiteral("%1|%2|%3|%4")
                   .arg(user.toUpper(), fields.at(1), fields.at(2), fields.last())];
    }
    return read;
}

using test::setUpDoor;

// Glimmet at a journey's door: its external card reader a pseudo-terminal
// pair made in `folder`, its settings those of a door writing into the
// site's database. Unattended, its boxes go to standard error and the log
// instead of waiting for a person. The door is ended with the object.
class JourneyDoor
{
public:
    enum Mode { Attended, Unattended };

    JourneyDoor(const QString &folder, const QString &connectionString, Mode mode = Attended)
        : reader(folder, QStringLiteral("door"))
    {
        if (!reader.ready())
            return;
        setUpDoor(reader.b, QDir(folder), connectionString);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (mode == Unattended)
            env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
        glimmet.setProcessEnvironment(env);
        glimmet.setProcessChannelMode(QProcess::ForwardedChannels);
        m_ready = true;
    }
    ~JourneyDoor() { stop(10000); }
    JourneyDoor(const JourneyDoor &) = delete;
    JourneyDoor &operator=(const JourneyDoor &) = delete;

    // The reader's line is there and the door's settings written.
    bool ready() const { return m_ready; }
    bool start()
    {
        glimmet.start(suiteProgram(QStringLiteral("Glimmet")));
        return glimmet.waitForStarted(30000);
    }
    // SIGKILL: nothing of the door runs on.
    void kill()
    {
        glimmet.kill();
        glimmet.waitForFinished(10000);
    }
    // TERM, as a supervisor stops the door; killed when it has not ended
    // within `wait` ms. True when it ended by itself with exit 0.
    bool stop(int wait = 60000)
    {
        if (glimmet.state() == QProcess::NotRunning)
            return false;
        glimmet.terminate();
        if (!glimmet.waitForFinished(wait)) {
            kill();
            return false;
        }
        return glimmet.exitStatus() == QProcess::NormalExit && glimmet.exitCode() == 0;
    }

    test::PtyPair reader;
    QProcess glimmet;

private:
    bool m_ready = false;
};

} // namespace qelm::journeys
