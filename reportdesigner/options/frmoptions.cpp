/*
 * Builds the options window and moves its values between the text boxes and the object in
 * OptionsTarget. The constructor binds each number box to a gate from PageOptions, and both
 * filling and checking the boxes go through NumberBox. Showing the window runs Form_Activate,
 * which reads the target. OK checks all three numbers before PageOptions::write gets them, while
 * Cancel only closes the window. The handlers run inside trapped or trapErrors, under the name
 * given there.
 */
#include "frmoptions.h"

#include "pageoptions.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm::quillet {

namespace {

// Fills one grid row with a label, a box and the unit, and hands back the box. The widgets have no
// parent yet; they get one through the layout of the group box.
QLineEdit *addRow(QGridLayout *grid, int row, const QString &label, const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("(mm)")), row, 2);
    return edit;
}

} // namespace

frmOptions::frmOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));

    auto *page = new QGroupBox(QStringLiteral("Page Layout"));
    auto *pageGrid = new QGridLayout(page);
    txtPageWidth =
        addRow(pageGrid, 0, QStringLiteral("Page Width"), QStringLiteral("txtPageWidth"));
    txtPageHeight =
        addRow(pageGrid, 1, QStringLiteral("Page Height"), QStringLiteral("txtPageHeight"));
    txtGridSize = addRow(pageGrid, 2, QStringLiteral("Grid Size"), QStringLiteral("txtGridSize"));
    txtGridSize->setToolTip(
        QStringLiteral("Please enter the grid size. Default is 2mm. Enter 0 to turn grid off."));

    auto *database = new QGroupBox(QStringLiteral("Database"));
    auto *dbRow = new QHBoxLayout(database);
    txtDBPath = new QLineEdit;
    txtDBPath->setObjectName(QStringLiteral("txtDBPath"));
    declareTextBox(txtDBPath);
    // cmdOK_Click uses the gates bound here, so a new number box needs its own bind before it is
    // added to the array there.
    NumberBox::bind(txtPageWidth, PageOptions::pageWidth());
    NumberBox::bind(txtPageHeight, PageOptions::pageHeight());
    NumberBox::bind(txtGridSize, PageOptions::gridSize());
    cmdBrowse = new QPushButton(QStringLiteral("..."));
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    dbRow->addWidget(new QLabel(QStringLiteral("Database Path")));
    dbRow->addWidget(txtDBPath, 1);
    dbRow->addWidget(cmdBrowse);

    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(database);
    layout->addLayout(buttons);

    connect(cmdBrowse, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmOptions::cmdBrowse_Click"), [this] { cmdBrowse_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmOptions::cmdOK_Click"), [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmOptions::cmdCancel_Click"), [this] { cmdCancel_Click(); }));
}

// Runs each time the window is shown, so OptionsTarget has to be set before that, and text typed
// earlier is replaced by the target's values.
void frmOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("frmOptions::Form_Activate"), [this] { Form_Activate(); });
}

void frmOptions::Form_Activate()
{
    // The pointer is also null once the target has been deleted; the boxes then keep what they
    // hold.
    if (!OptionsTarget)
        return;
    // All values are read before the first box changes, so a target that lacks a property raises
    // its error with the boxes untouched.
    const PageOptions::Shown shown = PageOptions::read(*OptionsTarget);
    NumberBox::show(txtGridSize, shown.gridSize);
    NumberBox::show(txtPageHeight, shown.pageHeight);
    NumberBox::show(txtPageWidth, shown.pageWidth);
    txtDBPath->setText(shown.dbPath);
}

void frmOptions::cmdBrowse_Click()
{
    FileDialogRequest request;
    // The database filter first: it is the one the dialog starts with.
    request.filter = QStringLiteral("Microsoft Access Database (*.mdb);;All Files (*.*)");
    const QString path = messages().openFileName(request);
    // An empty path leaves the present text alone.
    if (!path.isEmpty())
        txtDBPath->setText(path);
}

bool frmOptions::cmdOK_Click()
{
    // Each box through its gate, in the order the window shows them; the
    // first refused is said and keeps its text, and nothing is written.
    double read[3] = {};
    // The order matters twice: it decides which bad entry is reported first, and the results are
    // handed to PageOptions::write by position, as grid size, height and width.
    QLineEdit *const boxes[3] = {txtGridSize, txtPageHeight, txtPageWidth};
    for (int i = 0; i < 3; ++i) {
        QString refusal;
        const std::optional<QVariant> value = NumberBox::read(boxes[i], &refusal);
        // There is no number either when the gate refuses the text or when the value it gives
        // cannot be stored as one. The second case may leave refusal empty, and the message then
        // comes from the gate itself.
        const std::optional<double> number =
            value ? TypedNumber::storedNumber(*value) : std::nullopt;
        if (!number) {
            MsgBox(refusal.isEmpty() ? NumberBox::gate(boxes[i])->refusal(boxes[i]->text())
                                     : refusal,
                   vbExclamation | vbOKOnly);
            boxes[i]->setFocus();
            return false;
        }
        read[i] = *number;
    }
    // Without a target the window still closes as accepted. If write throws, accept is not reached
    // and the window stays open.
    if (OptionsTarget)
        PageOptions::write(*OptionsTarget, {read[0], read[1], read[2]});
    accept();
    return true;
}

void frmOptions::cmdCancel_Click()
{
    reject();
}

} // namespace qelm::quillet
