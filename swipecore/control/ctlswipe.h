#pragma once

#include "swipecore/serialsettings.h"

#include "platform/core/componentregistry.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <QWidget>

#include <array>

class QRadioButton;

namespace qelm {

// One serial card reader (ProgID Qelm_RtvCore.ctlSwipe) on one of the ports
// COM1 to COM4 (devices as ComPorts maps them). It gathers what the reader
// sends into lines ended by CR LF and raises DataReceived once a line, shows
// the four ports as options (disabled when the device was not usable when the
// ports were probed) and the port's state as a lamp, green when open and red
// when closed. Its swAppPath sets the process's sync file folder.
class ctlSwipe : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString BarcodeString READ BarcodeString WRITE setBarcodeString)
    Q_PROPERTY(QString swAppPath READ swAppPath WRITE setSwAppPath)
    Q_PROPERTY(qint16 curCommPort READ curCommPort WRITE setCurCommPort)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool PortOpen READ PortOpen WRITE setPortOpen)
    Q_PROPERTY(QString Settings READ Settings WRITE setSettings)
    Q_PROPERTY(QString PortError READ PortError)

public:
    static constexpr quint32 defaultBackColor = 0x8000000Fu; // the button face colour
    static constexpr quint32 lampOpen = 0x00FF00u;           // 65280
    static constexpr quint32 lampClosed = 0x0000FFu;         // 255

    Q_INVOKABLE explicit ctlSwipe(QWidget *parent = nullptr);
    // An open port is closed, without an event.
    ~ctlSwipe() override;

    // Kept only.
    QString BarcodeString() const { return m_barcodeString; }
    void setBarcodeString(const QString &value) { m_barcodeString = value; }
    // The sync folder of the whole process, shared with every recorder.
    QString swAppPath() const;
    void setSwAppPath(const QString &folder);

    // Setting selects the port's option; the reader moves to it when the port
    // is next opened. Raises 380 outside 1 to 4.
    qint16 curCommPort() const { return m_commPort; }
    void setCurCommPort(qint16 port);

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 color);

    // Whether the port passed the probe: its device was there and could be
    // opened (or was held by another program).
    Q_INVOKABLE bool CommPortEnabled(int portNumber);

    bool PortOpen() const { return m_port.isOpen(); }
    // Opens the port of the selected option or closes the port; then raises
    // PortOpened or PortClosed by the real state and sets the lamp. A port
    // that cannot be opened stays closed without a message; PortError says
    // why.
    void setPortOpen(bool open);

    QString Settings() const { return m_settings; }
    // Raises 380 for text that is not serial settings. Probes the ports again;
    // an open port takes the new settings at once, or is closed (PortClosed)
    // when the device refuses them.
    void setSettings(const QString &text);

    // Why the port last failed to open or was lost; "" after a good open.
    QString PortError() const { return m_portError; }

    // The lamp's colour, 0x00BBGGRR.
    quint32 lampColor() const { return m_lamp; }
    // The device the port is open on; "" when closed.
    QString openDevice() const { return m_port.isOpen() ? m_openPath : QString(); }

    // Design-time properties: "Settings", "Port", "BackColor", "ForeColor".
    // Reading them applies the colours and probes the ports.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

    QSize sizeHint() const override;

signals:
    // A complete line has arrived; Data is the line without its CR LF.
    void DataReceived(QString &Data);
    void PortOpened();
    void PortClosed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupPorts();
    void ensureProbed();
    int probe(int port) const;
    void applyColors();
    void layoutFace();
    int selectedOption() const;
    void openPort(int port);
    void closePort();
    void raiseState();
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void deliver();

public:
    // A reader's line is a card identifier: one that runs past this many
    // bytes without its line end is no card, and is dropped.
    static constexpr qsizetype maxLineBytes = 4096;

private:
    QString m_barcodeString;
    qint16 m_commPort = 1;
    quint32 m_backColor = defaultBackColor;
    quint32 m_foreColor = 0;
    QString m_settings = SerialSettings::defaultText();
    QString m_portError;
    QString m_openPath;
    quint32 m_lamp = lampClosed;
    bool m_probed = false;

    QSerialPort m_port;
    std::array<QRadioButton *, 4> m_options{};
    QByteArray m_pending;
    QByteArray m_line;
    bool m_droppingLine = false; // the line under way has outgrown maxLineBytes
    bool m_delivering = false;
};

} // namespace qelm
