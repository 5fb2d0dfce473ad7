/*
 * Edits the stored printing settings in a small fixed-size dialog. The constructor builds the
 * controls, connects them and ends with LoadOptions, which copies the values of RtvPreferences
 * into them. A click on Print runs SaveOptions and then accepts, so a caller that sees the dialog
 * accepted finds the new settings already stored. Closing the window by its title bar stores
 * nothing.
 */
#include "frmprintoptions.h"

#include "modbuttonforecolor.h"
#include "formhelpers.h"
#include "recordlookups.h"
#include "rtvpreferences.h"

#include "platform/errortrap.h"
#include "platform/numberbox.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace qelm {

namespace {

// The boxes share one left edge and size, so a caller gives only the top, in twips. The parent
// owns the new box and deletes it.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, double top)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(twipsToScreenX(60), twipsToScreenX(top), twipsToScreenX(2040),
                     twipsToScreenX(255));
    return box;
}

} // namespace

frmPrintOptions::frmPrintOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintOptions"));
    setWindowTitle(QStringLiteral("Print Options"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToScreenX(3135), twipsToScreenX(2670));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The tracker's green (&H0075A315) a shade darker, so that white reads on
    // it.
    pal.setColor(QPalette::Window, QColor(0x11, 0x83, 0x5E));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    chkStats = checkBox(this, "chkStats", QStringLiteral("Include Stats"), 120);
    chkLegend = checkBox(this, "chkLegend", QStringLiteral("Include Legend"), 525);
    chkWatermark = checkBox(this, "chkWatermark", QStringLiteral("Include Watermark Text"), 960);
    // This text stands only until LoadOptions, at the end of the constructor, replaces it with the
    // stored watermark.
    txtWatermark = new QLineEdit(QStringLiteral("Enter your Text Here"), this);
    declareTextBox(txtWatermark);
    txtWatermark->setObjectName(QStringLiteral("txtWatermark"));
    txtWatermark->setAlignment(Qt::AlignCenter);
    txtWatermark->setGeometry(twipsToScreenX(60), twipsToScreenX(1335), twipsToScreenX(3000),
                              twipsToScreenX(300));
    chkPreview = checkBox(this, "chkPreview", QStringLiteral("Show Preview Window"), 1815);
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    // Its white caption on a face of the window's green, not on the style's near-white.
    cmdPrint->setStyleSheet(QStringLiteral(
        "QPushButton { background: #11835E; border: 1px solid white; border-radius: 3px; }"
        " QPushButton:pressed { background: #0B5A40; }"));
    cmdPrint->setGeometry(twipsToScreenX(90), twipsToScreenX(2175), twipsToScreenX(2970),
                          twipsToScreenX(420));

    modGeneral::CentreForm(this);
    modButtonForeColor::SetButtonForeColor(cmdPrint, 0xFFFFFF, 4);
    // clicked comes from the user's action and not from setChecked, so LoadOptions has to set the
    // enabled state of the text itself.
    connect(chkWatermark, &QCheckBox::clicked, this,
            [this] { txtWatermark->setEnabled(chkWatermark->checkState() != Qt::Unchecked); });
    connect(cmdPrint, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdPrint_Click"), [this] {
                // Saving comes first: an error thrown by SaveOptions skips accept, and the dialog
                // is not reported as accepted with settings that were not stored.
                SaveOptions();
                accept();
            }));
    LoadOptions();
}

frmPrintOptions::~frmPrintOptions()
{
    // The button still exists here, because child widgets are deleted by the base class after this
    // body has run.
    modButtonForeColor::RemoveButtonForeColor(cmdPrint);
}

void frmPrintOptions::LoadOptions()
{
    chkStats->setChecked(RtvPreferences::IncludeStats());
    chkLegend->setChecked(RtvPreferences::IncludeLegend());
    chkWatermark->setChecked(RtvPreferences::IncludeWatermark());
    txtWatermark->setText(RtvPreferences::WatermarkText());
    txtWatermark->setEnabled(chkWatermark->isChecked());
    chkPreview->setChecked(RtvPreferences::ShowPreview());
}

void frmPrintOptions::SaveOptions()
{
    RtvPreferences::setIncludeLegend(chkLegend->checkState() != Qt::Unchecked);
    RtvPreferences::setIncludeStats(chkStats->checkState() != Qt::Unchecked);
    RtvPreferences::setIncludeWatermark(chkWatermark->checkState() != Qt::Unchecked);
    // The text is stored whether or not the watermark is switched on, so switching it off does not
    // lose what was typed.
    RtvPreferences::setWatermarkText(txtWatermark->text());
    RtvPreferences::setShowPreview(chkPreview->checkState() != Qt::Unchecked);
}

} // namespace qelm
