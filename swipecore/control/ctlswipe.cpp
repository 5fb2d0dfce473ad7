/*
 * Runs a serial card reader as a widget: bytes from the port become text lines, and the lamp and
 * events show whether the port is open. onReadyRead queues bytes in m_pending, and deliver moves
 * them into m_line and raises DataReceived at each line end. setPortOpen probes the ports if that
 * has not happened yet, takes the chosen option, opens or closes, and ends in raiseState, which
 * sets the lamp and announces the real state. A lost device or refused settings take the same way
 * out: keep the reason in m_portError, closePort, then raiseState.
 */
#include "ctlswipe.h"

#include "swipecore/comports.h"
#include "swipecore/modrtvcore.h"

#include "platform/toolbox/controls/toolboxsupport.h"
#include "platform/colors.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"
#include "platform/core/textfile.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>

#include <cmath>

#include <unistd.h>

namespace qelm {

namespace {

// Error numbers of the serial control, which the probe's rules go by.
constexpr int ErrDeviceUnavailable = 68;
constexpr int ErrInvalidPort = 8002;
constexpr int ErrPortAlreadyOpen = 8005;
constexpr int ErrDeviceNotOpen = 8012;

// The face in twips: a fixed size, the lamp and its shadow at the top left,
// the four port options in a column to their right.
constexpr double faceWidth = 1635;
constexpr double faceHeight = 1005;
constexpr double lampSize = 510;
constexpr double shadowSize = 540;
constexpr double optionLeft = 690;
// The step from one option to the next: option i starts at i * 240 twips.
constexpr double optionTop = 240;
constexpr double optionWidth = 900;
constexpr double optionHeight = 255;
constexpr quint32 shadowColor = 0x808080u;

} // namespace

// The options are made before layoutFace and applyColors, which go through all of them. The ports
// are not probed here, but when they are first needed.
ctlSwipe::ctlSwipe(QWidget *parent) : QWidget(parent), m_port(this)
{
    for (int i = 0; i < ComPorts::count; ++i) {
        m_options[i] = new QRadioButton(QStringLiteral("COM%1").arg(i + 1), this);
        // The object names count from 0, so optComPort0 is COM1.
        m_options[i]->setObjectName(QStringLiteral("optComPort%1").arg(i));
    }
    m_options[0]->setChecked(true);
    connect(&m_port, &QSerialPort::readyRead, this, &ctlSwipe::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &ctlSwipe::onError);
    layoutFace();
    applyColors();
}

ctlSwipe::~ctlSwipe()
{
    // Keeps the closing port from calling back into a control that is being destroyed.
    QSignalBlocker block(&m_port);
    if (m_port.isOpen())
        m_port.close();
}

QString ctlSwipe::swAppPath() const
{
    return modRtvCore::syncFolder();
}

void ctlSwipe::setSwAppPath(const QString &folder)
{
    modRtvCore::setSyncFolder(folder);
}

void ctlSwipe::setCurCommPort(qint16 port)
{
    // Checked before anything changes, so a refused number leaves the old port selected. It also
    // keeps the index port - 1 within m_options.
    if (port < 1 || port > ComPorts::count) {
        throw VbError(vberr::InvalidPropertyValue, QStringLiteral("ctlSwipe::curCommPort"),
                      QStringLiteral("Invalid property value: there is no port COM%1; the "
                                     "ports are COM1 to COM4.")
                          .arg(port));
    }
    m_commPort = port;
    m_options[port - 1]->setChecked(true);
}

void ctlSwipe::setBackColor(quint32 color)
{
    m_backColor = color;
    applyColors();
}

void ctlSwipe::setForeColor(quint32 color)
{
    m_foreColor = color;
    applyColors();
}

bool ctlSwipe::CommPortEnabled(int portNumber)
{
    if (portNumber < 1 || portNumber > ComPorts::count)
        return false;
    ensureProbed();
    return m_options[portNumber - 1]->isEnabled();
}

void ctlSwipe::setSettings(const QString &text)
{
    // Called for its check alone: bad text throws before m_settings changes. The text is kept as
    // given, so " 4800 , O , 7 , 1.5 " reads back with its blanks.
    SerialSettings::parseOrDefault(text);
    m_settings = text;
    setupPorts();
}

void ctlSwipe::ensureProbed()
{
    if (!m_probed)
        setupPorts();
}

// Returns 0 for a usable port, otherwise one of the error numbers above, by opening the device
// briefly. setupPorts decides which of them disable the option.
int ctlSwipe::probe(int port) const
{
    const QString path = ComPorts::devicePath(port);
    if (path.isEmpty())
        return ErrInvalidPort;
    // The port this control reads is plainly usable.
    if (m_port.isOpen() && path == m_openPath)
        return 0;
    if (!QFileInfo::exists(path))
        return ErrDeviceUnavailable;
    // A separate port object, so the trial does not touch m_port or set off the slots connected to
    // it.
    QSerialPort trial;
    trial.setPortName(path);
    if (trial.open(QIODevice::ReadWrite)) {
        trial.close();
        return 0;
    }
    switch (trial.error()) {
    case QSerialPort::DeviceNotFoundError:
        return ErrDeviceUnavailable;
    // access() tells the two cases apart: when this user may read and write the device and the
    // open was still refused, another program is taken to hold it.
    case QSerialPort::PermissionError:
        // Busy (another program holds it) or not ours to use at all.
        return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0 ? ErrPortAlreadyOpen
                                                                               : ErrDeviceNotOpen;
    case QSerialPort::OpenError:
        return ErrPortAlreadyOpen;
    default:
        return ErrDeviceNotOpen;
    }
}

void ctlSwipe::setupPorts()
{
    // Set first because PortClosed may be raised below, and a handler that asks CommPortEnabled
    // would otherwise start a second probe from inside this one.
    m_probed = true;
    for (int port = 1; port <= ComPorts::count; ++port) {
        const int error = probe(port);
        // ErrPortAlreadyOpen is left out on purpose: a port that is busy now may be free later, so
        // its option stays selectable.
        if (error == ErrDeviceUnavailable || error == ErrInvalidPort || error == ErrDeviceNotOpen)
            m_options[port - 1]->setEnabled(false);
    }
    if (m_port.isOpen()) {
        // The reader goes on with the new settings, or is shown closed.
        if (!SerialSettings::parseOrDefault(m_settings).applyTo(m_port)) {
            // Put together before closePort, which clears the m_openPath used in the text.
            m_portError = QStringLiteral("%1: the device refused the settings '%2' (%3).")
                              .arg(m_openPath, m_settings, m_port.errorString());
            closePort();
            raiseState();
        }
    }
    // The index holds because every place that sets m_commPort keeps it within 1 to 4.
    m_options[m_commPort - 1]->setChecked(true);
}

int ctlSwipe::selectedOption() const
{
    for (int i = 0; i < ComPorts::count; ++i) {
        if (m_options[i]->isChecked())
            return i + 1;
    }
    return 0;
}

// Asking for the state the port is already in opens and closes nothing, but the event is raised
// again. An option clicked by the user reaches m_commPort here, when the port really changes
// state.
void ctlSwipe::setPortOpen(bool open)
{
    ensureProbed();
    if (open != m_port.isOpen()) {
        if (const int option = selectedOption())
            m_commPort = qint16(option);
        if (open)
            openPort(m_commPort);
        else
            closePort();
    }
    raiseState();
}

// Does not throw on failure: the port stays closed, m_portError keeps the reason, and raiseState
// then announces PortClosed.
void ctlSwipe::openPort(int port)
{
    m_portError.clear();
    const QString path = ComPorts::devicePath(port);
    m_port.setPortName(path);
    // The port is still closed here; QSerialPort keeps these values and applies them when it
    // opens.
    SerialSettings::parseOrDefault(m_settings).applyTo(m_port);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_portError = QStringLiteral("%1: %2").arg(path, m_port.errorString());
        writeProgramLog(QStringLiteral("COM%1 could not be opened: %2").arg(port).arg(m_portError));
        return;
    }
    m_openPath = path;
    // Starts with empty buffers, so half a line from an earlier session is not joined to the first
    // new one.
    m_pending.clear();
    m_line.clear();
    m_droppingLine = false;
}

// Signals are blocked while closing, so an error raised by the close does not come back through
// onError. No event is raised here; the callers follow with raiseState.
void ctlSwipe::closePort()
{
    {
        QSignalBlocker block(&m_port);
        if (m_port.isOpen())
            m_port.close();
    }
    m_openPath.clear();
    m_pending.clear();
    m_line.clear();
    m_droppingLine = false;
}

// Goes by the port itself and not by what was asked for. The lamp is set before the event, so a
// handler already reads the new colour.
void ctlSwipe::raiseState()
{
    if (m_port.isOpen()) {
        m_lamp = lampOpen;
        update();
        emit PortOpened();
    } else {
        m_lamp = lampClosed;
        update();
        emit PortClosed();
    }
}

void ctlSwipe::onReadyRead()
{
    m_pending += m_port.readAll();
    deliver();
}

// For "12\r\nA" the first four bytes make the line "12", which is raised without its CR LF. The
// "A" stays in m_line until more bytes arrive.
void ctlSwipe::deliver()
{
    // A handler that lets events run (a message box) may bring more bytes
    // here; they join the queue that the outer loop is working through.
    if (m_delivering)
        return;
    m_delivering = true;
    // Resets the flag however the function is left; if it stayed set, no later line would be
    // delivered.
    const auto done = qScopeGuard([this] { m_delivering = false; });
    qsizetype taken = 0;
    while (taken < m_pending.size()) {
        m_line += m_pending.at(taken++);
        if (!m_line.endsWith("\r\n")) {
            // The longest line delivered has 4095 bytes of text: with its CR it is 4096, and the
            // LF then ends it. One byte more of text makes 4097 at the CR, and the line is
            // dropped.
            if (m_line.size() > maxLineBytes) {
                // A device that never ends its line must not fill memory:
                // the line is dropped, said once, and skipped to its end.
                if (!m_droppingLine)
                    writeProgramLog(QStringLiteral("COM%1: a line of more than %2 bytes "
                                                   "without a line end was dropped")
                                        .arg(m_commPort)
                                        .arg(maxLineBytes));
                m_droppingLine = true;
                m_line = m_line.right(1); // a CR here may begin the line end
            }
            continue;
        }
        m_line.chop(2);
        // The reader's text, as every line of outside text is read: UTF-8,
        // else Windows-1252, whatever its first bytes look like (FF FE is
        // no byte-order mark here, but a reader's bytes before its digits).
        QString data = TextFile::decodeLine(m_line);
        m_line.clear();
        // The used bytes are removed and the index reset before the event is raised. A handler may
        // bring in more bytes or close the port, which empties m_pending, and the loop then still
        // goes on from a valid position.
        m_pending.remove(0, taken);
        taken = 0;
        // This line end belongs to the line that grew too long. Its tail is discarded, and the
        // next line is delivered normally.
        if (m_droppingLine) {
            m_droppingLine = false;
            continue;
        }
        // An error in a handler is trapped for each line, so the lines queued behind it are still
        // delivered.
        trapErrors(QStringLiteral("ctlSwipe DataReceived"), [&] { emit DataReceived(data); });
    }
    // Every byte has been taken by now; an unfinished line is held in m_line, not here.
    m_pending.clear();
}

void ctlSwipe::onError(QSerialPort::SerialPortError error)
{
    // A reader unplugged or a line hung up (a hung-up line reads as a read
    // error for ever): the port reads nothing more, so it is closed and shown
    // so.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        || !m_port.isOpen())
        return;
    // The path and the port's error text are read before closePort clears the path and closes the
    // device.
    m_portError = QStringLiteral("%1: %2").arg(m_openPath, m_port.errorString());
    writeProgramLog(QStringLiteral("COM%1 was lost: %2").arg(m_commPort).arg(m_portError));
    closePort();
    raiseState();
}

// The options get the palette and a filled background of their own, so they show the same colours
// as the face around them.
void ctlSwipe::applyColors()
{
    QPalette face = palette();
    face.setColor(QPalette::WindowText, toQColor(m_foreColor));
    face.setColor(QPalette::ButtonText, toQColor(m_foreColor));
    face.setColor(QPalette::Text, toQColor(m_foreColor));
    face.setColor(QPalette::Window, toQColor(m_backColor));
    face.setColor(QPalette::Button, toQColor(m_backColor));
    setAutoFillBackground(true);
    setPalette(face);
    for (QRadioButton *option : m_options) {
        option->setAutoFillBackground(true);
        option->setPalette(face);
    }
}

// The options start at 0, 240, 480 and 720 twips. The last one ends at 975, within the face height
// of 1005.
void ctlSwipe::layoutFace()
{
    setFixedSize(twipsToScreenX(faceWidth), twipsToScreenX(faceHeight));
    for (int i = 0; i < ComPorts::count; ++i)
        m_options[i]->setGeometry(twipsToScreenX(optionLeft), twipsToScreenX(optionTop * i),
                                  twipsToScreenX(optionWidth), twipsToScreenX(optionHeight));
}

QSize ctlSwipe::sizeHint() const
{
    return QSize(twipsToScreenX(faceWidth), twipsToScreenX(faceHeight));
}

void ctlSwipe::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Setting the fixed size can itself cause a resize; the comparison ends that round once the
    // size is right.
    if (size() != sizeHint())
        layoutFace();
}

void ctlSwipe::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(shadowColor));
    // Drawn first and 30 twips larger than the lamp, so an edge of it shows at the lower right.
    painter.drawEllipse(QRect(0, 0, twipsToScreenX(shadowSize), twipsToScreenX(shadowSize)));
    painter.setPen(QPen(toQColor(vbBlack), 1));
    painter.setBrush(toQColor(m_lamp));
    // One pixel smaller each way, because the outline of width 1 adds a pixel to the drawn size.
    painter.drawEllipse(QRect(0, 0, twipsToScreenX(lampSize) - 1, twipsToScreenX(lampSize) - 1));
}

// setupPorts runs last because it works with the settings and the port restored above it.
void ctlSwipe::readProperties(const PropertyBag &bag)
{
    // A damaged bag costs the damaged value only: it is logged and the
    // default taken, so the host form still loads.
    try {
        const QString settings =
            bag.readProperty(QStringLiteral("Settings"), SerialSettings::defaultText()).toString();
        // Throws for unusable text before m_settings is assigned, which leads to the default
        // below.
        SerialSettings::parseOrDefault(settings);
        m_settings = settings;
    } catch (const VbError &e) {
        writeProgramLog(QStringLiteral("ctlSwipe: saved Settings unusable (%1); the default is "
                                       "used.")
                            .arg(e.description()));
        m_settings = SerialSettings::defaultText();
    }
    int port = 1;
    try {
        port = bag.readProperty(QStringLiteral("Port"), 1).toInt();
    } catch (const VbError &e) {
        writeProgramLog(QStringLiteral("ctlSwipe: saved Port unusable (%1); COM1 is used.")
                            .arg(e.description()));
    }
    // A number that can be read but lies out of range, such as 7, also becomes COM1, without a log
    // entry.
    m_commPort = port >= 1 && port <= ComPorts::count ? qint16(port) : qint16(1);
    m_options[m_commPort - 1]->setChecked(true);
    m_backColor = tbx::readColor(bag, QStringLiteral("BackColor"), defaultBackColor);
    m_foreColor = tbx::readColor(bag, QStringLiteral("ForeColor"), 0);
    applyColors();
    setupPorts();
}

// A value equal to its default is left out, so an unchanged control gives an empty bag. The
// defaults must match those in readProperties, or a value left out would come back as a different
// one.
void ctlSwipe::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("Settings"), m_settings, SerialSettings::defaultText());
    bag.writeProperty(QStringLiteral("Port"), int(m_commPort), 1);
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, defaultBackColor);
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, quint32(0));
}

// Takes a plain map, so hosts that call by name can load the properties without a PropertyBag.
void ctlSwipe::ReadProperties(const QVariantMap &bag)
{
    readProperties(PropertyBag(bag));
}

QVariantMap ctlSwipe::WriteProperties() const
{
    PropertyBag bag;
    writeProperties(bag);
    return bag.values();
}

} // namespace qelm

// Lets a host form create the control from its ProgID.
QELM_REGISTER_COMPONENT("Qelm_RtvCore.ctlSwipe", qelm::ctlSwipe)
