#pragma once

// The start the tracker journeys share: printing sent to a folder, the site,
// and the tracker's window opened the way a user opens it.

#include "journey.h"
#include "sitefixture.h"

#include "platform/core/scriptedmessageservice.h"
#include "testmain.h"

#include "trackerhost/commandline.h"
#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

namespace qelm::journeys {

// Sends what the programs print to PDFs in a "printed" folder of dir; the folder.
inline QString printIntoFolder(const QTemporaryDir &dir)
{
    const QString printed = dir.filePath(QStringLiteral("printed"));
    QDir().mkpath(printed);
    qputenv("QELM_PRINT_PDF", QFile::encodeName(printed));
    return printed;
}

// The program's own start: the splash, then the window with the control,
// whose tree lists the company. Fails the test when any of it does not come.
inline void startTracker(std::unique_ptr<frmMain> &form, QTreeWidget *&tree, const QString &company)
{
    QVERIFY(modGeneral::startInteractive(CommandLine(), form));
    QTRY_VERIFY_WITH_TIMEOUT(form && form->isVisible() && form->startSequenceRan(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT((tree = treeWith(form.get(), QStringLiteral("Companies"))), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(treeItem(tree, {QStringLiteral("Companies"), company}), 30000);
}

// What a tracker journey holds from its start to its end: printing into a
// folder, the site, the scripted answers to its boxes and the window.
struct TrackerJourney
{
    QTemporaryDir dir;
    QString printed;
    std::unique_ptr<SiteFixture> site;
    std::optional<ScopedMessageScript> script;
    std::unique_ptr<frmMain> form;
    QTreeWidget *tree = nullptr;

    // Makes the site (on the backend given) and what addToSite adds to it,
    // then starts the tracker with company in its tree (the site's first
    // when empty).
    void start(const std::function<bool(SiteFixture &)> &addToSite = {},
               const QString &company = {}, db::Backend backend = db::Backend::SQLite)
    {
        QVERIFY(dir.isValid());
        printed = printIntoFolder(dir);
        site = std::make_unique<SiteFixture>(backend);
        QVERIFY2(site->failure().isEmpty(), qPrintable(site->failure()));
        if (addToSite)
            QVERIFY2(addToSite(*site), qPrintable(site->failure()));
        script.emplace();
        startTracker(form, tree, company.isEmpty() ? site->companies().at(0).name : company);
    }

    void end()
    {
        form.reset();
        script.reset();
    }
};

} // namespace qelm::journeys

// The journey's test main, and a second one that runs the same journey with
// the site on the test PostgreSQL server (backend, the variable the journey
// makes its site on, set first), registered under postgresFile: the test
// journeys_<its name without .cpp> that journeys/CMakeLists.txt adds.
#define QELM_JOURNEY_MAIN_ON_BOTH_BACKENDS(TestObject, backend, postgresFile)                     \
    QELM_TEST_MAIN(TestObject)                                                                     \
    static int qelmPostgresMain_##TestObject(int argc, char *argv[])                               \
    {                                                                                              \
        backend = ::qelm::db::Backend::PostgreSQL;                                                 \
        return qelmTestMain_##TestObject(argc, argv);                                              \
    }                                                                                              \
    [[maybe_unused]] static const bool qelmPostgresRegistered_##TestObject =                       \
        ::qelm::test::registerTestMain(postgresFile, &qelmPostgresMain_##TestObject);
