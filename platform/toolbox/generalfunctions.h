#pragma once

#include "datefunctions.h"
#include "numberbase.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qelm {

// The toolbox's general functions: temporary file names, value-to-text
// conversions for database columns, SQL date literals and path helpers.
class GeneralFunctions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int HighestStatusIndex READ HighestStatusIndex CONSTANT)

public:
    explicit GeneralFunctions(QObject *parent = nullptr);

    // The date converter and the number-base converter; each is made on
    // first use and belongs to this object.
    Q_INVOKABLE qelm::DateFunctions *DateFunctions();
    Q_INVOKABLE qelm::NumberBase *NumberBase();

    // The full path of a new, empty file "<prefix><8 random characters>
    // <extension>" in the program's private working folder
    // (ProcessFolder::newFile): it goes with the process, and what a killed
    // run left goes when a program next makes its folder. errNumber/errText
    // answer 0 and "" or the failure, which is also raised (error 75; error 5
    // for a prefix or extension holding a separator).
    Q_INVOKABLE QString GetTempFileName(QVariant &errNumber, QVariant &errText,
                                        const QString &prefix, const QString &extension);

    // The value as text; "" for a missing or null value. Never fails.
    Q_INVOKABLE QString NullToText(const QVariant &value) const;
    // A number or yes/no column as text: numbers in plain digits with "."
    // as the decimal point, Booleans "True"/"False", no value "0".
    Q_INVOKABLE QString NumberFieldToText(const QVariant &value) const;

    // Empties a list, map or hash held in the variant, or a collection object
    // (one with Clear(), or with Count and a 1-based Remove(index)).
    // errInfo is left Empty, or holds "<number> - <description>" when the
    // value is no collection (error 13, also raised).
    Q_INVOKABLE void ClearCollection(QVariant &collection, QVariant &errInfo) const;

    // A complete SQL date literal for the staff database, whose dates are ISO
    // text on SQLite and timestamps on PostgreSQL: "'2024-03-05 00:00:00'".
    // value: a date, a date-time, or a text in a fixed form (yyyy-MM-dd
    // [HH:mm:ss] or dd/MM/yyyy [HH:mm:ss]). flag True keeps the time of day,
    // False gives midnight of that day. An unreadable value raises 13.
    Q_INVOKABLE QString SqlDate(const QVariant &value, bool flag = true) const;

    // after True: the text after the first delimiter ("" when it is missing);
    // after False: the text before it (the whole text when it is missing).
    // fromEnd True uses the last delimiter instead of the first.
    Q_INVOKABLE QString TextAfterDelimiter(const QString &text, const QString &delimiter,
                                           bool after = true, bool fromEnd = false) const;
    // The folder of a path ending with "/", so that folder + name is a file's
    // path; "\" separators of old paths are read too and answered as "/".
    // "" for a bare name.
    Q_INVOKABLE QString FolderOfPath(const QString &path) const;
    // What a list shows for a file: its name without the folder.
    Q_INVOKABLE QString PathCaption(const QString &path) const;

    // True for a braced GUID text {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
    Q_INVOKABLE bool IsGuid(const QString &text) const;
    // The name stored for a database: the Database (or Initial Catalog) of
    // the connection string, else the file name of its Data Source.
    Q_INVOKABLE QString DatabaseNameFromConnection(const QString &connectionString) const;
    // The value to store in a GUID, money or number column: Null for an empty
    // text, a number for a numeric text, else the text itself.
    Q_INVOKABLE QVariant GuidTextToFieldValue(const QString &text) const;
    Q_INVOKABLE QVariant GuidTextToFieldValue(const QString &text, QVariant &result) const;

    // User status codes are the base-36 digits 0 to HighestStatusIndex.
    int HighestStatusIndex() const { return 16; }

    // The maker's query tool is not part of this suite: says so and does
    // nothing else.
    Q_INVOKABLE void ShowVistrel(const QString &connectionString, const QString &text,
                                 const QVariant &option = QVariant());

    // $TMPDIR (or /tmp) / qelm-<uid>: made with mode 0700 when missing, and
    // refused unless it is a real folder of this user (its mode is then set
    // to 0700). Raises error 75 when it cannot be used.
    static QString temporaryFolder();

private:
    QPointer<qelm::DateFunctions> m_dateFunctions;
    QPointer<qelm::NumberBase> m_numberBase;
};

} // namespace qelm
