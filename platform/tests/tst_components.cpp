// Run in a program that links only the platform: every ProgID that the
// build's component libraries register is found through their index and
// created, so a program that links none of them can create each one.

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;

class TstComponents : public QObject
{
    Q_OBJECT
private slots:
    void everyLibraryHasItsIndex();
    void everyIndexedProgIdIsCreated();
    void nothingRegisteredIsLeftOut();

private:
    QStringList componentLibraries() const;
};

// The component libraries of the build's library folder: every shared
// library but the platform's own.
QStringList TstComponents::componentLibraries() const
{
    const QDir folder(ComponentRegistry::instance().libraryFolders().value(0));
    QStringList libraries;
    for (const QString &name : folder.entryList({QStringLiteral("lib*.so")}, QDir::Files)) {
        if (name != QLatin1String("libqelm_platform.so"))
            libraries.append(folder.absoluteFilePath(name));
    }
    return libraries;
}

void TstComponents::everyLibraryHasItsIndex()
{
    const QStringList libraries = componentLibraries();
    QVERIFY(!libraries.isEmpty());
    for (const QString &library : libraries)
        QVERIFY2(QFileInfo::exists(library + ComponentRegistry::indexSuffix()),
                 qPrintable(library));
}

void TstComponents::everyIndexedProgIdIsCreated()
{
    ComponentRegistry &registry = ComponentRegistry::instance();
    const QHash<QString, QString> index = registry.indexedProgIds();
    // The public classes of a library whose file is named otherwise.
    for (const char *progId : {"Qelm_BarcodeProject.ctlBarcode", "Qelm_BarcodeProject.Bar39",
                               "Qelm_BarcodeProject.Bar128"})
        QVERIFY2(index.contains(QLatin1String(progId)), progId);

    QStringList progIds = index.keys();
    progIds.sort();
    for (const QString &progId : std::as_const(progIds)) {
        QVERIFY2(!registry.isRegistered(progId) || !registry.registeringFile(progId).isEmpty(),
                 qPrintable(progId));
        std::unique_ptr<QObject> object;
        try {
            object.reset(CreateObject(progId));
        } catch (const VbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QVERIFY2(object, qPrintable(progId));
        QCOMPARE(registry.registeringFile(progId),
                 QFileInfo(index.value(progId)).canonicalFilePath());
    }
}

// Loading every library registers nothing that its index leaves out.
void TstComponents::nothingRegisteredIsLeftOut()
{
    ComponentRegistry &registry = ComponentRegistry::instance();
    for (const QString &library : componentLibraries()) {
        QLibrary loader(library);
        loader.setLoadHints(QLibrary::PreventUnloadHint);
        QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    }
    const QHash<QString, QString> index = registry.indexedProgIds();
    // The test program holds the folder's tests, and their own stand-in
    // components are registered by the program, not by a library.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    for (const QString &progId : registry.progIds()) {
        if (QFileInfo(registry.registeringFile(progId)).canonicalFilePath() == program)
            continue;
        QVERIFY2(index.contains(progId), qPrintable(progId));
    }
}

QELM_TEST_MAIN(TstComponents)
#include "tst_components.moc"
