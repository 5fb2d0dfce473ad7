#pragma once

// The start the tracker journeys share: printing sent to a folder, and the
// tracker's window opened the way a user opens it.

#include "journey.h"

#include "trackerhost/commandline.h"
#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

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

} // namespace qelm::journeys
