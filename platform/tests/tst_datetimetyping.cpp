// Date and time boxes take a date or time typed whole, wherever the caret
// stood: real key and mouse events on a plain QDateEdit and QTimeEdit, as
// every window of the suite makes them.

#include "platform/datetimetyping.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include "testmain.h"

using namespace qelm;

namespace {

// Where the caret is put before typing.
enum class Caret { ClickDay, ClickDayHome, ClickYear, ClickYearEnd, TabIn };

QLineEdit *editOf(QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>();
}

// A click on the character at index of the box's text.
void clickAt(QAbstractSpinBox *box, int index, bool twice = false)
{
    QLineEdit *edit = editOf(box);
    const int x = 4 + edit->fontMetrics().horizontalAdvance(edit->text().left(index));
    const QPoint at(x, edit->height() / 2);
    if (twice)
        QTest::mouseDClick(edit, Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
}

} // namespace

class TstDateTimeTyping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Made with the application: no window asks for it.
        QVERIFY(qApp->findChild<DateTimeTyping *>());
        DateTimeTyping::install();
        QCOMPARE(qApp->findChildren<DateTimeTyping *>().size(), 1);
        m_window.setLayout(new QVBoxLayout);
        m_date = new QDateEdit(&m_window);
        m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        m_time = new QTimeEdit(&m_window);
        m_time->setDisplayFormat(QStringLiteral("HH:mm"));
        for (QWidget *w : {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_time)}) {
            w->setMinimumWidth(160);
            m_window.layout()->addWidget(w);
        }
        m_window.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    void dateTypedWhole_data()
    {
        QTest::addColumn<Caret>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        const QDate whole(2026, 10, 20);
        QTest::newRow("day clicked, Home") << Caret::ClickDayHome << "20/10/2026" << whole;
        QTest::newRow("day clicked") << Caret::ClickDay << "20/10/2026" << whole;
        QTest::newRow("year clicked") << Caret::ClickYear << "20/10/2026" << whole;
        QTest::newRow("year clicked, End") << Caret::ClickYearEnd << "20/10/2026" << whole;
        QTest::newRow("tabbed in") << Caret::TabIn << "20/10/2026" << whole;
        QTest::newRow("digits only") << Caret::ClickDayHome << "20102026" << whole;
        QTest::newRow("short day and month") << Caret::ClickYear << "5/3/2027" << QDate(2027, 3, 5);
        QTest::newRow("short month") << Caret::ClickDay << "31/1/2027" << QDate(2027, 1, 31);
    }
    void dateTypedWhole()
    {
        QFETCH(Caret, caret);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        m_date->setDate(QDate(2026, 10, 16));
        switch (caret) {
        case Caret::ClickDay:
        case Caret::ClickDayHome:
            clickAt(m_date, 1);
            QVERIFY(editOf(m_date)->cursorPosition() <= 2);
            break;
        case Caret::ClickYear:
        case Caret::ClickYearEnd:
            clickAt(m_date, 8);
            QVERIFY(editOf(m_date)->cursorPosition() >= 6);
            break;
        case Caret::TabIn:
            // As the Tab key from another box gives it.
            m_date->setFocus(Qt::TabFocusReason);
            break;
        }
        QCOMPARE(QApplication::focusWidget(), m_date);
        if (caret == Caret::ClickDayHome)
            QTest::keyClick(m_date, Qt::Key_Home);
        if (caret == Caret::ClickYearEnd)
            QTest::keyClick(m_date, Qt::Key_End);
        QTest::keyClicks(m_date, typed);
        QTest::keyClick(m_date, Qt::Key_Tab);
        QCOMPARE(m_date->date(), expected);
    }

    // A section the user chose by selecting it is typed over alone.
    void chosenSectionIsTypedOver()
    {
        m_date->setDate(QDate(2026, 10, 16));
        clickAt(m_date, 8, true);
        QCOMPARE(editOf(m_date)->selectedText(), QStringLiteral("2026"));
        QTest::keyClicks(m_date, QStringLiteral("2027"));
        QTest::keyClick(m_date, Qt::Key_Tab);
        QCOMPARE(m_date->date(), QDate(2027, 10, 16));
    }

    void timeTypedWhole()
    {
        for (const int at : {0, 4}) {
            m_time->setTime(QTime(9, 0));
            clickAt(m_time, at);
            QTest::keyClicks(m_time, QStringLiteral("17:45"));
            QTest::keyClick(m_time, Qt::Key_Tab);
            QCOMPARE(m_time->time(), QTime(17, 45));
        }
    }

private:
    QWidget m_window;
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
};

QELM_TEST_MAIN(TstDateTimeTyping)
#include "tst_datetimetyping.moc"
