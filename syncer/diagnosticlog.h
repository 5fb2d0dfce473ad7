#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace qelm::fennix {

// The text behind the diagnostics window: lines "<text> - <date and time>"
// joined by CR LF, saved when the server closes to
// <application folder>/SyncServerLogs/<ddMMyyyyhhmm>.log.
class DiagnosticLog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void WriteLine(const QString &text);
    QString text() const { return m_text; }
    // Writes the whole text, replacing a log of the same minute; answers the
    // path. Raises VbError when the file cannot be written.
    QString SaveLog() const;
    static QString logFileName(const QDateTime &when);
    static QString logFolder();

signals:
    void lineWritten(const QString &line);

private:
    QString m_text;
};

} // namespace qelm::fennix
