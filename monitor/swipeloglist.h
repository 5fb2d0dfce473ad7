#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QListWidget;

namespace qelm::glimmet {

// The window's swipe log and what goes with it to the program's log
// (Logs/<program>.log), kept so that neither holds up a card reader on the
// window's thread:
// - a line is shown, kept and saved with what a terminal or the list
//   itself would act on spelled out (shownLines: escapes, U+202E), so a
//   card reader's bytes neither recolour a terminal nor turn a row round;
//   the program's log spells them out as it writes;
// - the list keeps the newest `capacity` lines; a line it drops was written
//   to the program's log before it goes (a line meant for the window only is
//   written then), so nothing shown is lost;
// - lines are gathered and put in the list once an event-loop turn, all
//   rows one height (the list never measures every line again);
// - lines for the program's log are written in order once a turn, at most
//   chunkLines of them a turn, so a catch-up naming 100,000 files costs
//   the readers no long wait.
// turnEnded is emitted after each turn's lines are out: the window puts
// what it gathers per turn (its count of waiting swipes, a balloon) then.
class SwipeLogList : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultCapacity = 2000;
    static constexpr int chunkLines = 2000;

    explicit SwipeLogList(QListWidget *view, int capacity = defaultCapacity);
    // Writes what is still gathered for the program's log.
    ~SwipeLogList() override;

    // A line for the window only; written to the program's log when the
    // list drops it.
    void show(const QString &line);
    // A line for the window whose words (logged, which may say more) go to
    // the program's log as well.
    void showAndLog(const QString &line, const QString &logged);
    // Words for the program's log only.
    void log(const QString &logged);
    // `count` lines for the program's log only, made as they are written
    // (lineAt(0) to lineAt(count - 1)), so a long list is neither copied nor
    // written at once.
    void logEach(qsizetype count, std::function<QString(qsizetype)> lineAt);
    // Asks for a turn's end (turnEnded) without a line.
    void touch();

    // Puts every gathered line out now (the window's, and all those for the
    // program's log), as a turn's end would.
    void flush();
    // The list's lines, oldest first, after flush.
    QStringList lines();
    // Lines the list holds or is about to show.
    qsizetype count() const;

signals:
    void turnEnded();

private:
    struct Shown
    {
        QString line;
        qint64 logged = -1; // its place in the program log's queue; -1: window only
    };
    struct ForLog
    {
        QString text;                             // one entry, or
        std::function<QString(qsizetype)> lineAt; // `count` made ones
        qsizetype count = 1;
        qsizetype next = 0;
    };
    void endTurn(bool whole);
    void schedule();
    void showGathered();
    // Writes the queued words up to their place `upTo` (at least), or
    // `budget` lines when that is more.
    void writeLog(qint64 upTo, qsizetype budget);

    QListWidget *m_view;
    int m_capacity;
    QTimer m_turn;
    QList<qint64> m_rows; // the list's rows' Shown::logged, oldest first
    QList<Shown> m_gathered;
    QList<ForLog> m_forLog;
    qint64 m_queued = 0;  // lines ever queued for the program's log
    qint64 m_written = 0; // of those, written
    int m_rowHeight = 0;  // the rows' one height, and the room around a text
    int m_textRoom = 0;
    int m_widest = 0;
};

} // namespace qelm::glimmet
