#include "clsrtvcore.h"

#include "modrtvcore.h"
#include "rosterwriter.h"
#include "syncfilewriter.h"

#include "datefunctions.h"
#include "platform/clock.h"
#include "platform/componentregistry.h"
#include "platform/connectionstring.h"
#include "platform/messageservice.h"
#include "platform/vberror.h"
#include "platform/vbrt.h"

#include <QPointer>

namespace qelm {

namespace {

// The original engine's "Item cannot be found in the collection": there is no
// slot 51.
constexpr int ErrNoFreeSlot = 3265;
// Reports shown for one import at most; the rest are only counted.
constexpr int importErrorsShown = 10;

QString source(const char *member)
{
    return QStringLiteral("clsRtvCore::") + QString::fromLatin1(member);
}

QString numbered(int number, const QString &description)
{
    return QString::number(number) + QStringLiteral(" - ") + description;
}

} // namespace

struct clsRtvCore::Import
{
    QPointer<db::Connection> connection;
    std::unique_ptr<RosterWriter> writer;
    // A database failure leaves the transaction in doubt: nothing more is
    // written and the end rolls it all back.
    bool spoiled = false;
    QStringList errors;
};

clsRtvCore::clsRtvCore(QObject *parent) : QObject(parent)
{
}

clsRtvCore::~clsRtvCore()
{
    if (m_import)
        EndImport(true);
}

QString clsRtvCore::errorText(int number, const QString &description)
{
    return QStringLiteral("Swipe Error\n\n") + numbered(number, description);
}

db::Connection *clsRtvCore::curConnection() const
{
    return modRtvCore::currentConnection();
}

void clsRtvCore::setCurConnection(db::Connection *connection)
{
    modRtvCore::setConnection(connection);
}

QString clsRtvCore::curCNNString() const
{
    const QString text = modRtvCore::connectionString();
    if (text.trimmed().isEmpty())
        return QString();
    try {
        return db::ConnectionString::parse(text).text();
    } catch (const VbError &) {
        return QString();
    }
}

void clsRtvCore::setCurCNNString(const QString &connectionString)
{
    modRtvCore::setConnectionString(connectionString);
}

QString clsRtvCore::GetUserNameFromSwipeID(const QString &UserID)
{
    if (UserID.isEmpty())
        return QString();
    try {
        if (!modRtvCore::hasOpenConnection() && modRtvCore::connectionString().trimmed().isEmpty())
            return QString();
        const QVariant name = modRtvCore::connection().scalar(
            QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserCardIdentifier = ?"),
            {UserID});
        return name.isNull() ? QString() : name.toString();
    } catch (const std::exception &) {
        return QString();
    }
}

QString clsRtvCore::GetUserNameFromID(const QString &UserID)
{
    if (!modRtvCore::hasOpenConnection())
        return QString();
    try {
        const QVariant name = modRtvCore::currentConnection()->scalar(
            QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserID = ?"), {UserID});
        return name.isNull() ? QString() : name.toString();
    } catch (const std::exception &) {
        return QString();
    }
}

bool clsRtvCore::NewSwipeRecorded(QString &tUserID, int typSwipe, int nDate, const QString &nTime,
                                  bool CreateSyncFiles)
{
    // One reading of the clock, so a swipe at midnight gets a day and a time
    // that belong together.
    const QDateTime now = Clock::now();
    const qint32 today = qint32(DateFunctions::dayZero().daysTo(now.date()));
    const qint32 day = nDate != 0 ? nDate : today;
    const QString time = nTime.isEmpty() ? now.time().toString(QStringLiteral("HH:mm:ss")) : nTime;
    QStringList errors;

    bool syncReady = false;
    if (CreateSyncFiles) {
        SyncFileWriter &sync = modRtvCore::syncWriter();
        if (!sync.isOpen()) {
            try {
                sync.create(modRtvCore::syncFolder(), now.date());
            } catch (const VbError &e) {
                errors << numbered(e.number(), e.description());
            }
        }
        syncReady = sync.isOpen();
    }

    tUserID = vb::Trim(tUserID);
    bool lineWritten = false;
    bool stored = false;
    bool failed = false;
    try {
        stored = recordOne(tUserID, typSwipe, day, time, syncReady, errors, lineWritten);
    } catch (const VbError &e) {
        failed = true;
        errors << numbered(e.number(), e.description());
    } catch (const std::exception &e) {
        failed = true;
        errors << numbered(vberr::SqlError, QString::fromLocal8Bit(e.what()));
    }
    if (failed && syncReady && !lineWritten) {
        // The database could not take the swipe before its line was written:
        // the card identifier stands in for the member, so an import of the
        // file records it later.
        try {
            modRtvCore::syncWriter().append({tUserID, day, time, typSwipe});
        } catch (const VbError &e) {
            errors << numbered(e.number(), e.description());
        }
    }
    if (!errors.isEmpty())
        report(errors);
    return stored;
}

bool clsRtvCore::recordOne(const QString &card, int typSwipe, qint32 day, const QString &time,
                           bool syncLine, QStringList &errors, bool &lineWritten)
{
    db::Connection *connection = nullptr;
    RosterWriter *writer = nullptr;
    std::unique_ptr<RosterWriter> ownWriter;
    bool ownTransaction = false;
    if (m_import) {
        if (m_import->spoiled) {
            throw VbError(vberr::SqlError, source("NewSwipeRecorded"),
                          QStringLiteral("An earlier database failure stopped this import; "
                                         "no further swipes are stored."));
        }
        if (!m_import->writer->isFor(modRtvCore::currentConnection())) {
            m_import->spoiled = true;
            throw VbError(vberr::DatabaseError, source("NewSwipeRecorded"),
                          QStringLiteral("The staff database of this import was closed or "
                                         "replaced during the import."));
        }
        connection = m_import->connection;
        writer = m_import->writer.get();
    } else {
        connection = &modRtvCore::connection();
        // Inside the caller's transaction the swipe is saved with it.
        if (!connection->inTransaction()) {
            connection->beginTransaction();
            ownTransaction = true;
        }
    }

    auto finish = [&](bool commit) {
        if (ownTransaction) {
            ownTransaction = false;
            if (commit)
                connection->commit();
            else
                connection->rollback();
        }
        ownWriter.reset();
    };

    try {
        if (!writer) {
            ownWriter = std::make_unique<RosterWriter>(*connection, false);
            writer = ownWriter.get();
        }
        const QString userId = writer->userIdForCard(card);
        if (userId.isEmpty()) {
            finish(true);
            return false;
        }
        for (int attempt = 1;; ++attempt) {
            const std::optional<RosterWriter::DayRow> row = writer->findDayRow(userId, day);
            if (row && row->highestSlot >= RosterWriter::slotCount) {
                errors << numbered(ErrNoFreeSlot,
                                   QStringLiteral("The swipe of card '%1' at %2 was not stored: "
                                                  "the day %3 (%4) already holds %5 swipes of "
                                                  "this staff member.")
                                       .arg(card, time)
                                       .arg(day)
                                       .arg(DateFunctions::dayZero().addDays(day).toString(
                                           QStringLiteral("dd/MM/yyyy")))
                                       .arg(RosterWriter::slotCount));
                finish(true);
                return false;
            }
            if (syncLine && !lineWritten) {
                // Before the database changes, so the line stands even if
                // the write fails.
                lineWritten = true;
                try {
                    modRtvCore::syncWriter().append({userId, day, time, typSwipe});
                } catch (const VbError &e) {
                    errors << numbered(e.number(), e.description());
                }
            }
            if (!row) {
                writer->insertRow(userId, day, time, typSwipe);
                break;
            }
            if (writer->writeSlot(*row, row->highestSlot + 1, day, time, typSwipe))
                break;
            if (attempt == 3) {
                throw VbError(vberr::SqlError, source("NewSwipeRecorded"),
                              QStringLiteral("The day row of card '%1' kept changing while "
                                             "the swipe was stored; it was not stored.")
                                  .arg(card));
            }
        }
        finish(true);
        return true;
    } catch (...) {
        try {
            finish(false);
        } catch (const VbError &) {
            // The engine may have rolled back already; the first error says why.
        }
        if (m_import)
            m_import->spoiled = true;
        throw;
    }
}

void clsRtvCore::report(const QStringList &errors)
{
    if (m_import) {
        ++m_importFailures;
        for (const QString &error : errors) {
            if (m_import->errors.size() < importErrorsShown)
                m_import->errors << error;
        }
        return;
    }
    MsgBox(QStringLiteral("Swipe Error\n\n") + errors.join(QLatin1Char('\n')), vbOKOnly);
}

bool clsRtvCore::BeginImport()
{
    if (m_import) {
        MsgBox(errorText(vberr::InvalidProcedureCall,
                         QStringLiteral("An import is already running on this recorder.")),
               vbOKOnly);
        return false;
    }
    m_importFailures = 0;
    try {
        db::Connection &connection = modRtvCore::connection();
        auto import = std::make_unique<Import>();
        import->connection = &connection;
        connection.beginTransaction();
        try {
            import->writer = std::make_unique<RosterWriter>(connection, true);
        } catch (...) {
            connection.rollback();
            throw;
        }
        m_import = std::move(import);
        return true;
    } catch (const VbError &e) {
        MsgBox(errorText(e.number(), e.description()), vbOKOnly);
        return false;
    }
}

bool clsRtvCore::EndImport(bool Commit)
{
    if (!m_import)
        return false;
    std::unique_ptr<Import> import = std::move(m_import);
    QStringList errors = import->errors;
    bool saved = false;
    db::Connection *connection = import->connection;
    try {
        if (!connection || !connection->isOpen() || !connection->inTransaction()) {
            throw VbError(vberr::DatabaseError, source("EndImport"),
                          QStringLiteral("The staff database of the import was closed before "
                                         "the import ended; its swipes were not saved."));
        }
        if (Commit && !import->spoiled) {
            connection->commit();
            saved = true;
        } else {
            connection->rollback();
            if (import->spoiled) {
                errors << QStringLiteral("The import was rolled back: none of its swipes were "
                                         "saved, so the file can be imported again once the "
                                         "fault is mended.");
            }
        }
    } catch (const VbError &e) {
        errors << numbered(e.number(), e.description());
    }
    import->writer.reset();
    if (!errors.isEmpty()) {
        QString text = QStringLiteral("Swipe Error\n\n") + errors.join(QLatin1Char('\n'));
        if (m_importFailures > 1) {
            text += QStringLiteral("\n\n%1 swipes of the import met an error.")
                        .arg(m_importFailures);
        }
        MsgBox(text, vbOKOnly);
    }
    return saved;
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_RtvCore.clsRtvCore", qelm::clsRtvCore)
