/*
 * Draws and prints barcodes from one set of settings, m_settings, which the properties, the dialog
 * and the drawing calls share. GenerateBarcode() encodes the text, lays the symbols out and paints
 * them into m_surface; the child widget Picture only shows that image, so drawing into it is
 * followed by m_picture->update(). PrintBarcode() takes the stored type and text through the same
 * encoders to the printer or a script file. Encoder errors met on the way are raised again under a
 * public member's name, while a refused EAN text ends in a message box.
 */
#include "ctlbarcode.h"

#include "autobarcodetext.h"
#include "barcodeprintscript.h"
#include "barcoderenderer.h"
#include "code128encoder.h"
#include "code39encoder.h"
#include "eanencoder.h"
#include "frmproperties.h"

#include <platform/core/componentregistry.h>
#include <platform/errortrap.h>
#include <platform/imagesurface.h>
#include <platform/messageservice.h>
#include <platform/modalwindow.h>
#include <platform/printersurface.h>
#include <platform/toolbox/generalfunctions.h>
#include <platform/core/vberror.h>
#include <platform/twips.h>

#include <platform/core/vbrt.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

QELM_REGISTER_COMPONENT("Qelm_BarcodeProject.ctlBarcode", qelm::ctlBarcode)

namespace qelm {

namespace {

constexpr quint32 white = 0xFFFFFF;
constexpr quint32 systemWindow = 0x80000005;
constexpr quint32 systemWindowText = 0x80000008;
constexpr int printerError = 482;

// The encoder's error, raised again from the public member that met it.
[[noreturn]] void raiseFrom(const VbError &e, const char *member)
{
    throw VbError(e.number(), QStringLiteral("ctlBarcode::") + QLatin1String(member),
                  e.description());
}

// Names everything but EAN-13 "EAN-8", so it is called only once the symbology is known to be one
// of the two.
QString eanCaption(BarcodeSymbology symbology)
{
    return symbology == BarcodeSymbology::EAN13 ? QStringLiteral("EAN-13")
                                                : QStringLiteral("EAN-8");
}

// Visual Basic's button numbers, which MouseDown hands to the host and menuForButtonUp() compares
// with; other buttons give 0.
int vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int vbShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
           | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

// The drawing surface on screen: shows the control's picture and passes the
// mouse on to the control.
class ctlBarcode::Picture : public QWidget
{
public:
    explicit Picture(ctlBarcode *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("picBarcode"));
        // Qt then skips erasing the background, so paintEvent() has to cover the whole widget;
        // resizeEvent() keeps the surface as large as the widget for that.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_owner->surface().image());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        trapErrors(QStringLiteral("picBarcode_MouseDown"), [&] {
            m_owner->pictureMouseDown(event->button(), event->modifiers(), event->position());
        });
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        trapErrors(QStringLiteral("picBarcode_MouseUp"), [&] {
            m_owner->pictureMouseUp(event->button(), event->globalPosition().toPoint());
        });
    }

private:
    ctlBarcode *m_owner;
};

// resizeEvent() uses both the surface and the picture, so both are made before resize() is called.
ctlBarcode::ctlBarcode(QWidget *parent)
    : QWidget(parent), m_surface(std::make_unique<ImageSurface>(2325, 975))
{
    // These defaults are repeated in ReadProperties() and WriteProperties(). A value equal to its
    // default is not saved, so changing one place alone would load a different setting from the
    // one that was stored.
    m_settings.barcodeString = QStringLiteral("barcode");
    m_settings.barcodeHeight = 400;
    m_settings.barcodeType = QStringLiteral("1");
    setObjectName(QStringLiteral("ctlBarcode"));

    m_surface->setBackColor(systemWindow);
    m_surface->foreColor = systemWindowText;
    m_surface->fontName = QStringLiteral("Arial");
    m_surface->fontSize = 8.25;

    m_picture = new Picture(this);
    m_picture->setGeometry(twipsToScreenRect(0, 0, 2325, 975));
    buildMenus();
    resize(twipsToScreenSize(3945, 2115));
}

ctlBarcode::~ctlBarcode() = default;

ImageSurface &ctlBarcode::surface() const
{
    return *m_surface;
}

void ctlBarcode::buildMenus()
{
    const auto item = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    const auto separator = [](QMenu *menu, const char *name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };

    m_mainMenu = new QMenu(QStringLiteral("Main"), this);
    m_mainMenu->setObjectName(QStringLiteral("mnuMain"));
    // Draws the current settings again.
    connect(item(m_mainMenu, "mnuMainGenerate", QStringLiteral("Generate Barcode")),
            &QAction::triggered, this,
            trapped(QStringLiteral("mnuMainGenerate_Click"), [this] { GenerateBarcode(); }));
    separator(m_mainMenu, "mnuMainSep1");
    connect(item(m_mainMenu, "mnuMainClear", QStringLiteral("Clear Barcode")), &QAction::triggered,
            this, &ctlBarcode::ClearBarcode);
    separator(m_mainMenu, "mnuSep2");
    m_printAction = item(m_mainMenu, "mnuMainPrint", QStringLiteral("Print Barcode"));
    connect(m_printAction, &QAction::triggered, this,
            trapped(QStringLiteral("mnuMainPrint_Click"), [this] { PrintBarcode(false, false); }));

    // The design entries pass straight to signals: the control does not act itself, not even by
    // opening ShowProps() for the first, and leaves the response to the host.
    m_designMenu = new QMenu(QStringLiteral("Design"), this);
    m_designMenu->setObjectName(QStringLiteral("mnuDesign"));
    connect(item(m_designMenu, "mnuDesignProps", QStringLiteral("Edit Barcode Properties")),
            &QAction::triggered, this, &ctlBarcode::BarcodeOptions);
    separator(m_designMenu, "mnuDesignBrk1");
    connect(item(m_designMenu, "mnuDesignMove", QStringLiteral("Move Barcode Control")),
            &QAction::triggered, this, &ctlBarcode::BarcodeMove);
    separator(m_designMenu, "mnuDesignBrk2");
    connect(item(m_designMenu, "mnuDesignRemove", QStringLiteral("Remove")), &QAction::triggered,
            this, &ctlBarcode::BarcodeRemove);
}

BarcodeEncoding ctlBarcode::encode(const QString &type, const QString &text)
{
    switch (symbologyFromName(type)) {
    case BarcodeSymbology::Code39:
        return Code39Encoder::encode(Code39Encoder::prepare(text));
    case BarcodeSymbology::Code128:
        return Code128Encoder::encode(text);
    case BarcodeSymbology::EAN13:
        return EanEncoder::encodeEan13(text);
    case BarcodeSymbology::EAN8:
        return EanEncoder::encodeEan8(text);
    case BarcodeSymbology::None:
        break;
    }
    return BarcodeEncoding();
}

// With neither a text given nor one stored it returns before any signal, even for an automatic
// code. When encoding raises, the exception passes out after BarcodeGenerationStarted, and
// BarcodeGenerationFinished is not emitted.
void ctlBarcode::GenerateBarcode(const QString &gBarcodeString, bool AutoGenerate,
                                 qint16 gBarcodeHeight, bool IncludeText)
{
    Q_UNUSED(IncludeText)
    if (gBarcodeString.isEmpty() && m_settings.barcodeString.isEmpty())
        return;
    emit BarcodeGenerationStarted();
    if (AutoGenerate) {
        CreateAutoBarcode(*m_surface);
    } else {
        // The height is kept in the settings, so it also holds for later drawings and prints.
        if (gBarcodeHeight > 0)
            m_settings.barcodeHeight = gBarcodeHeight;
        // Trim only decides whether there is a text; "  A " is encoded with its spaces.
        drawByType(vb::Trim(gBarcodeString).isEmpty() ? m_settings.barcodeString : gBarcodeString);
        m_image = m_surface->image();
    }
    emit BarcodeGenerationFinished();
}

void ctlBarcode::drawByType(const QString &text)
{
    const BarcodeSymbology symbology = symbologyFromName(m_settings.barcodeType);
    // Without a symbology the text is kept, but the picture stays as it is.
    if (symbology == BarcodeSymbology::None) {
        m_settings.barcodeString = text;
        return;
    }
    // A text that cannot be encoded raises before it is kept, so a later
    // drawing of the stored text never meets it again. The EAN drawers only
    // refuse with a message, which they show again for the kept text.
    BarcodeEncoding encoding;
    try {
        encoding = encode(m_settings.barcodeType, text);
    } catch (const VbError &e) {
        if (symbology == BarcodeSymbology::EAN13 || symbology == BarcodeSymbology::EAN8) {
            m_settings.barcodeString = text;
            MsgBox(e.description(), vbCritical | vbOKOnly, eanCaption(symbology));
            return;
        }
        raiseFrom(e, "GenerateBarcode");
    }
    m_settings.barcodeString = text;
    // For Code 39 the encoding above only tested the text; drawCode39() encodes it again and adds
    // the progress signals.
    if (symbology == BarcodeSymbology::Code39) {
        drawCode39(*m_surface, text, m_settings.barcodeHeight, m_settings.includeText, 50);
        return;
    }
    // Reached only with an encoding that succeeded, so a refused text leaves the last barcode on
    // show.
    m_surface->setBackColor(white);
    BarcodeStyle style;
    style.height = m_settings.barcodeHeight;
    style.includeText = m_settings.includeText;
    style.fontSize = m_surface->fontSize;
    style.pixel = m_surface->pixelTwips();
    BarcodeRenderer::paint(
        BarcodeVectorizer::vectorize(encoding, style, BarcodeRenderer::measureOn(*m_surface)),
        *m_surface);
    m_picture->update();
}

// Serves the control's own picture and other surfaces, always in Code 39, whatever BarcodeType
// says. CreateAutoBarcode() ends here too, so an encoding error there would also carry the name
// GenerateBarcode.
void ctlBarcode::drawCode39(DrawingSurface &destination, const QString &text, double height,
                            bool includeText, double textRoom)
{
    if (text.isEmpty() && m_settings.barcodeString.isEmpty())
        return;
    BarcodeEncoding encoding;
    try {
        encoding = encode(QStringLiteral("Code39"), text);
    } catch (const VbError &e) {
        raiseFrom(e, "GenerateBarcode");
    }
    // The control's own picture is recognised by its address and made white, because it starts in
    // the window colour, which may be too dark for the bars. On another surface the back colour is
    // left to its owner.
    if (&destination == m_surface.get())
        m_surface->setBackColor(white);
    else
        destination.clear();
    BarcodeStyle style;
    style.height = height;
    style.includeText = includeText;
    style.textRoom = textRoom;
    // On a screen or picture the bars fall on whole pixels, or they do not scan.
    style.pixel = destination.pixelTwips();
    // A local, so a handler that changes the settings while events run below does not alter the
    // bars still to be painted.
    const BarcodeDrawing drawing =
        BarcodeVectorizer::vectorize(encoding, style, BarcodeRenderer::measureOn(destination));
    // Other handlers may run between the characters, as they could while a
    // long code was drawn column by column.
    BarcodeRenderer::paint(drawing, destination, QPointF(), [this](int number, int count) {
        // update() only asks for a repaint; the first processEvents() lets it happen before the
        // progress signal goes out, the second serves what the signal's handlers have posted.
        m_picture->update();
        QCoreApplication::processEvents();
        emit BarcodeGenerationProgress(0, qint16(count), qint16(number));
        QCoreApplication::processEvents();
    });
    m_picture->update();
}

void ctlBarcode::ClearBarcode()
{
    // Only the picture is emptied. BarcodeString stays, so GenerateBarcode() without arguments can
    // draw the code again.
    m_surface->clear();
    m_printAction->setEnabled(false);
    m_picture->update();
}

BarcodeEncoding ctlBarcode::printEncoding(const QString &type, const QString &text)
{
    const BarcodeSymbology symbology = symbologyFromName(type);
    if (symbology == BarcodeSymbology::None)
        return BarcodeEncoding();
    // Code128Encoder makes start, check and stop even of an empty text, which would print a
    // barcode that holds nothing.
    if (symbology == BarcodeSymbology::Code128 && text.isEmpty())
        return BarcodeEncoding();
    try {
        return encode(type, text);
    } catch (const VbError &e) {
        if (symbology == BarcodeSymbology::EAN13 || symbology == BarcodeSymbology::EAN8) {
            MsgBox(e.description(), vbCritical | vbOKOnly, eanCaption(symbology));
            return BarcodeEncoding();
        }
        raiseFrom(e, "PrintBarcode");
    }
}

// Works from the stored type and text, not from the picture: a property changed since the last
// drawing is printed with its new value.
QString ctlBarcode::PrintBarcode(bool ToScript, bool InkJetMode)
{
    // The text is checked before a script file or a print job is begun.
    const BarcodeEncoding encoding =
        printEncoding(m_settings.barcodeType, m_settings.barcodeString);
    if (encoding.isEmpty())
        return QString();

    if (!ToScript)
        return printTo(encoding, InkJetMode);
    GeneralFunctions functions;
    QVariant errNumber;
    QVariant errText;
    const QString path =
        functions.GetTempFileName(errNumber, errText, QStringLiteral("~"), QStringLiteral(".tmp"));
    BarcodePrintScript::write(path, BarcodePrintScript::lines(encoding, InkJetMode));
    // The file is left for the caller; nothing here deletes it.
    return path;
}

QString ctlBarcode::printTo(const BarcodeEncoding &encoding, bool inkJetMode)
{
    std::unique_ptr<PrinterSurface> printer =
        PrinterSurface::currentPrinter(QStringLiteral("Barcode"));
    BarcodeStyle style;
    style.height = m_settings.barcodeHeight;
    style.includeText = true; // printed barcodes always carry their text
    style.textRoom = 8;
    style.fontSize = printer->fontSize;
    // Only Code 39 is widened for ink-jet printing; the other symbologies keep the factor 1 in
    // either mode.
    style.widthFactor = inkJetMode && encoding.symbology() == BarcodeSymbology::Code39 ? 2 : 1;
    BarcodeRenderer::paint(
        BarcodeVectorizer::vectorize(encoding, style, BarcodeRenderer::measureOn(*printer)),
        *printer);
    // A failed job has to be raised, since the empty text returned below is also the answer after
    // a successful print.
    if (!printer->endDoc()) {
        throw VbError(printerError, QStringLiteral("ctlBarcode::PrintBarcode"),
                      QStringLiteral("The barcode could not be printed: ")
                          + printer->errorString());
    }
    return QString();
}

void ctlBarcode::CreateAutoBarcode(const QVariant &BarcodeDestination)
{
    if (auto *control = qobject_cast<ctlBarcode *>(BarcodeDestination.value<QObject *>())) {
        CreateAutoBarcode(*control->m_surface);
        // drawCode39() refreshes the picture of the control it runs on, so the target's own
        // picture is refreshed here.
        control->m_picture->update();
        return;
    }
    if (BarcodeDestination.canConvert<DrawingSurface *>()) {
        if (DrawingSurface *surface = BarcodeDestination.value<DrawingSurface *>())
            CreateAutoBarcode(*surface);
    }
}

// Height and text flag are fixed here: the stored BarcodeHeight and IncludeText have no effect,
// and the generated text does not replace BarcodeString.
void ctlBarcode::CreateAutoBarcode(DrawingSurface &destination)
{
    drawCode39(destination, AutoBarcodeText::make(), 1500, false, 8);
}

void ctlBarcode::ShowProps()
{
    frmProperties dialog(this);
    dialog.setSettings(m_settings.forDialog());
    dialog.Note = m_propertiesNote;
    dialog.load();
    // Unattended, the window is cancelled: the values go back unchanged.
    execModal(&dialog);
    const BarcodeSettings edited = dialog.settings();
    m_settings.barcodeType = edited.barcodeType;
    m_settings.includeText = edited.includeText;
    m_settings.barcodeString = edited.barcodeString;
    m_settings.barcodeHeight = edited.barcodeHeight;
}

void ctlBarcode::ReadProperties(const PropertyBag &bag)
{
    m_settings.barcodeString =
        bag.readProperty(QStringLiteral("BarcodeString"), QStringLiteral("barcode")).toString();
    bool ok = false;
    // A value that is no number or does not fit qint16 falls back to 400; 40000 cast directly
    // would become -25536. Zero and negative heights within the range are let through.
    const int height = bag.readProperty(QStringLiteral("BarcodeHeight"), 400).toInt(&ok);
    m_settings.barcodeHeight = ok && height >= -32768 && height <= 32767 ? qint16(height) : 400;
    m_enableRightClickMenu =
        bag.readProperty(QStringLiteral("EnableRightClickMenu"), false).toBool();
    m_settings.includeText = bag.readProperty(QStringLiteral("IncludeText"), false).toBool();
    m_designMode = bag.readProperty(QStringLiteral("DesignMode"), false).toBool();
    m_settings.barcodeType =
        bag.readProperty(QStringLiteral("BarcodeType"), QStringLiteral("1")).toString();
}

void ctlBarcode::WriteProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("BarcodeString"), m_settings.barcodeString,
                      QStringLiteral("barcode"));
    bag.writeProperty(QStringLiteral("BarcodeHeight"), int(m_settings.barcodeHeight), 400);
    bag.writeProperty(QStringLiteral("EnableRightClickMenu"), m_enableRightClickMenu, false);
    bag.writeProperty(QStringLiteral("IncludeText"), m_settings.includeText, false);
    bag.writeProperty(QStringLiteral("DesignMode"), m_designMode, false);
    bag.writeProperty(QStringLiteral("BarcodeType"), m_settings.barcodeType, QStringLiteral("1"));
}

// The symbology alone is enough to ask for the quiet zone, so the sample carries no text and no
// symbols. Its width in modules times the columns a module takes gives script columns.
int ctlBarcode::LeftQuietZone() const
{
    const BarcodeEncoding sample(symbologyFromName(m_settings.barcodeType), QString(), {});
    if (sample.symbology() == BarcodeSymbology::None)
        return 0;
    return sample.leftQuietZone() * sample.moduleColumns();
}

int ctlBarcode::RightQuietZone() const
{
    const BarcodeEncoding sample(symbologyFromName(m_settings.barcodeType), QString(), {});
    if (sample.symbology() == BarcodeSymbology::None)
        return 0;
    return sample.rightQuietZone() * sample.moduleColumns();
}

// Design mode wins: a right click then opens the design menu whatever EnableRightClickMenu says.
// Outside it the main menu needs that flag, and other buttons open nothing.
QMenu *ctlBarcode::menuForButtonUp(int button) const
{
    if (m_enableRightClickMenu && !m_designMode)
        return button == 2 ? m_mainMenu : nullptr;
    if (m_designMode && button == 2)
        return m_designMenu;
    return nullptr;
}

void ctlBarcode::pictureMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                  const QPointF &pos)
{
    emit MouseDown(qint16(vbButton(button)), qint16(vbShift(modifiers)),
                   float(pos.x() * DrawingSurface::twipsPerPixel),
                   float(pos.y() * DrawingSurface::twipsPerPixel));
}

void ctlBarcode::pictureMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    // popup() returns at once, so the mouse event ends before an entry is chosen.
    if (QMenu *menu = menuForButtonUp(vbButton(button)))
        menu->popup(globalPos);
}

void ctlBarcode::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture fills the control and the surface follows with the same size in twips, which
    // paintEvent() relies on. The barcode is not drawn again here.
    m_picture->setGeometry(rect());
    m_surface->setSize(width() * DrawingSurface::twipsPerPixel,
                       height() * DrawingSurface::twipsPerPixel);
}

} // namespace qelm
