#include "control/quilletocx.h"
#include "options/designermodal.h"
#include "options/frmoptions.h"
#include "options/frmwizard.h"
#include "options/pageoptions.h"
#include "render/quilletstate.h"

#include "platform/core/componentregistry.h"
#include "platform/core/latebound.h"
#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"
#include "scopedrunner.h"

using namespace qelm;
using namespace qelm::quillet;

namespace {

// Runs the designer's modal windows through a test's hands for a scope.

} // namespace

class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        quilletState() = QuilletState{};
        quilletState().appPath = m_app.path();
    }

    void defaultPageShowsMillimetresAndOkWritesTwips()
    {
        QuilletOCX control;
        frmOptions window;
        window.OptionsTarget = &control;
        window.Form_Activate();
        QCOMPARE(window.txtPageWidth->text(), QStringLiteral("210"));
        QCOMPARE(window.txtPageHeight->text(), QStringLiteral("297"));
        QCOMPARE(window.txtGridSize->text(), QStringLiteral("2"));
        QVERIFY(window.cmdOK_Click());
        QCOMPARE(control.PageWidth(), 11907);
        QCOMPARE(control.Pageheight(), 16840);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void refusedEntriesInOrder_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("message");
        QTest::newRow("no grid") << ""
                                 << "297"
                                 << "210"
                                 << "Please enter the grid size";
        QTest::newRow("grid text") << "two"
                                   << "297"
                                   << "210"
                                   << "Please enter the grid size";
        QTest::newRow("no height before bad width") << "2"
                                                    << ""
                                                    << "x"
                                                    << "Please enter the page height";
        QTest::newRow("no width") << "2"
                                  << "297"
                                  << " "
                                  << "Please enter the page width";
        // Sides a 16-bit twips page cannot have.
        QTest::newRow("height of 100000 mm")
            << "2"
            << "100000"
            << "210"
            << "The page height must be between 1 and 577 millimetres";
        QTest::newRow("width past 577 mm")
            << "2"
            << "297"
            << "578"
            << "The page width must be between 1 and 577 millimetres";
        QTest::newRow("no height at all")
            << "2"
            << "0"
            << "210"
            << "The page height must be between 1 and 577 millimetres";
        QTest::newRow("negative width") << "2"
                                        << "297"
                                        << "-10"
                                        << "The page width must be between 1 and 577 millimetres";
    }

    void refusedEntriesInOrder()
    {
        QFETCH(QString, grid);
        QFETCH(QString, height);
        QFETCH(QString, width);
        QFETCH(QString, message);
        QuilletOCX control;
        frmOptions window;
        window.OptionsTarget = &control;
        window.txtGridSize->setText(grid);
        window.txtPageHeight->setText(height);
        window.txtPageWidth->setText(width);
        ScopedMessageScript script;
        QVERIFY(!window.cmdOK_Click());
        QCOMPARE(script->texts(), QStringList{message});
        QCOMPARE(script->shown().first().style, int(vbExclamation));
        QCOMPARE(control.Pageheight(), 16840);
        QCOMPARE(control.GridSize(), qint16(2));
    }

    void pageSizesOutOfRangeInTheSettingsKeepTheDefault()
    {
        // Read, not typed: nothing to answer, the default page and a log line.
        const QString log = programLogPath();
        QFile::remove(log);
        for (const auto &[key, value] : QList<std::pair<QString, QString>>{
                 {QStringLiteral("PageHeight"), QStringLiteral("99999999")},
                 {QStringLiteral("PageWidth"), QStringLiteral("99999999999")}}) {
            SaveSetting(QStringLiteral("Report Designer"), QStringLiteral("Options"), key, value);
        }
        ScopedMessageScript script;
        std::unique_ptr<QObject> made(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
        QVERIFY(made);
        QCOMPARE(CallByName(made.get(), QStringLiteral("PageWidth"), CallType::Get).toInt(), 11907);
        QCOMPARE(CallByName(made.get(), QStringLiteral("Pageheight"), CallType::Get).toInt(),
                 16840);
        QCOMPARE(script->shown().size(), 0);
        const QString logged = QString::fromUtf8(test::fileBytes(log));
        QVERIFY2(logged.contains(
                     QStringLiteral("PageHeight=99999999 in the settings is not a page size")),
                 qPrintable(logged));
        QVERIFY(logged.contains(QStringLiteral("PageWidth=99999999999")));
        DeleteSetting(QStringLiteral("Report Designer"), QStringLiteral("Options"),
                      QStringLiteral("PageHeight"));
        DeleteSetting(QStringLiteral("Report Designer"), QStringLiteral("Options"),
                      QStringLiteral("PageWidth"));
    }

    void gridZeroAndOutOfRangeValues()
    {
        QuilletOCX control;
        frmOptions window;
        window.OptionsTarget = &control;
        window.Form_Activate();
        window.txtGridSize->setText(QStringLiteral("0"));
        window.txtPageHeight->setText(QStringLiteral("100"));
        QVERIFY(window.cmdOK_Click());
        QCOMPARE(control.GridSize(), qint16(0));
        QCOMPARE(control.Pageheight(), 5670);

        // Out of range: said through the trap, nothing written, window kept.
        frmOptions again;
        again.OptionsTarget = &control;
        again.Form_Activate();
        again.txtPageHeight->setText(QStringLiteral("200"));
        again.txtGridSize->setText(QStringLiteral("40000"));
        ScopedMessageScript script;
        again.cmdOK->click();
        QVERIFY(script->lastText().contains(QStringLiteral("Overflow")));
        QCOMPARE(control.Pageheight(), 5670);
        QCOMPARE(control.GridSize(), qint16(0));
        QVERIFY(again.result() != QDialog::Accepted);
    }

    void cancelAndBrowseStoreNothing()
    {
        QuilletOCX control;
        control.setDBPath(QStringLiteral("/old.mdb"));
        ScopedMessageScript script({QStringLiteral("/data/new.mdb")});
        ScopedRunner runner([](QWidget *w) {
            auto *window = qobject_cast<frmOptions *>(w);
            QVERIFY(window);
            window->Form_Activate();
            QCOMPARE(window->txtDBPath->text(), QStringLiteral("/old.mdb"));
            window->cmdBrowse->click();
            QCOMPARE(window->txtDBPath->text(), QStringLiteral("/data/new.mdb"));
            window->txtPageHeight->setText(QStringLiteral("10"));
            window->cmdCancel->click();
        });
        control.ShowOptions();
        QCOMPARE(control.Pageheight(), 16840);
        QCOMPARE(control.DBPath(), QStringLiteral("/old.mdb"));
        QCOMPARE(script->shown().first().kind, QStringLiteral("OpenFile"));
        QVERIFY(script->shown().first().text.startsWith(
            QStringLiteral("Microsoft Access Database (*.mdb)")));
    }

    void wizardChoices()
    {
        QuilletOCX control;
        QSignalSpy shown(&control, &QuilletOCX::ShowMe);
        {
            ScopedRunner runner([](QWidget *w) {
                auto *wizard = qobject_cast<frmWizard *>(w);
                QVERIFY(wizard);
                QCOMPARE(wizard->windowTitle(), QStringLiteral("Form1"));
                QVERIFY(wizard->Timer1->isActive());
                QCOMPARE(wizard->Timer1->interval(), 1000);
                wizard->cmdReportDesigner->click();
                QVERIFY(wizard->ReportDesignerChosen && !wizard->SQLEditorChosen);
            });
            control.ShowWizard();
        }
        QCOMPARE(shown.count(), 1);
        QVERIFY(QFileInfo(quilletState().workingFolder()).isDir());
        {
            // Closed by its close box: nothing happens.
            ScopedRunner runner([](QWidget *) {});
            ScopedMessageScript script;
            control.ShowWizard();
            QCOMPARE(script->shown().size(), 0);
        }
        QCOMPARE(shown.count(), 1);
    }

    void wizardTimerTakesTheWorkingConnectionOnce()
    {
        frmWizard wizard;
        wizard.Timer1_Timer();
        QVERIFY(quilletState().dataCnnString.isEmpty());
        test::writeBytes(quilletState().workingConnectionFile(),
                         "Provider=SQLite;Data Source=a.mdb");
        wizard.Timer1_Timer();
        QCOMPARE(quilletState().dataCnnString, QStringLiteral("Provider=SQLite;Data Source=a.mdb"));
        test::writeBytes(quilletState().workingConnectionFile(),
                         "Provider=SQLite;Data Source=b.mdb");
        wizard.Timer1_Timer();
        QCOMPARE(quilletState().dataCnnString, QStringLiteral("Provider=SQLite;Data Source=a.mdb"));
        QFile::remove(quilletState().workingConnectionFile());
    }

private:
    QTemporaryDir m_app;
};

QELM_TEST_MAIN(TestOptions)
#include "tst_options.moc"
