// InsertExternalData as a host calls it, late bound on the control made by
// its ProgID: saving the connection page is a success, whether or not a
// database path is configured for the connection test that follows.

#include "render/quilletstate.h"

#include "reportdesigner/datawizard/frmextdata.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::quillet;

class TestExternalDataProgId : public QObject
{
    Q_OBJECT

private slots:
    void savedConnectionIsASuccess();
};

void TestExternalDataProgId::savedConnectionIsASuccess()
{
    QTemporaryDir dir;
    ScopedMessageScript script;
    std::unique_ptr<QObject> control(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
    QVERIFY(control);
    CallByName(control.get(), QStringLiteral("rdAppPath"), CallType::Let, {dir.path()});
    const auto insertSaving = [&](const QString &text) {
        QTimer::singleShot(0, [text] {
            auto *window = qobject_cast<frmExtData *>(QApplication::activeModalWidget());
            QVERIFY(window);
            window->findChild<QLineEdit *>(QStringLiteral("txtcnnString"))->setText(text);
            window->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
        });
        return test::raised([&] {
            CallByName(control.get(), QStringLiteral("InsertExternalData"), CallType::Method);
        });
    };

    // No database path (the default): saved, and no error.
    QCOMPARE(CallByName(control.get(), QStringLiteral("DBPath"), CallType::Get).toString(),
             QString());
    const QString outside = QStringLiteral("Provider=SQLite;Data Source=/x/outside.mdb");
    const VbError none = insertSaving(outside);
    QVERIFY2(none.number() == 0, qPrintable(none.text()));
    QCOMPARE(test::fileBytes(quilletState().workingConnectionFile()), outside.toUtf8());

    // A configured database is tried: one that opens is a success, one that
    // is missing still fails, after the page was saved.
    const QString database = dir.filePath(QStringLiteral("report.mdb"));
    delete db::Connection::createSqliteFile(database);
    CallByName(control.get(), QStringLiteral("DBPath"), CallType::Let, {database});
    QCOMPARE(insertSaving(outside).number(), 0);
    CallByName(control.get(), QStringLiteral("DBPath"), CallType::Let,
               {dir.filePath(QStringLiteral("missing.mdb"))});
    QVERIFY(insertSaving(outside).number() != 0);
    QVERIFY2(script->texts().isEmpty(), qPrintable(script->texts().join(QLatin1Char('|'))));
}

QELM_TEST_MAIN(TestExternalDataProgId)
#include "tst_externaldataprogid.moc"
