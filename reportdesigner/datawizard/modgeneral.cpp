/*
 * Turns the wizard's choices into a data-connection file, and keeps a working file that holds a
 * connection text alone. SaveDataConnectionFile gathers the choices from the window's controls,
 * dataConnectionFileText lays them out, and the owner-only writer puts them on disk. Both kinds of
 * file get their connection text through withoutPassword, so a password typed in the wizard
 * reaches neither.
 */
#include "reportdesigner/datawizard/modgeneral.h"

#include "platform/modalwindow.h"
#include "platform/core/appfolder.h"
#include "platform/core/connectionstring.h"
#include "platform/core/textfile.h"
#include "platform/core/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

namespace qelm::quillet {

namespace {

const QString writerSource = QStringLiteral("modGeneral::SaveDataConnectionFile");

// A list the window lacks gives no entries, just as an empty one does, so its line still appears
// with nothing after the equals sign.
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

QByteArray dataConnectionFileText(const DataConnectionChoices &c)
{
    const QString sep = QStringLiteral(", ");
    const QStringList lines{
        QStringLiteral("QelmDataConnectionFile"),
        QStringLiteral("###########"),
        QStringLiteral("CnnString=") + db::ConnectionString::withoutPassword(c.connectionString),
        QStringLiteral("SelTables=") + c.tables.join(sep),
        QStringLiteral("SelFields=") + c.fields.join(sep),
        QStringLiteral("TableLinks=") + c.links.join(sep),
        QStringLiteral("Params=") + c.params.join(sep),
    };
    // join puts a break between lines but not after the last, so the one that ends Params= is
    // added here.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

void writeWorkingConnectionFile(const QString &path, const QString &connectionString)
{
    writeOwnerOnlyFile(path, db::ConnectionString::withoutPassword(connectionString).toUtf8(),
                       QStringLiteral("frmExtData::cmdSave_Click"));
}

QString readWorkingConnectionFile(const QString &path)
{
    // exists() follows a link and is false when the target is gone; isSymLink sends such a link on
    // to the reader instead of taking it for no file.
    const QFileInfo there(path);
    if (!there.exists() && !there.isSymLink())
        return QString();
    // The report's work file: a link in its place is refused, naming it.
    return TextFile::decode(
        readPrivateFile(path, QStringLiteral("frmExtData::Form_Load"), 1 << 20));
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
    writeOwnerOnlyFile(Path, dataConnectionFileText(c), writerSource);
}

void CentreForm(QWidget *Window)
{
    centreOnScreen(Window);
}

} // namespace modGeneral

} // namespace qelm::quillet
