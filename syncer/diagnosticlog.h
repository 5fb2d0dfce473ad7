#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qelm::fennix {

// The text behind the diagnostics window: lines "<text> - <date and time>"
// joined by CR LF, saved when the server closes to
// <application folder>/SyncServerLogs/<ddMMyyyyhhmm>.log. It keeps the
// newest maxLines lines, so a server left in diagnostic mode for weeks, or
// through a flood, does not grow without end; the text then begins with a
// line saying how many earlier ones were left out.
class DiagnosticLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxLines = 5000;

    using QObject::QObject;

    void WriteLine(const QString &text);
    QString text() const;
    qint64 leftOut() const { return m_leftOut; }
    // Writes the whole text, replacing a log of the same minute; answers the
    // path. Raises VbError when the file cannot be written.
    QString SaveLog() const;
    static QString logFileName(const QDateTime &when);
    static QString logFolder();

signals:
    void lineWritten(const QString &line);

private:
    QStringList m_lines;
    qint64 m_leftOut = 0;
};

} // namespace qelm::fennix
