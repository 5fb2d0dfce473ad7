/*
 * Checks that the time editor keeps its picker, its clock face and TimeText in step, and that
 * Proceed tells a save from a plain close. TimeText carries the time both ways: the caller sets it
 * before showing the editor and reads the result from it afterwards.
 */
#include "monitor/frmtimeeditor.h"

#include "clockcontrol.h"

#include <QTimeEdit>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::glimmet;

class TestTimeEditor : public QObject
{
    Q_OBJECT

private slots:
    void pickerDrivesTheClock()
    {
        frmTimeEditor editor;
        editor.TimeText = QStringLiteral("12:30");
        editor.Proceed = true; // cleared on becoming active
        // TimeText must be set before this call, which loads it into the picker and the clock.
        editor.show();
        QCOMPARE(editor.picker()->time(), QTime(12, 30));
        QCOMPARE(editor.clock()->shownHour(), qint16(12));
        QCOMPARE(editor.clock()->shownMinute(), qint16(30));
        QVERIFY(!editor.Proceed);

        editor.picker()->setTime(QTime(23, 5));
        QCOMPARE(editor.clock()->shownHour(), qint16(23));
        QCOMPARE(editor.clock()->shownMinute(), qint16(5));
        QVERIFY(editor.TimeText.startsWith(QStringLiteral("23:05")));

        editor.picker()->setTime(QTime(7, 45));
        QCOMPARE(editor.clock()->shownHour(), qint16(7));
        QCOMPARE(editor.clock()->shownMinute(), qint16(45));
        QCOMPARE(editor.TimeText, QStringLiteral("07:45"));

        // Closing by the close box keeps Proceed False after changes.
        editor.close();
        QVERIFY(!editor.Proceed);
    }

    void saveEndsTheModalShow()
    {
        frmTimeEditor editor;
        editor.TimeText = QStringLiteral("08:15");
        // exec() blocks, so the edit and the save are queued to run inside its event loop; queued
        // after it, they would never run and the test would hang.
        QTimer::singleShot(0, &editor, [&editor] {
            editor.picker()->setTime(QTime(9, 0));
            editor.cmdSave_Click();
        });
        editor.exec();
        QVERIFY(editor.Proceed);
        QCOMPARE(editor.TimeText.left(5), QStringLiteral("09:00"));
        // Saving hides the editor but doesn't destroy it, so its results can still be read.
        QVERIFY(editor.isHidden());
    }
};

QELM_TEST_MAIN(TestTimeEditor)
#include "tst_timeeditor.moc"
