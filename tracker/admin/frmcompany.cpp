/*
 * Edits one company's details and the path of its linked database file. exec() fills the boxes
 * through Activate() and opens the window only if the company row could be loaded; save() gathers
 * the boxes into a CompanyRow, stores it and closes. The links button follows the path box, tested
 * against the disk at each change of text. openLinks() hands the current path to the links window
 * and then runs Activate() again, with m_rememberedPath carrying the path across that reload.
 * CompanyID has to be set before exec().
 */
#include "frmcompany.h"

#include "adminstore.h"
#include "adminwindow.h"
#include "companystore.h"
#include "frmlinks.h"

#include "rtvpreferences.h"

#include "platform/core/appfolder.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"
#include "platform/core/settings.h"
#include "platform/modalwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qelm {

frmCompany::frmCompany(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmCompany", QStringLiteral("Company Details"), 4965, 6240, false);
    const auto label = [](QWidget *parent, const QString &text, double l, double t, double w) {
        QLabel *lbl = adminLabel(parent, "", text);
        lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(lbl, l, t, w, 270);
        return lbl;
    };
    const auto box = [](QWidget *parent, const char *name, double l, double t, double w,
                        double h = 330) {
        // Names, addresses, numbers to dial and a file: text, not numbers.
        auto *b = new QLineEdit(parent);
        b->setObjectName(QLatin1String(name));
        declareTextBox(b);
        b->setAlignment(Qt::AlignCenter);
        placeTwips(b, l, t, w, h);
        return b;
    };
    label(this, QStringLiteral("Name"), 75, 135, 900);
    txtName = box(this, "txtName", 1155, 60, 3645);
    label(this, QStringLiteral("Address"), 105, 585, 900);
    txtAddress1 = box(this, "txtAddress1", 1155, 525, 3645);
    txtAddress2 = box(this, "txtAddress2", 1155, 930, 3645);
    txtAddress3 = box(this, "txtAddress3", 1155, 1350, 3645);
    txtAddress4 = box(this, "txtAddress4", 1155, 1755, 3645);
    label(this, QStringLiteral("Postcode"), 1155, 2250, 900);
    txtPostcode = box(this, "txtPostcode", 2280, 2190, 2520);
    label(this, QStringLiteral("Telephone"), 105, 2805, 900);
    txtTelephone = box(this, "txtTelephone", 1155, 2745, 3645);
    label(this, QStringLiteral("Fax"), 105, 3210, 900);
    txtFax = box(this, "txtFax", 1155, 3150, 3645);
    auto *frame = new QGroupBox(QStringLiteral("Tindral Manager Link"), this);
    placeTwips(frame, 90, 3615, 4785, 1875);
    QLabel *dbLabel = adminLabel(frame, "", QStringLiteral("Tindral Database File"));
    placeTwips(dbLabel, 120, 330, 2715, 270);
    txtTndwin32 = box(frame, "txtTndwin32", 105, 675, 4065, 360);
    cmdBrowse = adminButton(frame, "cmdBrowse", QStringLiteral("..."));
    placeTwips(cmdBrowse, 4200, 675, 375, 330);
    cmdLinks = adminButton(frame, "cmdLinks", QStringLiteral("&Setup Department Links"));
    placeTwips(cmdLinks, 90, 1215, 4515, 435);
    // A box that starts empty sends no textChanged, so the matching button state is set by hand.
    cmdLinks->setEnabled(false);
    cmdSave = adminButton(this, "cmdSave", QStringLiteral("&Save"));
    placeTwips(cmdSave, 75, 5625, 2355, 435);
    cmdCancel = adminButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    placeTwips(cmdCancel, 2550, 5625, 2340, 435);

    connect(txtTndwin32, &QLineEdit::textChanged, this, [this] { updateLinksButton(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmCompany::cmdBrowse_Click"), [this] { browse(); });
    });
    connect(cmdLinks, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmCompany::cmdLinks_Click"), [this] { openLinks(); });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmCompany::cmdSave_Click"), [this] { save(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmCompany::nameBlankText()
{
    return QStringLiteral("Company Name Cannot be Left Blank");
}

// The test ignores case: "Plan.MDB" comes back unchanged, "plan" becomes "plan.mdb", and
// "plan.txt" becomes "plan.txt.mdb".
QString frmCompany::withMdbExtension(const QString &chosen)
{
    if (chosen.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".mdb");
}

QString frmCompany::startFolder()
{
    const QString folder = GetSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                                      QStringLiteral("TindralDatabaseFolder"),
                                      QString());
    // The empty test has to stay: QDir takes an empty path as the current directory, which would
    // pass as existing. An unset or vanished folder falls back on the application path.
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    return RtvPreferences::AppPath();
}

// Runs when the window opens and again after the links window closes. Each successful run
// overwrites the boxes from the store; only the path can come from elsewhere.
bool frmCompany::Activate()
{
    if (CompanyID.isEmpty())
        return false;
    CompanyRow row;
    if (!CompanyStore(adminstore::shared()).load(CompanyID, &row))
        return false;
    txtName->setText(row.CompanyName);
    txtAddress1->setText(row.CompanyAddress1);
    txtAddress2->setText(row.CompanyAddress2);
    txtAddress3->setText(row.CompanyAddress3);
    txtAddress4->setText(row.CompanyAddress4);
    txtPostcode->setText(row.CompanyPostcode);
    txtTelephone->setText(row.CompanyTelephone);
    txtFax->setText(row.CompanyFax);
    // Once openLinks() has noted a path, it wins over the stored one, so a path not yet saved
    // survives the reload.
    txtTndwin32->setText(m_rememberedPath.isEmpty() ? row.Tndwin32Path : m_rememberedPath);
    // Called directly because setText() sends no textChanged when the text stays the same, while
    // the file itself may have come or gone since the last test.
    updateLinksButton();
    return true;
}

int frmCompany::exec()
{
    // Stays false if Activate() fails or is cut short by an error, and the caller then gets
    // Rejected without a window.
    bool ready = false;
    trapErrors(QStringLiteral("frmCompany::Form_Activate"), [&] { ready = Activate(); });
    if (!ready)
        return QDialog::Rejected;
    return QDialog::exec();
}

void frmCompany::updateLinksButton()
{
    const QString path = txtTndwin32->text();
    // isFile() is false for a folder as well as for a missing path, so either keeps the button
    // off.
    cmdLinks->setEnabled(!path.isEmpty() && QFileInfo(path).isFile());
}

void frmCompany::browse()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Access Database Files (*.mdb)");
    const QString current = txtTndwin32->text();
    // A path already in the box decides the folder, even if its file is missing:
    // "C:/Data/plan.mdb" starts the dialog in "C:/Data".
    request.initialDir = current.isEmpty() ? startFolder() : QFileInfo(current).absolutePath();
    const QString chosen = messages().openFileName(request);
    // An empty answer leaves the path in the box as it was.
    if (!chosen.isEmpty())
        txtTndwin32->setText(withMdbExtension(chosen));
    updateLinksButton();
}

void frmCompany::openLinks()
{
    // Has to be noted before Activate() below, which would otherwise put the stored path back in
    // the box.
    m_rememberedPath = txtTndwin32->text();
    {
        // The inner block destroys the links window before the company is loaded again. A
        // showLinks hook receives the window with the same two fields set as the modal run does.
        frmLinks links(this);
        links.TndDB = m_rememberedPath;
        links.CompanyID = CompanyID;
        if (showLinks)
            showLinks(links);
        else
            execModal(&links);
    }
    Activate();
}

void frmCompany::save()
{
    // The name is the one box checked here; the others are stored as they stand, empty or not.
    if (txtName->text().isEmpty()) {
        MsgBox(nameBlankText(), vbInformation);
        return;
    }
    CompanyRow row;
    row.CompanyID = CompanyID;
    row.CompanyName = txtName->text();
    row.CompanyAddress1 = txtAddress1->text();
    row.CompanyAddress2 = txtAddress2->text();
    row.CompanyAddress3 = txtAddress3->text();
    row.CompanyAddress4 = txtAddress4->text();
    row.CompanyPostcode = txtPostcode->text();
    row.CompanyTelephone = txtTelephone->text();
    row.CompanyFax = txtFax->text();
    // Stored whether or not the file exists; the test on disk governs just the links button.
    row.Tndwin32Path = txtTndwin32->text();
    CompanyStore(adminstore::shared()).save(row);
    accept();
}

} // namespace qelm
