#pragma once

// A staff database for the board's tests, made by the database maker as any
// site's is, on SQLite or on the PostgreSQL server the test script starts:
// three staff members (the last one deleted), the board code "1234" for the
// second, three destinations offered and one deleted. The database is made
// once per backend and copied for every test, which is much quicker than
// making it again, above all on the server.

#include "dum.h"

#include <platform/connection.h>
#include <platform/connectionstring.h>
#include <platform/scriptedmessageservice.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class BoardFixture
{
public:
    explicit BoardFixture(bool postgres) : m_postgres(postgres)
    {
        if (postgres && qEnvironmentVariableIsEmpty("PGHOST")) {
            if (!qEnvironmentVariableIsEmpty("QELM_REQUIRE_PG"))
                QTest::qFail("QELM_REQUIRE_PG is set but PGHOST is not", __FILE__, __LINE__);
            else
                QTest::qSkip("no PostgreSQL server", __FILE__, __LINE__);
            return;
        }
        try {
            const QString original = seededTemplate(postgres);
            if (postgres) {
                m_database = uniqueName(QStringLiteral("qelm_board_"));
                admin()->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                     .arg(m_database, original));
                m_text = server(m_database);
            } else {
                const QString path = m_dir.filePath(QStringLiteral("qelm_kdl.mdb"));
                if (!QFile::copy(original, path))
                    throw std::runtime_error("the staff database could not be copied");
                m_text = qelm::db::ConnectionString::forFile(path);
            }
            m_connection.reset(qelm::db::Connection::open(m_text));
            m_ready = true;
        } catch (const std::exception &e) {
            QTest::qFail(e.what(), __FILE__, __LINE__);
        }
    }

    ~BoardFixture()
    {
        m_connection.reset();
        if (!m_database.isEmpty())
            drop(m_database);
    }

    bool ready() const { return m_ready; }
    QString text() const { return m_text; }
    qelm::db::Connection &connection() { return *m_connection; }

    void addStaff(const QString &name, const QString &code, bool deleted = false)
    {
        addStaff(*m_connection, ++m_extraPeople + 100, name, code, deleted);
    }

    // Removes the databases the fixtures were copied from.
    static void dropTemplates()
    {
        if (!templates().server.isEmpty())
            drop(templates().server);
        templates().server.clear();
        templates().folder.reset();
        templates().file.clear();
    }

private:
    struct Templates
    {
        std::unique_ptr<QTemporaryDir> folder;
        QString file;
        QString server;
    };
    static Templates &templates()
    {
        static Templates made;
        return made;
    }

    // The seeded database of a backend, made on first use: a file path or a
    // database name.
    static QString seededTemplate(bool postgres)
    {
        Templates &t = templates();
        QString &made = postgres ? t.server : t.file;
        if (!made.isEmpty())
            return made;
        QString location;
        QString text;
        if (postgres) {
            const QString name = uniqueName(QStringLiteral("qelm_board_template_"));
            admin()->execute(QStringLiteral("CREATE DATABASE ") + name);
            location = text = server(name);
            made = name;
        } else {
            t.folder = std::make_unique<QTemporaryDir>();
            location = t.folder->filePath(QStringLiteral("template.mdb"));
            text = qelm::db::ConnectionString::forFile(location);
            made = location;
        }
        qelm::ScopedMessageScript quiet;
        qelm::DUM maker;
        if (!maker.CreateStaffDatabase(location, true, false))
            throw std::runtime_error(quiet->lastText().toStdString());
        std::unique_ptr<qelm::db::Connection> c(qelm::db::Connection::open(text));
        c->execute(QStringLiteral("DELETE FROM tblUsers"));
        c->execute(QStringLiteral("DELETE FROM tblBulletinUserInfo"));
        c->execute(QStringLiteral("DELETE FROM tblBulletinDestination"));
        addStaff(*c, 1, QStringLiteral("Ann Archer"), QString());
        addStaff(*c, 2, QStringLiteral("Bob Baker"), QStringLiteral("1234"));
        addStaff(*c, 3, QStringLiteral("Cy Cooper"), QString(), true);
        addDestination(*c, 1, QStringLiteral("In"), QStringLiteral("Back in"), 65280);
        addDestination(*c, 2, QStringLiteral("Holiday"), QStringLiteral("Away"), 8421504, true);
        addDestination(*c, 3, QStringLiteral("Out"), QStringLiteral("Gone out"), 255);
        addDestination(*c, 4, QStringLiteral("Lunch"), QStringLiteral("At lunch"), 16711680);
        return made;
    }

    static QString guid(int number)
    {
        return QStringLiteral("{%1-0000-4000-8000-000000000000}")
            .arg(number, 8, 10, QLatin1Char('0'));
    }

    static void addStaff(qelm::db::Connection &c, int number, const QString &name,
                         const QString &code, bool deleted = false)
    {
        c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, UserDeleted) "
                                 "VALUES (?, ?, ?)"),
                  {guid(number), name, deleted ? -1 : 0});
        if (!code.isEmpty()) {
            c.execute(QStringLiteral("INSERT INTO tblBulletinUserInfo (UserID, BulletinCode) "
                                     "VALUES (?, ?)"),
                      {guid(number), code});
        }
    }

    static void addDestination(qelm::db::Connection &c, int number, const QString &name,
                               const QString &description, int colour, bool deleted = false)
    {
        c.execute(QStringLiteral("INSERT INTO tblBulletinDestination (DestinationID, "
                                 "DestinationName, DestinationDescription, DestinationColor, "
                                 "Deleted) VALUES (?, ?, ?, ?, ?)"),
                  {guid(number), name, description, QString::number(colour), deleted ? 1 : 0});
    }

    static QString uniqueName(const QString &prefix)
    {
        return prefix + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                 QLatin1Char('0'));
    }

    static QString server(const QString &database)
    {
        return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), database,
                 qEnvironmentVariable("PGUSER"));
    }

    static std::unique_ptr<qelm::db::Connection> admin()
    {
        return std::unique_ptr<qelm::db::Connection>(
            qelm::db::Connection::open(server(qEnvironmentVariable("PGDATABASE"))));
    }

    static void drop(const QString &database)
    {
        try {
            admin()->execute(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        } catch (const std::exception &e) {
            qWarning("could not drop %s: %s", qPrintable(database), e.what());
        }
    }

    bool m_postgres;
    QTemporaryDir m_dir;
    QString m_database;
    QString m_text;
    std::unique_ptr<qelm::db::Connection> m_connection;
    bool m_ready = false;
    int m_extraPeople = 0;
};
