/*
 * Checks how the options window and the start wizard exchange values with the control and with the
 * shared quilletState(). A control is handed to frmOptions as OptionsTarget, the window shows its
 * page in millimetres, and OK turns the boxes back into twips or refuses with one message. Tests
 * either call the window's handlers directly or let the control open the window, in which case a
 * ScopedRunner plays the user. Messages and file dialogs are answered and recorded by a
 * ScopedMessageScript, so one must be in scope before anything that may speak.
 */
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
#include "platform/numberbox.h"
#include "numberboxcheck.h"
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
    // Qt Test runs this before each test function and each data row. Assigning a fresh
    // QuilletState drops whatever an earlier test left, such as a connection string, but files
    // under m_app stay, as that folder lives as long as the test object.
    void init()
    {
        quilletState() = QuilletState{};
        quilletState().appPath = m_app.path();
    }

    // The control counts in twips, 56.7 to the millimetre: 11907 / 56.7 is 210, and 16840 / 56.7
    // is 297.002, shown as 297. On the way back 297 x 56.7 is 16839.9, which has to round up to
    // 16840; cutting off the fraction would shrink the page by a twip on each OK.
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

    // Typed as a person types (or pasted) into the real window, then OK:
    // the number meant in the locale goes to the control, or the box's
    // refusal is said, the control keeps its page and the box its text.
    void typedBoxes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // For the grid rows this column holds whole millimetres, not twips: the grid is stored as
        // typed, so 5 stays 5.
        QTest::addColumn<int>("twips"); // -1: refused
        const auto row = [](const char *name, const char *locale, const char *box,
                            const QString &typed, int twips) {
            QTest::newRow(name) << QString::fromLatin1(locale) << QString::fromLatin1(box) << typed
                                << twips;
        };
        // 37.5 mm x 56.7 = 2126.25 twips; 148.5 mm = 8419.95; 210 mm = 11907.
        row("gb height", "en_GB", "txtPageHeight", QStringLiteral("37.5"), 2126);
        row("gb other separator", "en_GB", "txtPageHeight", QStringLiteral("37,5"), -1);
        // The comma is the British group separator, but two digits after it make no group. The
        // text must be refused and not read as 297 with the comma dropped.
        row("gb group out of place", "en_GB", "txtPageHeight", QStringLiteral("2,97"), -1);
        row("gb exponent", "en_GB", "txtPageHeight", QStringLiteral("1e3"), -1);
        row("gb trailing letter", "en_GB", "txtPageHeight", QStringLiteral("297x"), -1);
        row("gb letters", "en_GB", "txtPageHeight", QStringLiteral("two"), -1);
        // One decimal place is the limit, so 297.55 is refused and not rounded to a nearby size.
        row("gb too many places", "en_GB", "txtPageHeight", QStringLiteral("297.55"), -1);
        // 578 x 56.7 is 32772.6 twips, above 32767, the largest 16-bit number. The last height
        // accepted is 577.9 mm, which comes to 32766.93.
        row("gb past the page", "en_GB", "txtPageHeight", QStringLiteral("578"), -1);
        row("gb negative width", "en_GB", "txtPageWidth", QStringLiteral("-10"), -1);
        row("gb empty width", "en_GB", "txtPageWidth", QString(), -1);
        row("gb width", "en_GB", "txtPageWidth", QStringLiteral("210"), 11907);
        row("gb grid", "en_GB", "txtGridSize", QStringLiteral("5"), 5);
        // Zero is a valid grid, the lower end of its range, and must not be taken for an empty or
        // failed entry.
        row("gb grid off", "en_GB", "txtGridSize", QStringLiteral("0"), 0);
        row("gb grid fraction", "en_GB", "txtGridSize", QStringLiteral("2.5"), -1);
        row("gb grid too large", "en_GB", "txtGridSize", QStringLiteral("58"), -1);
        row("gb grid sign", "en_GB", "txtGridSize", QStringLiteral("-2"), -1);
        row("de height", "de_DE", "txtPageHeight", QStringLiteral("37,5"), 2126);
        // The mirror of the British case: in German the point separates groups, so 37.5 is a
        // misplaced group and not thirty-seven and a half.
        row("de other separator", "de_DE", "txtPageHeight", QStringLiteral("37.5"), -1);
        // 148.5 x 56.7 is 8419.95, so this row fails if the conversion truncates to 8419 where it
        // should round to 8420.
        row("de width", "de_DE", "txtPageWidth", QStringLiteral("148,5"), 8420);
        row("de exponent", "de_DE", "txtPageWidth", QStringLiteral("1e2"), -1);
        row("de grid fraction", "de_DE", "txtGridSize", QStringLiteral("3,5"), -1);
        row("de grid", "de_DE", "txtGridSize", QStringLiteral("10"), 10);
    }

    // Each row runs twice, typed and then pasted, because a paste reaches the box as one piece
    // while typing passes through every half-finished text. Control and window are made anew for
    // each pass, so the second starts from the default page again.
    void typedBoxes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, twips);
        // Set before the window is made and held for both passes, so that showing, typing and
        // reading all use the same separators.
        test::ScopedLocale numbers{QLocale(locale)};
        for (const bool paste : {false, true}) {
            QuilletOCX control;
            frmOptions window;
            window.OptionsTarget = &control;
            window.show();
            auto *edit = window.findChild<QLineEdit *>(box);
            QVERIFY(edit);
            test::typeOrPaste(edit, typed, paste);
            // The box lets even a wrong text stand while it is being entered; the refusal belongs
            // to OK.
            QCOMPARE(edit->text(), typed);
            // Made only after the typing, so the counts below cover what the click on OK says and
            // nothing earlier.
            ScopedMessageScript script;
            QTest::mouseClick(window.cmdOK, Qt::LeftButton);
            if (twips < 0) {
                QCOMPARE(script->shown().size(), 1);
                const QString said = script->lastText();
                // The message opens with the name the box's own gate carries, for example "Grid
                // Size takes", so the expected start follows from the box under test.
                QVERIFY2(said.startsWith(NumberBox::gate(edit)->box() + QStringLiteral(" takes")),
                         qPrintable(said));
                QVERIFY(window.isVisible());
                QCOMPARE(edit->text(), typed);
                // All three values are compared whichever box was refused: one bad box must keep
                // the others from being stored as well.
                QCOMPARE(control.Pageheight(), 16840);
                QCOMPARE(control.PageWidth(), 11907);
                QCOMPARE(control.GridSize(), qint16(2));
                continue;
            }
            QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
            QCOMPARE(window.result(), int(QDialog::Accepted));
            // The column holds a single expected number, so the getter is picked by the box's
            // name; anything that is neither grid nor width is the height.
            const int stored = box == QLatin1String("txtGridSize") ? control.GridSize()
                               : box == QLatin1String("txtPageWidth") ? control.PageWidth()
                                                                      : control.Pageheight();
            QCOMPARE(stored, twips);
        }
    }

    // Two boxes are wrong at once, the grid with "x" and the height empty. OK stops at the first
    // refusal, so the grid is named alone; once it is mended, the second OK gets as far as the
    // height.
    void refusalsComeInTheWindowsOrder()
    {
        QuilletOCX control;
        frmOptions window;
        window.OptionsTarget = &control;
        window.Form_Activate();
        window.txtGridSize->setText(QStringLiteral("x"));
        window.txtPageHeight->setText(QString());
        ScopedMessageScript script;
        QVERIFY(!window.cmdOK_Click());
        QCOMPARE(script->texts(),
                 QStringList{QStringLiteral("Grid Size takes a whole number of millimetres from 0 "
                                            "to 57, not 'x'.")});
        QCOMPARE(script->shown().first().style, int(vbExclamation));
        window.txtGridSize->setText(QStringLiteral("2"));
        QVERIFY(!window.cmdOK_Click());
        QVERIFY(script->lastText().startsWith(QStringLiteral("Page Height takes a number of "
                                                             "millimetres from 1 to 577.9 with at "
                                                             "most 1 decimal place")));
    }

    void storedValuesNotRetypedAreKept()
    {
        // A grid of -1 (off) no person may type, and a page of 16839.9 twips
        // shown as 297: OK with nothing typed keeps the grid, and the page
        // is the 297 mm shown.
        QuilletOCX control;
        // Typed, a minus sign is refused, as the row with -2 shows. Here the text is still the one
        // the window put there, so OK lets it through and the control keeps its -1.
        control.setGridSize(-1);
        control.setPageheight(16840);
        frmOptions window;
        window.OptionsTarget = &control;
        window.Form_Activate();
        QCOMPARE(window.txtGridSize->text(), QStringLiteral("-1"));
        ScopedMessageScript script;
        QVERIFY(window.cmdOK_Click());
        QCOMPARE(control.GridSize(), qint16(-1));
        QCOMPARE(control.Pageheight(), 16840);
    }

    void pageSizesOutOfRangeInTheSettingsKeepTheDefault()
    {
        // Read, not typed: nothing to answer, the default page and a log line.
        const QString log = programLogPath();
        // An old log could already hold the lines looked for below, so it is removed before the
        // control is made.
        QFile::remove(log);
        // The two values fail differently: 99999999 fits a 32-bit integer but is no page size,
        // while 99999999999 is beyond 2147483647 and does not even fit one.
        for (const auto &[key, value] : QList<std::pair<QString, QString>>{
                 {QStringLiteral("PageHeight"), QStringLiteral("99999999")},
                 {QStringLiteral("PageWidth"), QStringLiteral("99999999999")}}) {
            SaveSetting(QStringLiteral("Report Designer"), QStringLiteral("Options"), key, value);
        }
        ScopedMessageScript script;
        // Made by its registered name and read through late-bound calls, as a host program would
        // do it. The settings have to be in place before this line.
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
        // init() resets only quilletState(), so these two settings are taken out by hand, or they
        // would still be there for later controls.
        DeleteSetting(QStringLiteral("Report Designer"), QStringLiteral("Options"),
                      QStringLiteral("PageHeight"));
        DeleteSetting(QStringLiteral("Report Designer"), QStringLiteral("Options"),
                      QStringLiteral("PageWidth"));
    }

    void cancelAndBrowseStoreNothing()
    {
        QuilletOCX control;
        control.setDBPath(QStringLiteral("/old.mdb"));
        // The one scripted answer is the path that the file dialog behind Browse returns.
        ScopedMessageScript script({QStringLiteral("/data/new.mdb")});
        // The runner is called in place of the modal loop and receives the window ShowOptions()
        // made, so everything up to the click on Cancel happens inside that call. Both a browsed
        // path and a typed height are pending by then, and neither may reach the control.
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
        // The file dialog is recorded like a message, its kind telling it apart and its text
        // holding the filter.
        QCOMPARE(script->shown().first().kind, QStringLiteral("OpenFile"));
        QVERIFY(script->shown().first().text.startsWith(
            QStringLiteral("Microsoft Access Database (*.mdb)")));
    }

    void wizardChoices()
    {
        QuilletOCX control;
        QSignalSpy shown(&control, &QuilletOCX::ShowMe);
        {
            // Each runner sits in a block of its own, so the first has gone before the second
            // takes over for the next ShowWizard().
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
        // Choosing the designer makes the control emit ShowMe once. The count is compared again
        // after the wizard was merely closed and must still be 1.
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
        // The handler is called directly, so the test need not wait for the one-second interval.
        // With no connection file yet the tick changes nothing.
        wizard.Timer1_Timer();
        QVERIFY(quilletState().dataCnnString.isEmpty());
        test::writeBytes(quilletState().workingConnectionFile(),
                         "Provider=SQLite;Data Source=a.mdb");
        wizard.Timer1_Timer();
        QCOMPARE(quilletState().dataCnnString, QStringLiteral("Provider=SQLite;Data Source=a.mdb"));
        test::writeBytes(quilletState().workingConnectionFile(),
                         "Provider=SQLite;Data Source=b.mdb");
        // The file now names b.mdb, but a connection string is already held, so this tick leaves
        // a.mdb in place.
        wizard.Timer1_Timer();
        QCOMPARE(quilletState().dataCnnString, QStringLiteral("Provider=SQLite;Data Source=a.mdb"));
        // The folder is shared by all tests of the class, and a file left here would be picked up
        // by the next wizard's timer.
        QFile::remove(quilletState().workingConnectionFile());
    }

private:
    QTemporaryDir m_app;
};

QELM_TEST_MAIN(TestOptions)
#include "tst_options.moc"
