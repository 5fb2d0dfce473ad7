/*
 * Gathers small helpers for temporary files, text and SQL forms of values, paths, connection
 * strings and emptying collections. Methods taking a QVariant pass through its type first, since
 * the type decides how it is read or written. Failures are reported in different ways: some
 * methods throw a VbError, some also copy it into output arguments before throwing, and some
 * return an empty result, so callers must check which applies. The only state used here is a pair
 * of helper objects created on demand.
 */
#include "generalfunctions.h"

#include "processfolder.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"
#include "platform/core/messages.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelm {

namespace {

QString generalfunctionsSource(const char *member)
{
    return QStringLiteral("GeneralFunctions::") + QLatin1String(member);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Only builds the error; the caller throws it.
VbError folderError(const QString &folder, const QString &reason)
{
    return VbError(vberr::PathFileAccess, generalfunctionsSource("temporaryFolder"),
                   QStringLiteral("Path/File access error: the temporary folder %1 cannot be "
                                  "used (%2)")
                       .arg(folder, reason));
}

// Closes a descriptor when the scope ends.
struct FileDescriptor
{
    // -1 means that nothing is owned. The struct must not be copied, as both copies would close
    // the same descriptor.
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Trailing slashes are trimmed so that the folder name can be appended: "/var/tmp//" becomes
// "/var/tmp". An unset or empty variable falls back to /tmp.
QString temporaryBase()
{
    QString base = qEnvironmentVariable("TMPDIR");
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base.isEmpty() ? QStringLiteral("/tmp") : base;
}

// Opens the private temporary folder, making it when missing. Checks are made
// on the open descriptor, so the folder cannot be swapped between the check
// and the use.
int openTemporaryFolder(QString &folder)
{
    // The user id keeps the folders of different users apart: user 1000 without TMPDIR gets
    // /tmp/qelm-1000. The name is stored before anything can fail.
    folder = temporaryBase() + QStringLiteral("/qelm-") + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    // An existing entry is no error here, since the folder normally remains from an earlier call;
    // the checks below decide whether it can be used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw folderError(folder, systemError(errno));
    FileDescriptor dir;
    // O_NOFOLLOW refuses a link in the last part of the path, O_DIRECTORY refuses a plain file,
    // and O_CLOEXEC keeps the descriptor out of programs started later.
    dir.fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir.fd < 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        throw folderError(folder, error == ELOOP || error == ENOTDIR
                                      ? QStringLiteral("it is not a folder but a link or a file")
                                      : systemError(error));
    }
    struct stat info
    {
    };
    if (::fstat(dir.fd, &info) != 0)
        throw folderError(folder, systemError(errno));
    if (!S_ISDIR(info.st_mode))
        throw folderError(folder, QStringLiteral("it is not a folder"));
    // Mode bits alone are not enough: the owner of a folder can change them again at any time.
    if (info.st_uid != ::getuid())
        throw folderError(folder, QStringLiteral("it belongs to another user"));
    // A folder that already existed may have wider rights, such as 0755. The mask also covers the
    // setuid, setgid and sticky bits, so 02700 is reset to 0700 as well.
    if ((info.st_mode & 07777) != 0700 && ::fchmod(dir.fd, 0700) != 0)
        throw folderError(folder, systemError(errno));
    // Ownership passes to the caller, who must close the descriptor. Without the reset to -1 the
    // destructor would close it on return.
    const int fd = dir.fd;
    dir.fd = -1;
    return fd;
}

QString dateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads 0.3. Very large or small
// numbers come out in exponent form.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// Returns an invalid QDateTime for text that matches no format and for other types, numbers
// included, so the caller must test isValid().
QDateTime readDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss",
                                              "yyyy-MM-dd HH:mm",    "yyyy-MM-dd",
                                              "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"};
        // The whole text has to match a format, and the first match wins. Slashed dates are read
        // day first, so 03/04/2024 is 3 April; formats without a time give midnight.
        for (const char *format : formats) {
            const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format));
            if (parsed.isValid())
                return parsed;
        }
        return {};
    }
    default:
        return {};
    }
}

// The parts of a "Key=Value;Key=Value" connection string, keys in lower case;
// values may be quoted to hold ";".
bool invokeWithIndex(QObject *object, const QMetaMethod &method, int index)
{
    // The meta-object call needs an argument of exactly the declared type, so the index is wrapped
    // to suit the parameter. A method taking another type is not called and counts as a failure.
    switch (method.parameterType(0)) {
    case QMetaType::Int:
        return method.invoke(object, Qt::DirectConnection, Q_ARG(int, index));
    case QMetaType::LongLong:
        return method.invoke(object, Qt::DirectConnection, Q_ARG(qlonglong, index));
    case QMetaType::QVariant:
        return method.invoke(object, Qt::DirectConnection, Q_ARG(QVariant, QVariant(index)));
    default:
        return false;
    }
}

// Count of a collection object: a property or an invokable without arguments.
std::optional<int> collectionCount(QObject *object)
{
    // An empty optional means that the object offers no usable count, which callers must keep
    // apart from a count of 0. A property takes precedence over a method.
    const QMetaObject *meta = object->metaObject();
    const int property = meta->indexOfProperty("Count");
    if (property >= 0)
        return meta->property(property).read(object).toInt();
    const int method = meta->indexOfMethod("Count()");
    if (method < 0)
        return std::nullopt;
    int count = 0;
    if (!meta->method(method).invoke(object, Qt::DirectConnection, Q_RETURN_ARG(int, count)))
        return std::nullopt;
    return count;
}

// Prefers the object's own Clear() and otherwise removes items one by one, which needs both a
// one-argument Remove and a readable count. False can also mean that some items are already gone.
bool clearObject(QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    const int clear = meta->indexOfMethod("Clear()");
    if (clear >= 0)
        return meta->method(clear).invoke(object, Qt::DirectConnection);
    QMetaMethod remove;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        // The search runs on after a match, so the last one is used; inherited methods come first
        // in the meta-object, which favours the most derived class.
        if (m.name() == "Remove" && m.parameterCount() == 1)
            remove = m;
    }
    if (!remove.isValid())
        return false;
    std::optional<int> count = collectionCount(object);
    while (count && *count > 0) {
        // Index 1 is the first item of a collection that counts from one. Later items move down,
        // so three items take three calls with the same index.
        if (!invokeWithIndex(object, remove, 1))
            return false;
        const std::optional<int> after = collectionCount(object);
        if (!after || *after >= *count)
            return false; // Remove did not remove: give up rather than loop
        count = after;
    }
    // A collection that was empty from the start is a success; one without a count is a failure.
    return count.has_value();
}

} // namespace

GeneralFunctions::GeneralFunctions(QObject *parent) : QObject(parent) {}

// Created on first use and then reused. The parent is this object, which deletes it, so callers
// must not. The qelm:: prefix is needed because the method hides the class of the same name.
qelm::DateFunctions *GeneralFunctions::DateFunctions()
{
    if (!m_dateFunctions)
        m_dateFunctions = new qelm::DateFunctions(this);
    return m_dateFunctions;
}

qelm::NumberBase *GeneralFunctions::NumberBase()
{
    if (!m_numberBase)
        m_numberBase = new qelm::NumberBase(this);
    return m_numberBase;
}

// The descriptor serves only for making and checking the folder, so it is closed at once and just
// the path is returned.
QString GeneralFunctions::temporaryFolder()
{
    QString folder;
    ::close(openTemporaryFolder(folder));
    return folder;
}

QString GeneralFunctions::GetTempFileName(QVariant &errNumber, QVariant &errText,
                                          const QString &prefix, const QString &extension)
{
    // Reset first, so that a successful call does not leave the error of an earlier one in the
    // caller's variables.
    errNumber = 0;
    errText = QString();
    try {
        return ProcessFolder::newFile(prefix, extension);
    } catch (const VbError &error) {
        // The error is reported twice, through the arguments and by rethrowing the same exception,
        // so callers still need a handler.
        errNumber = error.number();
        errText = error.description();
        throw;
    }
}

QString GeneralFunctions::NullToText(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    // These types get a fixed form that does not depend on the locale or on Qt's default
    // conversion; the remaining types use QVariant's own text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.toString();
    }
}

// Only a null or invalid value turns into "0"; an empty string stays empty.
QString GeneralFunctions::NumberFieldToText(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("0");
    return NullToText(value);
}

void GeneralFunctions::ClearCollection(QVariant &collection, QVariant &errInfo) const
{
    errInfo = QVariant();
    if (!collection.isValid() || collection.isNull())
        return;
    const QMetaType type = collection.metaType();
    bool cleared = false;
    if (type.flags() & QMetaType::PointerToQObject) {
        if (QObject *object = collection.value<QObject *>())
            cleared = clearObject(object);
    } else if (collection.canConvert<QVariantList>() || collection.canConvert<QVariantMap>()
               || collection.canConvert<QVariantHash>()) {
        // Text and byte arrays are kept out even if QVariant offers a conversion to a list, so
        // they end in the type mismatch below instead of being wiped.
        if (type.id() != QMetaType::QString && type.id() != QMetaType::QByteArray) {
            collection = QVariant(type); // a new, empty container of the same type
            cleared = true;
        }
    }
    if (!cleared) {
        // Held in a variable because its text must reach errInfo before the throw.
        const VbError error(vberr::TypeMismatch, generalfunctionsSource("ClearCollection"),
                            QStringLiteral("Type mismatch: %1 is not a collection that can be "
                                           "emptied")
                                .arg(QLatin1String(type.name())));
        errInfo = error.text();
        throw error;
    }
}

QString GeneralFunctions::SqlDate(const QVariant &value, bool flag) const
{
    QDateTime moment = readDateTime(value);
    if (!moment.isValid())
        throw VbError(vberr::TypeMismatch, generalfunctionsSource("SqlDate"),
                      QStringLiteral("Type mismatch: \"%1\" is not a date").arg(value.toString()));
    // Without the flag the time is cut off: 2024-03-05 14:07:09 becomes '2024-03-05 00:00:00'.
    if (!flag)
        moment = moment.date().startOfDay();
    // Only digits and fixed punctuation go between the quotes.
    return QLatin1Char('\'') + dateTimeText(moment) + QLatin1Char('\'');
}

QString GeneralFunctions::TextAfterDelimiter(const QString &text, const QString &delimiter,
                                             bool after, bool fromEnd) const
{
    qsizetype at = -1;
    if (!delimiter.isEmpty())
        at = fromEnd ? text.lastIndexOf(delimiter) : text.indexOf(delimiter);
    // A missing or empty delimiter leaves the whole text on the "before" side and nothing after
    // it. For "a.b.c" split at the last ".", the parts are "a.b" and "c"; split at the first, they
    // are "a" and "b.c".
    if (at < 0)
        return after ? QString() : text;
    return after ? text.mid(at + delimiter.size()) : text.left(at);
}

QString GeneralFunctions::FolderOfPath(const QString &path) const
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\'));
    // Either kind of separator counts, and a missing one is -1, so the larger index is the last
    // separator present. It stays in the result: "C:\data\x.mdb" gives "C:/data/", while "x.mdb"
    // gives an empty string.
    const qsizetype last = qMax(slash, backslash);
    if (last < 0)
        return QString();
    QString folder = path.left(last + 1);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

QString GeneralFunctions::PathCaption(const QString &path) const
{
    return fileNameOfPath(path);
}

bool GeneralFunctions::IsGuid(const QString &text) const
{
    static const QRegularExpression guid(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return guid.match(text).hasMatch();
}

QString GeneralFunctions::DatabaseNameFromConnection(const QString &connectionString) const
{
    db::ConnectionString parts;
    try {
        // Any provider: the text may be meant for an engine this suite does not open.
        parts = db::ConnectionString::parseItems(connectionString);
    } catch (const VbError &) {
        // Text that cannot be parsed gives the same empty answer as a string that names no
        // database.
        return QString();
    }
    // The keys that name a database come first, because "Data Source" can hold a server name when
    // one of them is present.
    for (const char *key : {"Database", "Initial Catalog"}) {
        const QString value = parts.value(QLatin1String(key));
        if (!value.isEmpty())
            return value;
    }
    // File databases have no separate name, so the file name is taken from the path.
    for (const char *key : {"Data Source", "DBQ"}) {
        const QString value = parts.value(QLatin1String(key));
        if (!value.isEmpty())
            return fileNameOfPath(value);
    }
    return QString();
}

QVariant GeneralFunctions::GuidTextToFieldValue(const QString &text) const
{
    const QString trimmed = text.trimmed();
    // Blank text becomes an invalid QVariant, not an empty string.
    if (trimmed.isEmpty())
        return QVariant();
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.[0-9]*|\\.[0-9]+)$"));
    bool ok = false;
    const bool whole = integer.match(trimmed).hasMatch();
    // Whole numbers are kept as 64-bit integers, so "42" gives 42. One too large for that, such as
    // 9223372036854775808, falls through to the double below and may lose digits.
    if (whole) {
        const qlonglong number = trimmed.toLongLong(&ok);
        if (ok)
            return number;
    }
    if (whole || decimal.match(trimmed).hasMatch()) {
        const double number = trimmed.toDouble(&ok);
        if (ok)
            return number;
    }
    // Text that is not a plain number, such as a GUID or "1e5", is returned as it came, including
    // any surrounding spaces.
    return text;
}

QVariant GeneralFunctions::GuidTextToFieldValue(const QString &text, QVariant &result) const
{
    result = GuidTextToFieldValue(text);
    return result;
}

void GeneralFunctions::ShowVistrel(const QString &, const QString &, const QVariant &)
{
    MsgBox(QStringLiteral("The query tool is not available in this version of Qelm."),
           vbInformation, QStringLiteral("Query Tool"));
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.GeneralFunctions", qelm::GeneralFunctions)
