#pragma once

// The tracker's views a journey reads, reached through the window's tree as
// a user reaches them: a grid asked for on the View Roster panel, a time
// sheet and a staff detail report printed to a PDF, and a month of the
// payroll window.

#include "journey.h"
#include "trackerstart.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QMap>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace qelm::journeys {

// A money text as digits: "£2,000.00" gives "2000.00", "-£100.00" "-100.00".
inline QString plainMoney(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            out += c;
    return out;
}

// A grid row: the seven day cells ("-" for an empty day, shown as a run of
// hyphens) and the total.
struct GridRow
{
    QString name;
    QStringList days;
    QString total;
};

// The member's row of the grid shown against the row worked out by hand.
inline void checkGridRow(QAbstractItemModel *model, const GridRow &row)
{
    int r = 1;
    while (r < model->rowCount() && model->index(r, 1).data().toString() != row.name)
        ++r;
    QVERIFY2(r < model->rowCount(), qPrintable(row.name));
    for (int d = 0; d < 7; ++d) {
        const QString cell = model->index(r, 2 + d).data().toString();
        const bool ok = row.days.at(d) == QStringLiteral("-")
                            ? QRegularExpression(QStringLiteral("^-+$")).match(cell).hasMatch()
                            : cell == row.days.at(d);
        QVERIFY2(ok, qPrintable(row.name + QStringLiteral(" day ") + QString::number(d)
                                + QStringLiteral(": ") + cell + QStringLiteral(" for ")
                                + row.days.at(d)));
    }
    QCOMPARE(model->index(r, model->columnCount() - 1).data().toString(), row.total);
}

// Asks for a grid of the company through the request panel (all users); the
// grid's model, null when none came.
inline QAbstractItemModel *requestGrid(TrackerJourney &tracker, const QString &company,
                                       const QString &method, const QDate &start)
{
    (*tracker.script)->clear();
    if (!clickPath(tracker.tree, {QStringLiteral("Companies"), company, QStringLiteral("View"),
                                  QStringLiteral("Roster")}))
        return nullptr;
    auto *panel = tracker.form->findChild<QWidget *>(QStringLiteral("fraViewRoster"));
    auto *roster = tracker.form->findChild<QWidget *>(QStringLiteral("fraRoster"));
    // The node shows the request, or the company's own grid again; then a
    // new one is asked for from the grid's menu.
    if (!QTest::qWaitFor([&] { return panel->isVisible() || roster->isVisible(); }, 10000))
        return nullptr;
    // The tree's queued commands run before the panel is filled in.
    QCoreApplication::processEvents();
    if (!panel->isVisible())
        tracker.form->findChild<QAction *>(QStringLiteral("mnuRosterCreate"))->trigger();
    if (!QTest::qWaitFor([panel] { return panel->isVisible(); }, 10000))
        return nullptr;
    QCoreApplication::processEvents();
    auto *methods = panel->findChild<QComboBox *>(QStringLiteral("cmbMethod"));
    methods->setCurrentIndex(methods->findText(method));
    panel->findChild<QDateEdit *>(QStringLiteral("ViewStartDate"))->setDate(start);
    button(panel, QStringLiteral("View"))->click();
    auto *grid = tracker.form->findChild<QTableView *>(QStringLiteral("grdRoster"));
    if (!QTest::qWaitFor([grid] { return grid->isVisible() && grid->model()->rowCount() > 1; },
                         30000))
        return nullptr;
    return grid->model();
}

// The text of the PDF the click printed, its blanks made single and its
// ligatures ("ﬀ") the letters they join; else what went wrong.
inline QString printedText(TrackerJourney &tracker, const QStringList &before,
                           QAbstractButton *click)
{
    click->click();
    if (!QTest::qWaitFor([&] { return pdfFiles(tracker.printed).size() > before.size(); }, 30000))
        return QStringLiteral("nothing printed; messages: ")
               + (*tracker.script)->texts().join(u'|');
    return pdfText(pdfFiles(tracker.printed).last())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

// Prints a member's time sheet of those days; the PDF's text.
inline QString printTimeSheet(TrackerJourney &tracker, const QString &company,
                              const QString &name, const QDate &from, const QDate &to)
{
    const QStringList before = pdfFiles(tracker.printed);
    (*tracker.script)->clear();
    if (!clickPath(tracker.tree, {QStringLiteral("Companies"), company,
                                  QStringLiteral("Reports"), QStringLiteral("Create Time Sheets")}))
        return QStringLiteral("no Create Time Sheets node");
    auto *panel = tracker.form->findChild<QWidget *>(QStringLiteral("fraTimeSheets"));
    if (!QTest::qWaitFor([panel] { return panel && panel->isVisible(); }, 10000))
        return QStringLiteral("no time sheet panel");
    QCoreApplication::processEvents();
    panel->findChild<QDateEdit *>(QStringLiteral("TSStartDate"))->setDate(from);
    panel->findChild<QDateEdit *>(QStringLiteral("TSEndDate"))->setDate(to);
    auto *users = panel->findChild<QComboBox *>(QStringLiteral("cmbTSUsers"));
    users->setCurrentIndex(users->findText(name));
    return printedText(tracker, before, button(panel, QStringLiteral("Create")));
}

// Prints a member's staff detail report; the PDF's text.
inline QString printUserDetails(TrackerJourney &tracker, const QString &company,
                                const QString &name)
{
    const QStringList before = pdfFiles(tracker.printed);
    (*tracker.script)->clear();
    if (!clickPath(tracker.tree, {QStringLiteral("Companies"), company, QStringLiteral("Reports"),
                                  QStringLiteral("Print User Detail Report")}))
        return QStringLiteral("no Print User Detail Report node");
    auto *panel = tracker.form->findChild<QWidget *>(QStringLiteral("fraDP"));
    if (!QTest::qWaitFor([panel] { return panel && panel->isVisible(); }, 10000))
        return QStringLiteral("no user details panel");
    QCoreApplication::processEvents();
    auto *users = panel->findChild<QComboBox *>(QStringLiteral("cmbDPUsers"));
    users->setCurrentIndex(users->findText(name));
    return printedText(tracker, before, button(panel, QStringLiteral("Print")));
}

// The payroll window's month ("March", "2026") for the company: name ->
// basic, overtime, sick, gross. When picture is given, the window shown is
// saved there as a PNG.
inline QMap<QString, QStringList> monthPayroll(TrackerJourney &tracker, const QString &company,
                                               const QString &month, const QString &year,
                                               const QString &picture = {})
{
    QMap<QString, QStringList> shown;
    bool clicked = false;
    const bool opened = withModal(
        [&] {
            clicked = clickPath(tracker.tree, {QStringLiteral("Companies"), company,
                                               QStringLiteral("View"),
                                               QStringLiteral("Payroll Browser")});
        },
        [&](QWidget *window) {
            auto *months = window->findChild<QComboBox *>(QStringLiteral("cmbMonths"));
            auto *years = window->findChild<QComboBox *>(QStringLiteral("cmbYears"));
            QVERIFY(months && years);
            QVERIFY(months->findText(month) >= 0 && years->findText(year) >= 0);
            months->setCurrentIndex(months->findText(month));
            years->setCurrentIndex(years->findText(year));
            button(window, QStringLiteral("View"))->click();
            auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grdPayroll"));
            QVERIFY(grid);
            const auto cell = [grid](int r, int c) {
                return grid->item(r, c) ? grid->item(r, c)->text() : QString();
            };
            for (int r = 1; r < grid->rowCount(); ++r)
                shown.insert(cell(r, 1), {plainMoney(cell(r, 4)), plainMoney(cell(r, 8)),
                                          plainMoney(cell(r, 9)), plainMoney(cell(r, 12))});
            if (!picture.isEmpty()) {
                QDir().mkpath(Journey::outputFolder());
                QVERIFY(window->grab().save(Journey::outputFolder() + u'/' + picture));
            }
        });
    if (!clicked || !opened)
        return {{QStringLiteral("no payroll window"), {}}};
    return shown;
}

} // namespace qelm::journeys
