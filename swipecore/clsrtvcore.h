#pragma once

#include "swipetype.h"

#include "platform/core/connection.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace qelm {

class VbError;

// The swipe recorder (ProgID Qelm_RtvCore.clsRtvCore): the one road by which
// a card swipe reaches the staff database. NewSwipeRecorded finds the staff
// member by card identifier, finds or adds the member's tblRoster row of the
// day and stores the swipe in the slot after the highest filled one (50 a
// row), unless the day holds that swipe already; when asked it first
// appends the swipe to the process's sync file. Each swipe is committed at
// once (or with the caller's transaction). Files of many swipes are
// imported by SwipeFileImport, by the same rules.
//
// The connection and the sync file are the process's (modRtvCore): every
// recorder and every card reader control share them.
//
// Errors are reported through the message service ("Swipe Error", the number
// and the description), so an unattended host logs them; the result says
// whether the swipe is in the database.
class clsRtvCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qelm::db::Connection *curConnection READ curConnection WRITE setCurConnection)
    Q_PROPERTY(QString curCNNString READ curCNNString WRITE setCurCNNString)

public:
    Q_INVOKABLE explicit clsRtvCore(QObject *parent = nullptr);

    // The shared connection; setting it shares the caller's open connection
    // (the caller keeps owning it).
    db::Connection *curConnection() const;
    void setCurConnection(db::Connection *connection);
    // Reading gives the text without any password. Setting replaces an open
    // shared connection at once (failures reach the caller); a closed one is
    // opened at its first use.
    QString curCNNString() const;
    void setCurCNNString(const QString &connectionString);

    // UserRealName of the member with that card identifier; "" when there is
    // none or on any failure (nothing is shown). Opens the connection when
    // a connection string is set.
    Q_INVOKABLE QString GetUserNameFromSwipeID(const QString &UserID);
    // UserRealName of the member with that UserID, only while the shared
    // connection is open; "" otherwise, when there is none or on any failure.
    Q_INVOKABLE QString GetUserNameFromID(const QString &UserID);

    // Records one swipe of the card tUserID (trimmed of blanks in place) on
    // day nDate (0: today) at nTime ("hh:mm:ss"; "": now) with swipe code
    // typSwipe. With CreateSyncFiles the swipe is first appended to the
    // process's sync file. True when the swipe is stored, or was already
    // (then nothing is written, no sync line either); False when no staff
    // member has the card (nothing is written and nothing shown), when the
    // member's day row already holds 50 swipes, or when the database failed
    // (both reported). When the database cannot be reached the sync line is
    // still written, with the card identifier, so the swipe is not lost.
    Q_INVOKABLE bool NewSwipeRecorded(QString &tUserID, int typSwipe = 0, int nDate = 0,
                                      const QString &nTime = QString(),
                                      bool CreateSyncFiles = false);

    // "<number> - <description>" of a swipe that found the member's day full.
    static QString dayFullError(const QString &card, const QString &time, qint32 day);
    // "<number> - <description>" of an error, as a "Swipe Error" lists it.
    static QString numberedError(const VbError &error);
    static QString numberedError(int number, const QString &description);
    // The text of a "Swipe Error" box listing errors.
    static QString swipeError(const QString &errors);
    // UserRealName of the member with that UserID; "" when there is none.
    // The connection's failures reach the caller.
    static QString userRealName(db::Connection &connection, const QString &userId);

private:
    bool recordOne(const QString &card, int typSwipe, qint32 day, const QString &time,
                   bool syncLine, QStringList &errors, bool &lineWritten);
};

} // namespace qelm
