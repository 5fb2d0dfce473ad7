/*
 * Builds and runs the dialog that edits a barcode's text, type, height and text option. The values
 * live in public fields: setSettings() fills them, load() copies them into the controls, and
 * applyEntries() copies the controls back once every entry has passed its check. The OK button
 * closes the dialog only when applyEntries() succeeds. Positions are given in twips and converted
 * to screen units, and two ready-made sample pictures show the effect of the text option.
 */
#include "frmproperties.h"

#include "barcoderenderer.h"
#include "code128encoder.h"

#include <platform/imagesurface.h>
#include <platform/twips.h>
#include <platform/messageservice.h>
#include <platform/numberbox.h>
#include <platform/toolbox/controls/txt.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qelm {

namespace {

// The dialog's size without a note, and the space left under a note, in
// twips.
constexpr int DialogWidth = 4395;
constexpr int DialogHeight = 4365;
constexpr int NoteBottomMargin = 120;

QRect twips(int left, int top, int width, int height)
{
    return twipsToScreenRect(left, top, width, height);
}

// A small picture of a barcode, drawn by the control's own encoder.
QPixmap samplePicture(bool withText)
{
    // The drawing is measured on a throwaway surface first, because the real surface can be sized
    // only once the drawing's bounds are known. Both samples are then squeezed to the same 155 by
    // 55 pixels, whatever their proportions.
    BarcodeStyle style;
    style.height = 500;
    style.includeText = withText;
    ImageSurface measureSurface(100, 100);
    const BarcodeDrawing drawing =
        BarcodeVectorizer::vectorize(Code128Encoder::encode(QStringLiteral("Qelm")), style,
                                     BarcodeRenderer::measureOn(measureSurface));
    ImageSurface surface(drawing.bounds.width(), drawing.bounds.height() + 200, 192);
    BarcodeRenderer::paint(drawing, surface);
    return QPixmap::fromImage(
        surface.image().scaled(155, 55, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The line edit a toolbox text box types into.
QLineEdit *editOf(txt *box)
{
    // Looks only at direct children, so it depends on the text box holding its line edit directly;
    // without one the result is null.
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// The window hints ask for a title bar with no close button, in keeping with reject() doing
// nothing.
frmProperties::frmProperties(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Barcode Properties"));
    setFixedSize(twipsToScreenSize(DialogWidth, DialogHeight));
    // The layout was made for an 8-point dialog font; labels run up to their
    // fields so that wider fonts are not cut off.
    QFont dialogFont = font();
    // Set on the dialog itself, so the child widgets inherit it.
    dialogFont.setPointSizeF(8);
    setFont(dialogFont);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(twips(60, 3795, 4215, 450));
    // Enter in the dialog presses OK.
    m_ok->setDefault(true);

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("fraProps"));
    m_frame->setGeometry(twips(60, 0, 4260, 3615));

    auto *typeLabel = new QLabel(QStringLiteral("Barcode Type"), m_frame);
    typeLabel->setObjectName(QStringLiteral("lblBarcodeType"));
    typeLabel->setGeometry(twips(150, 210, 1245, 315));
    m_type = new QComboBox(m_frame);
    m_type->setObjectName(QStringLiteral("cmbBarcodeType"));
    m_type->setEditable(true);
    m_type->setGeometry(twips(1410, 180, 2445, 315));

    auto *textLabel = new QLabel(QStringLiteral("Barcode String"), m_frame);
    textLabel->setObjectName(QStringLiteral("lblText"));
    textLabel->setGeometry(twips(150, 690, 1245, 225));
    m_text = new txt(m_frame);
    m_text->setObjectName(QStringLiteral("txtText"));
    m_text->setAlignment(txt::AlignCenter);
    m_text->setTextBoxMode(txt::PlainTextMode);
    m_text->setOfficeStyle(true);
    m_text->setGeometry(twips(1410, 630, 2430, 360));

    m_includeText = new QCheckBox(QStringLiteral("Include Text on Barcode"), m_frame);
    m_includeText->setObjectName(QStringLiteral("chkIncludeText"));
    m_includeText->setGeometry(twips(165, 1425, 3600, 255));

    auto *heightLabel = new QLabel(QStringLiteral("Barcode Height"), m_frame);
    heightLabel->setObjectName(QStringLiteral("lblHeight"));
    heightLabel->setGeometry(twips(165, 1980, 1260, 255));
    m_height = new txt(m_frame);
    m_height->setObjectName(QStringLiteral("txtHeight"));
    m_height->setTextBoxMode(txt::PlainTextMode);
    m_height->setOfficeStyle(true);
    m_height->setGeometry(twips(1440, 1890, 1545, 360));
    declareTextBox(m_type); // a symbology's name, as typed
    declareTextBox(editOf(m_text));
    // load() and applyEntries() also go through NumberBox for this same line edit, so the height
    // is shown and read by one set of rules.
    NumberBox::bind(editOf(m_height), BarcodeSettings::heightBox());

    m_picNoText = new QLabel(m_frame);
    m_picNoText->setObjectName(QStringLiteral("picNoText"));
    m_picNoText->setGeometry(twips(900, 2520, 2400, 915));
    m_picWithText = new QLabel(m_frame);
    m_picWithText->setObjectName(QStringLiteral("picWithTezt"));
    m_picWithText->setGeometry(twips(930, 2520, 2400, 915));
    // Both labels sit in nearly the same place, so each gets its own white background and only one
    // is made visible.
    for (QLabel *picture : {m_picNoText, m_picWithText}) {
        picture->setAutoFillBackground(true);
        QPalette palette = picture->palette();
        palette.setColor(QPalette::Window, Qt::white);
        picture->setPalette(palette);
        picture->setAlignment(Qt::AlignCenter);
    }
    m_picNoText->setPixmap(samplePicture(false));
    m_picWithText->setPixmap(samplePicture(true));
    showSample(IncludeText); // one sample at a time, in the same place

    // A child of the dialog and not of the frame, as it is placed below the OK button. It stays
    // hidden until load() finds a note.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->hide();

    connect(m_includeText, &QCheckBox::toggled, this, &frmProperties::showSample);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (applyEntries())
            accept();
    });
}

// Changes only the stored values; the controls follow when load() is called.
void frmProperties::setSettings(const BarcodeSettings &settings)
{
    IncludeText = settings.includeText;
    BarcodeString = settings.barcodeString;
    BarcodeHeight = settings.barcodeHeight;
    BarcodeType = settings.barcodeType;
}

// Returns the stored values, so entries still being typed are not included until applyEntries()
// accepts them.
BarcodeSettings frmProperties::settings() const
{
    return BarcodeSettings{IncludeText, BarcodeString, BarcodeHeight, BarcodeType};
}

void frmProperties::load()
{
    // Called directly because setChecked() emits toggled only when the state changes, and a
    // repeated load may leave it as it was.
    showSample(IncludeText);
    m_includeText->setChecked(IncludeText);
    m_text->setText(BarcodeString);
    NumberBox::show(editOf(m_height), QVariant(qint64(BarcodeHeight)));
    // Cleared first so that a second load does not list the types twice. The edit text is set
    // last, because filling an empty combo box selects its first item and would overwrite it. A
    // type outside the list, such as EAN13, can still be shown this way.
    m_type->clear();
    m_type->addItems({QStringLiteral("Code39"), QStringLiteral("Code128")});
    m_type->setEditText(BarcodeType);
    // The note goes under the OK button, the dialog as much taller as it
    // needs.
    m_note->setText(Note);
    m_note->setVisible(!Note.isEmpty());
    if (Note.isEmpty()) {
        // Undoes the growth of an earlier load that had a note.
        setFixedSize(twipsToScreenSize(DialogWidth, DialogHeight));
        return;
    }
    const QRect place = twips(60, 4305, 4215, 0);
    // The wrapped height depends on the width, so the width is converted to pixels first and the
    // dialog's height is worked out from the result.
    const int height = m_note->heightForWidth(place.width());
    m_note->setGeometry(place.left(), place.top(), place.width(), height);
    setFixedSize(twipsToScreenX(DialogWidth),
                 place.top() + height + twipsToScreenY(NoteBottomMargin));
}

// Everything is read into locals and the fields are written only at the end, so a refusal of
// either the text or the height leaves all four stored values unchanged. The type and text are
// checked before the height, so only one message appears for each press of OK.
bool frmProperties::applyEntries()
{
    const QString type = m_type->currentText();
    const QString text = m_text->Text();
    QString refusal = BarcodeSettings::refusal(type, text);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbCritical | vbOKOnly);
        return false;
    }
    QLineEdit *heightBox = editOf(m_height);
    const std::optional<QVariant> typed = NumberBox::read(heightBox, &refusal);
    const std::optional<double> number = typed ? TypedNumber::storedNumber(*typed) : std::nullopt;
    // A height kept as it was shown is the control's own 16-bit value.
    if (!number || *number < -32768 || *number > 32767) {
        // The refusal is still empty when the entry was read but gave no number or one out of
        // range, so the message is then built from the typed text.
        MsgBox(refusal.isEmpty() ? BarcodeSettings::heightBox().refusal(heightBox->text())
                                 : refusal,
               vbCritical | vbOKOnly);
        heightBox->setFocus();
        return false;
    }
    const qint16 height = qint16(*number);
    IncludeText = m_includeText->isChecked();
    BarcodeString = text;
    BarcodeHeight = height;
    BarcodeType = type;
    return true;
}

// Sets both labels from one flag, so exactly one sample is chosen at a time.
void frmProperties::showSample(bool withText)
{
    m_picWithText->setVisible(withText);
    m_picNoText->setVisible(!withText);
}

} // namespace qelm
