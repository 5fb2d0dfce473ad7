/*
 * A dialog that lists the columns of the user query and places the chosen ones on a card as data
 * fields. loadFields fills the list from the columns of an empty result; a double click then runs
 * insertSelected, which calls the Add methods of ItemForm by name. The two halves are joined by
 * the text of the list entries, which decides the kind of item made, so its spelling matters.
 */
#include "frmextfields.h"

#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"

#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"
#include "suite/core/rtvconnection.h"

#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace qelm::cardola {

// The reference spelling of the columns, matching the names and the alias in the SELECT of
// loadFields. A column added there but not here is still listed, spelled as the server gives it.
const QStringList &frmExtFields::fieldNames()
{
    static const QStringList names{QStringLiteral("UserRealName"),
                                   QStringLiteral("UserStartDate"),
                                   QStringLiteral("UserEndDate"),
                                   QStringLiteral("UserCardIdentifier"),
                                   QStringLiteral("UserImage"),
                                   QStringLiteral("ContactPhoneWork"),
                                   QStringLiteral("ContactPhoneHome"),
                                   QStringLiteral("ContactEmailWork"),
                                   QStringLiteral("ContactEmailHome"),
                                   QStringLiteral("Add1"),
                                   QStringLiteral("Add2"),
                                   QStringLiteral("Add3"),
                                   QStringLiteral("Add4"),
                                   QStringLiteral("Postcode")};
    return names;
}

frmExtFields::frmExtFields(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("External Data Fields"));
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("lstFields"));
    // Several fields can be selected and inserted in one go.
    m_fields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_fields);
    resize(240, 320);
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
            trapped(QStringLiteral("lstFields_DblClick"), [this] { insertSelected(); }));
}

void frmExtFields::loadFields()
{
    // Cleared before the connection is looked at, so a second call does not double the entries and
    // a call without a connection string leaves the list empty.
    m_fields->clear();
    RtvConnection &c = *library().DataContext()->KdlDataConnection();
    if (c.connectionString().isEmpty())
        return;
    // Only the names are used: the statement reads no row.
    QSqlQuery query = c.query(QStringLiteral(
        "SELECT UserRealName, UserStartDate, UserEndDate, UserCardIdentifier, "
        "ImageData AS UserImage, ContactPhoneWork, ContactPhoneHome, ContactEmailWork, "
        "ContactEmailHome, Add1, Add2, Add3, Add4, Postcode "
        "FROM tblUsers "
        "LEFT JOIN tblContacts ON tblContacts.ContactGUID = tblUsers.UserContactID "
        "LEFT JOIN tblAddresss ON tblAddresss.AddGUID = tblContacts.ContactAddressID "
        "LEFT JOIN tblImages ON tblImages.ImageID = tblUsers.UserImageGUID "
        "WHERE 1 = 0"));
    // The result describes its columns even though it holds no row.
    const QSqlRecord record = query.record();
    // The names as the statement spells them: a server may fold their case.
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        QString shown = name;
        // A server that answers "userimage" gets the entry "UserImage". Without this,
        // insertSelected, which compares with exact case, would take that column for a text.
        for (const QString &known : fieldNames()) {
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                shown = known;
        }
        m_fields->addItem(shown);
    }
}

// Does nothing while no ItemForm is set. Entries are inserted in the order of the list, not in the
// order they were selected.
void frmExtFields::insertSelected()
{
    if (!ItemForm)
        return;
    for (int i = 0; i < m_fields->count(); ++i) {
        const QListWidgetItem *entry = m_fields->item(i);
        if (!entry->isSelected())
            continue;
        const QString column = entry->text();
        // The barcode is given the fixed field CardID between # signs, not the name of the column.
        if (column == QLatin1String("UserCardIdentifier")) {
            CallByName(ItemForm, QStringLiteral("AddBarcodeObject"), CallType::Method,
                       {QStringLiteral("#<<CardID>>#"), QStringLiteral("Code128")});
        } else if (column == QLatin1String("UserImage")) {
            // The field mark takes the place of a picture here.
            CallByName(ItemForm, QStringLiteral("AddPictureObject"), CallType::Method,
                       {QStringLiteral("<<UserImage>>"), 1700, 1500});
        } else {
            // Any other column becomes a text holding its name as a field mark: "Postcode" gives
            // "<<Postcode>>", with "DATA" as the second argument.
            CallByName(
                ItemForm, QStringLiteral("AddTextObject"), CallType::Method,
                {QStringLiteral("<<") + column + QStringLiteral(">>"), QStringLiteral("DATA")});
        }
    }
}

} // namespace qelm::cardola
