#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace qelm {

class VbError;

// Writes lines to the running program's log and keeps the pending error, so
// a line written after a failure carries its number and description.
class MessageLog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int LastErrorNumber READ lastErrorNumber)
    Q_PROPERTY(QString LastErrorText READ lastErrorText)

public:
    explicit MessageLog(QObject *parent = nullptr);

    // Appends one stamped line and answers the text for display: the message,
    // followed by " (<number> - <description>)" when an error is pending.
    // Without a message (or with an empty one) the text describes the
    // pending error as "<number> - <description>"; with neither, nothing is
    // written and "" is answered. Writing the pending error clears it, so it
    // is never attached to a later, unrelated line. option, when given, is a
    // category written in brackets before the text ("[Warning] ...").
    Q_INVOKABLE QString WriteMessage(const QString &message = QString(),
                                     const QVariant &option = QVariant());

    // Records the error that the next line describes; number 0 clears it.
    Q_INVOKABLE void SetError(int number, const QString &text);
    Q_INVOKABLE void ClearError();
    void setError(const VbError &error);

    int lastErrorNumber() const { return m_errorNumber; }
    QString lastErrorText() const { return m_errorText; }

private:
    int m_errorNumber = 0;
    QString m_errorText;
};

} // namespace qelm
