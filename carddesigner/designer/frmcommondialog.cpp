/*
 * Answers the designer's questions for files, colours and fonts through the message service, and
 * runs the editor for barcode settings. File and colour choices are remembered in the instance and
 * seed its next dialog. For barcodes the caller fills BarcodeTag and BarcodeNote, calls
 * ShowBarcodeProps and reads BarcodeTag back, with a hidden barcode control holding the settings
 * in between.
 */
#include "frmcommondialog.h"

#include "carddesigner/cards/carditemview.h"
#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/model/barcodetag.h"

#include "platform/core/componentregistry.h"
#include "platform/core/latebound.h"
#include "platform/messageservice.h"
#include "platform/core/vbrt.h"

#include <QFont>
#include <QStringList>

#include <cmath>

namespace qelm::cardola {

namespace {

frmCommonDialog::PropertiesEditor &editor()
{
    // One editor for all instances, made on first use. Empty means that the control's own dialog
    // is used.
    static frmCommonDialog::PropertiesEditor installed;
    return installed;
}

} // namespace

frmCommonDialog::frmCommonDialog(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form1"));
    setObjectName(QStringLiteral("frmCommonDialog"));
    hide();
    // The control is not ours: made by its ProgID, like the cards' barcodes.
    try {
        m_barcode = CreateObject(QString::fromLatin1(ctlLabel::BarcodeProgId));
        if (m_barcode) {
            m_barcode->setObjectName(QStringLiteral("Barcode"));
            if (auto *widget = qobject_cast<QWidget *>(m_barcode.data())) {
                widget->setParent(this);
                widget->hide();
            } else {
                m_barcode->setParent(this);
            }
        }
    } catch (const VbError &) {
        // The form stays usable for files, colours and fonts without the control; ShowBarcodeProps
        // is the method that then throws.
        m_barcode = nullptr;
    }
}

frmCommonDialog::~frmCommonDialog()
{
    BarcodeTag.clear();
}

QString frmCommonDialog::qtFilter(const QString &filter)
{
    // Pairs of description and patterns, all separated by "|".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // "Picture Files|*.jpg;*.gif" gives the parts "Picture Files" and "*.jpg;*.gif", and so
    // "Picture Files (*.jpg *.gif)". A last part without a partner is dropped, and a text without
    // any "|" makes no pair and is returned as it came.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    if (filters.isEmpty())
        return filter;
    return filters.join(QStringLiteral(";;"));
}

QString frmCommonDialog::ShowOpen(const QString &tFilter, const QString &tInitDir)
{
    // An empty argument keeps the value of the call before. A cancel returns an empty path but
    // leaves the remembered file name alone.
    if (!tFilter.isEmpty())
        m_filter = tFilter;
    if (!tInitDir.isEmpty())
        m_initDir = tInitDir;
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.initialDir = m_initDir;
    request.fileName = m_fileName;
    request.filter = qtFilter(m_filter);
    const QString chosen = messages().openFileName(request);
    if (!chosen.isEmpty())
        m_fileName = chosen;
    return chosen;
}

QString frmCommonDialog::ShowSave(const QString &tFilter)
{
    if (!tFilter.isEmpty())
        m_filter = tFilter;
    FileDialogRequest request;
    request.title = QStringLiteral("Save As");
    request.initialDir = m_initDir;
    request.fileName = m_fileName;
    request.filter = qtFilter(m_filter);
    // The designer asks about an existing file itself.
    request.overwritePrompt = false;
    const QString chosen = messages().saveFileName(request);
    if (!chosen.isEmpty())
        m_fileName = chosen;
    return chosen;
}

std::optional<quint32> frmCommonDialog::chooseColor()
{
    const std::optional<quint32> chosen = messages().color(m_color, QStringLiteral("Color"));
    if (chosen)
        m_color = *chosen;
    return chosen;
}

quint32 frmCommonDialog::ShowColor()
{
    return chooseColor().value_or(0);
}

void frmCommonDialog::ShowFont(QObject *txtToUse)
{
    try {
        QFont seed;
        if (auto *widget = qobject_cast<QWidget *>(txtToUse))
            seed = widget->font();
        const std::optional<QFont> chosen = messages().font(seed, QStringLiteral("Font"));
        // A cancel falls back to the seed, so the caller gets the text's present font and cannot
        // tell the cancel apart.
        const QFont f = chosen.value_or(seed);
        SelFontBold = f.bold();
        SelFontItalic = f.italic();
        // Halves go to the even number in the default rounding mode: 10.5 gives 10 and 11.5 gives
        // 12. A font sized in pixels has a point size of -1, which FormatText ignores.
        SelFontSize = qint16(std::nearbyint(f.pointSizeF()));
        SelFontName = f.family();
    } catch (const VbError &e) {
        if (library().DevMode)
            MsgBox(QString::number(e.number()) + QStringLiteral(" - ") + e.description());
    }
}

void frmCommonDialog::ShowBarcodeProps()
{
    if (!m_barcode)
        throw VbError(vberr::ObjectNotSet, QStringLiteral("frmCommonDialog::ShowBarcodeProps"),
                      QStringLiteral("Object variable not set: the barcode control"));
    if (!BarcodeTag.isEmpty()) {
        // The control's own values stand for lines the tag lacks.
        BarcodeItemTag tag = barcodeSettingsOf(m_barcode);
        tag.read(BarcodeTag);
        applyBarcodeSettings(tag, m_barcode);
    }
    // Set even when empty, so that the note of an earlier item is replaced.
    CallByName(m_barcode, QStringLiteral("PropertiesNote"), CallType::Let, {BarcodeNote});
    if (editor())
        editor()(m_barcode);
    else
        CallByName(m_barcode, QStringLiteral("ShowProps"), CallType::Method);
    // Read back whatever the editor did, so the tag takes the form that text() writes even if no
    // setting was changed.
    BarcodeTag = barcodeSettingsOf(m_barcode).text();
}

frmCommonDialog::PropertiesEditor frmCommonDialog::setPropertiesEditor(PropertiesEditor replacement)
{
    // The old editor is moved out before the new one is stored, so a caller can put it back later.
    PropertiesEditor previous = std::move(editor());
    editor() = std::move(replacement);
    return previous;
}

} // namespace qelm::cardola
