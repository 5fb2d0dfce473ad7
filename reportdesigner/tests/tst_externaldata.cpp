/*
 * Runs the real connection window through the control and checks what Save leaves behind. Each
 * round queues a timer that fills in and saves the modal window, then calls InsertExternalData,
 * which returns after the window has closed. The saved text is compared in the shared state and in
 * the working file, and the second round shows that the window opens with it.
 */
#include "control/quilletocx.h"
#include "render/quilletstate.h"

#include "reportdesigner/datawizard/frmextdata.h"

#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::quillet;

class TestExternalData : public QObject
{
    Q_OBJECT

private slots:
    // The control shows the connection page; Save writes the working
    // connection file and keeps its text for the next showing.
    void insertExternalDataSaves()
    {
        QTemporaryDir dir;
        ScopedMessageScript script;
        QuilletOCX control;
        control.setRdAppPath(dir.path());
        // After its window the control tries a connection to its database.
        const QString database = dir.filePath(QStringLiteral("report.mdb"));
        {
            QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), database);
            sqlite.setDatabaseName(database);
            QVERIFY(sqlite.open());
            QSqlQuery(sqlite).exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        }
        QSqlDatabase::removeDatabase(database);
        control.setDBPath(database);
        QuilletState &state = quilletState();
        // The state is global; clearing it makes the first window open with an empty box.
        state.dataCnnString.clear();

        QString shown;
        const auto saveWith = [&shown](const QString &text) {
            // Must be queued before InsertExternalData, which blocks in the modal window; its
            // event loop then fires the timer. The text is captured by value because the parameter
            // is gone by then.
            QTimer::singleShot(0, [&shown, text] {
                auto *window = qobject_cast<frmExtData *>(QApplication::activeModalWidget());
                QVERIFY(window);
                auto *box = window->findChild<QLineEdit *>(QStringLiteral("txtcnnString"));
                shown = box->text();
                box->setText(text);
                window->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
            });
        };
        saveWith(QStringLiteral("Provider=SQLite;Data Source=/x/a.mdb"));
        control.InsertExternalData();
        QVERIFY(shown.isEmpty());
        QCOMPARE(state.dataCnnString, QStringLiteral("Provider=SQLite;Data Source=/x/a.mdb"));
        QCOMPARE(test::fileBytes(state.workingConnectionFile()),
                 QByteArray("Provider=SQLite;Data Source=/x/a.mdb"));

        // Saves an empty text this time; what matters is the text the box held on opening.
        saveWith(QString());
        control.InsertExternalData();
        QCOMPARE(shown, QStringLiteral("Provider=SQLite;Data Source=/x/a.mdb"));
        QVERIFY(script->texts().isEmpty());
    }
};

QELM_TEST_MAIN(TestExternalData)
#include "tst_externaldata.moc"
