/*
 * Gives a test its own open connection to a private copy of a seeded staff database. The
 * constructor asks seeded for the backend's template, copies it as a file or through a CREATE
 * DATABASE statement, and opens the copy; the destructor closes and removes it. Templates sit in a
 * static array shared by all fixtures, and after dropTemplates the next fixture would build its
 * template again.
 */
#pragma once

// A staff database for the board's tests, made by the database maker as any
// site's is, on SQLite or on the PostgreSQL server the test script starts:
// three staff members (the last one deleted), the board code "1234" for the
// second, three destinations offered and one deleted. It is made once per
// backend and copied for every test, which is much quicker than making it
// again, above all on the server. A PostgreSQL fixture needs the server:
// the test asks QELM_REQUIRE_POSTGRES() first.

#include "testsupport.h"

#include <platform/core/connection.h>
#include <platform/core/connectionstring.h>

#include <QFile>
#include <QRandomGenerator>

#include <memory>

class BoardFixture
{
public:
    explicit BoardFixture(bool postgres)
    {
        using namespace qelm;
        const QString original = seeded(postgres);
        if (postgres) {
            // The template's location is a whole connection string here; the copy statement needs
            // just the database name.
            const QString source =
                db::ConnectionString::parse(original).value(QStringLiteral("Database"));
            // Eight hex digits padded with zeros, such as qelm_board_0000002a, keep copies that
            // exist at the same time apart.
            m_database = QStringLiteral("qelm_board_%1")
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            const auto server = admin();
            server->execute(test::createDatabaseSql(m_database, source, server.get()));
            m_text = test::postgresConnectionString(m_database);
        } else {
            const QString path = m_dir.filePath(QStringLiteral("qelm_kdl.mdb"));
            // QFile::copy reports failure through its result and does not throw, so the failure is
            // turned into an exception before a missing file is opened.
            if (!QFile::copy(original, path))
                throw VbError(vberr::PathFileAccess, QStringLiteral("BoardFixture"),
                              QStringLiteral("The staff database could not be copied."));
            m_text = db::ConnectionString::forFile(path);
        }
        m_connection.reset(db::Connection::open(m_text));
    }

    ~BoardFixture()
    {
        // Closed first, so that the SQLite file is no longer open when m_dir deletes its folder,
        // and the PostgreSQL copy has one session less when it is dropped. An empty m_database
        // means SQLite, where m_dir does the rest.
        m_connection.reset();
        if (m_database.isEmpty())
            return;
        // An exception leaving a destructor would end the test program, so a failed drop is logged
        // instead.
        try {
            admin()->execute(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
        } catch (const std::exception &e) {
            qWarning("could not drop %s: %s", qPrintable(m_database), e.what());
        }
    }

    QString text() const { return m_text; }
    qelm::db::Connection &connection() { return *m_connection; }

    void addStaff(const QString &name, const QString &code)
    {
        // Numbers start at 101, clear of the seeded staff's 1 to 3, so the ids made from them
        // differ.
        addStaff(*m_connection, 100 + ++m_added, name, code);
    }

    // Removes the databases the fixtures were copied from.
    static void dropTemplates()
    {
        for (int backend = 0; backend < 2; ++backend)
            seededDatabases()[backend] = Seeded();
    }

private:
    struct Seeded
    {
        // Keeps the template databases in existence; releasing it removes them, so it must live as
        // long as location is in use.
        std::unique_ptr<qelm::test::ScratchDatabases> places;
        QString location; // a file path or a connection string
    };
    static Seeded *seededDatabases()
    {
        static Seeded made[2];
        return made;
    }

    static QString seeded(bool postgres)
    {
        using namespace qelm;
        Seeded &s = seededDatabases()[postgres ? 1 : 0];
        // A location that is set marks a finished template.
        if (!s.location.isEmpty())
            return s.location;
        s.places = std::make_unique<test::ScratchDatabases>(postgres ? db::Backend::PostgreSQL
                                                                     : db::Backend::SQLite);
        const QString location = s.places->location(QStringLiteral("board"));
        std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
        // Emptied first, so the rows added below are the whole content of these three tables,
        // whatever the maker put in.
        c->execute(QStringLiteral("DELETE FROM tblUsers"));
        c->execute(QStringLiteral("DELETE FROM tblBulletinUserInfo"));
        c->execute(QStringLiteral("DELETE FROM tblBulletinDestination"));
        addStaff(*c, 1, QStringLiteral("Ann Archer"), QString());
        addStaff(*c, 2, QStringLiteral("Bob Baker"), QStringLiteral("1234"));
        addStaff(*c, 3, QStringLiteral("Cy Cooper"), QString(), true);
        // Colours are decimal 0x00BBGGRR numbers: 65280 is 0x00FF00, green, 255 is red and
        // 16711680 is blue. The deleted Holiday lies between the others, so a list that wrongly
        // kept it would also shift the tiles after it.
        addDestination(*c, 1, QStringLiteral("In"), QStringLiteral("Back in"), 65280);
        addDestination(*c, 2, QStringLiteral("Holiday"), QStringLiteral("Away"), 8421504, true);
        addDestination(*c, 3, QStringLiteral("Out"), QStringLiteral("Gone out"), 255);
        addDestination(*c, 4, QStringLiteral("Lunch"), QStringLiteral("At lunch"), 16711680);
        // Set last: if a step above throws, location stays empty and the next call starts over.
        // The connection closes on return, which matters because PostgreSQL will not copy a
        // template that has other sessions.
        s.location = location;
        return location;
    }

    static void addStaff(qelm::db::Connection &c, int number, const QString &name,
                         const QString &code, bool deleted = false)
    {
        const QString id = qelm::test::guidFor(number);
        qelm::test::addStaffMember(c, id, name, QVariant(), deleted);
        // Someone without a code gets no row at all, so an empty code has nothing to match.
        if (!code.isEmpty()) {
            c.execute(QStringLiteral("INSERT INTO tblBulletinUserInfo (UserID, BulletinCode) "
                                     "VALUES (?, ?)"),
                      {id, code});
        }
    }

    static void addDestination(qelm::db::Connection &c, int number, const QString &name,
                               const QString &description, int colour, bool deleted = false)
    {
        // Adding 1000 keeps these ids apart from the staff's. The colour is stored as text, which
        // is why the tests read it back as strings.
        c.execute(QStringLiteral("INSERT INTO tblBulletinDestination (DestinationID, "
                                 "DestinationName, DestinationDescription, DestinationColor, "
                                 "Deleted) VALUES (?, ?, ?, ?, ?)"),
                  {qelm::test::guidFor(1000 + number), name, description, QString::number(colour),
                   deleted ? 1 : 0});
    }

    static std::unique_ptr<qelm::db::Connection> admin()
    {
        // Connects to the server without naming the copy, since PostgreSQL cannot drop the
        // database a session is connected to.
        return std::unique_ptr<qelm::db::Connection>(
            qelm::db::Connection::open(qelm::test::postgresConnectionString()));
    }

    QTemporaryDir m_dir;
    QString m_database;
    QString m_text;
    std::unique_ptr<qelm::db::Connection> m_connection;
    int m_added = 0;
};
