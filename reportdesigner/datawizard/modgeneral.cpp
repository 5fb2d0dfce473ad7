#include "modgeneral.h"

#include "platform/connectionstring.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace qelm::quillet {

namespace {

const QString writerSource = QStringLiteral("modGeneral::SaveDataConnectionFile");

void writePrivateFile(const QString &path, const QByteArray &bytes, const QString &source)
{
    writeWholeFile(path, bytes, source);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QStringList listEntries(QWidget *wizard, const char *name)
{
    QStringList entries;
    if (auto *list = wizard->findChild<QListWidget *>(QLatin1String(name))) {
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
    }
    return entries;
}

} // namespace

QString storableConnectionString(const QString &text)
{
    bool hasSecret = false;
    static const QRegularExpression secret(
        QStringLiteral("(^|;)\\s*([^;=]*password[^;=]*|pwd)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    hasSecret = secret.match(text).hasMatch();
    if (!hasSecret)
        return text; // unchanged, as the user wrote it
    try {
        return db::ConnectionString::parseItems(text).text();
    } catch (const VbError &) {
        // Not a list of items: cut each password item out by hand.
        static const QRegularExpression item(
            QStringLiteral("(^|;)\\s*([^;=]*password[^;=]*|pwd)\\s*="
                           "(\\s*\"[^\"]*(\"|$)|\\s*'[^']*('|$)|[^;]*)"),
            QRegularExpression::CaseInsensitiveOption);
        QString cut = text;
        cut.replace(item, QStringLiteral("\\1"));
        return cut;
    }
}

QByteArray dataConnectionFileText(const DataConnectionChoices &c)
{
    const QString sep = QStringLiteral(", ");
    const QStringList lines{
        QStringLiteral("QelmDataConnectionFile"),
        QStringLiteral("###########"),
        QStringLiteral("CnnString=") + storableConnectionString(c.connectionString),
        QStringLiteral("SelTables=") + c.tables.join(sep),
        QStringLiteral("SelFields=") + c.fields.join(sep),
        QStringLiteral("TableLinks=") + c.links.join(sep),
        QStringLiteral("Params=") + c.params.join(sep),
    };
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

void writeWorkingConnectionFile(const QString &path, const QString &connectionString)
{
    writePrivateFile(path, storableConnectionString(connectionString).toUtf8(),
                     QStringLiteral("frmExtData::cmdSave_Click"));
}

QString readWorkingConnectionFile(const QString &path)
{
    if (!QFile::exists(path))
        return QString();
    return TextFile::read(path);
}

namespace modGeneral {

void SaveDataConnectionFile(const QString &Path, QWidget *Wizard, bool DeleteFirst)
{
    // The whole-file writer replaces the old file only once the new one is
    // on disk, so an overwrite never deletes first.
    Q_UNUSED(DeleteFirst);
    DataConnectionChoices c;
    if (auto *box = Wizard->findChild<QLineEdit *>(QStringLiteral("txtcnnString")))
        c.connectionString = box->text();
    c.tables = listEntries(Wizard, "lstSelected");
    c.fields = listEntries(Wizard, "lstSelectedFields");
    c.links = listEntries(Wizard, "lstLinks");
    c.params = listEntries(Wizard, "lstParams");
    writePrivateFile(Path, dataConnectionFileText(c), writerSource);
}

void CentreForm(QWidget *Window)
{
    const QScreen *screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    Window->move(area.x() + area.width() / 2 - Window->width() / 2,
                 area.y() + area.height() / 2 - Window->height() / 2);
}

} // namespace modGeneral

} // namespace qelm::quillet
