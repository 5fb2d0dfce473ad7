/*
 * Builds the control panel for one networked recorder: name, address and number boxes, a display
 * mode list, and buttons to connect, set the time, fetch swipe data and ask for removal. The Rx9q
 * object does the device work, while this widget checks input, shows status and passes failures on
 * through Problem. A connection attempt ends in Connected or ConnectFailed, and the first of these
 * unlocks the controls that need a device. Fetched swipes are copied to the application folder,
 * and the button path then hands the copy to the Rotavo program. The launcher that starts that
 * program is shared by all panels in the process.
 */
#include "ctlrxqd.h"
#include "monitor/modgeneral.h"

#include "rx9q.h"
#include "syncdownload.h"

#include "modbuttonforecolor.h"
#include "platform/core/appfolder.h"
#include "platform/core/showntext.h"
#include "suite/modbuttonforecolor.h"
#include "platform/errortrap.h"
#include "platform/twips.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace qelm::glimmet {

namespace {

ctlRxqD::Launcher &launcher()
{
    // A function-local static is built on first use, so there is always a launcher to call, even
    // if setLauncher() never ran.
    static ctlRxqD::Launcher l = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return l;
}

const QString kField = QStringLiteral("background: #2A8361; color: white;");

} // namespace

// Widgets and the Rx9q object get this panel as parent, so Qt deletes them with it and the raw
// pointers need no cleanup.
ctlRxqD::ctlRxqD(QWidget *parent) : QWidget(parent), m_rx(new Rx9q(this))
{
    setAutoFillBackground(true);
    // The buttons keep a face of the panel's green, dark enough for white.
    setStyleSheet(QStringLiteral("QWidget { background: #25644C; color: white; } ")
                  + modGeneral::buttonStyle());
    // Positions are given in twips and converted to pixels, so new controls should use the same
    // conversion to line up with the rest.
    auto label = [this](const QString &text, double left, double top) {
        auto *l = new QLabel(text, this);
        l->move(twipsToScreenX(left), twipsToScreenY(top));
        return l;
    };
    auto field = [this](const QString &text, const QRect &place) {
        auto *e = new QLineEdit(text, this);
        e->setGeometry(place);
        e->setStyleSheet(kField);
        return e;
    };
    auto button = [this](const QString &text, const QRect &place) {
        auto *b = new QPushButton(text, this);
        b->setGeometry(place);
        return b;
    };
    label(QStringLiteral("Device Name"), 180, 195);
    m_txtName = field(QStringLiteral("Device Name"), twipsToScreenRect(180, 450, 4635, 285));
    label(QStringLiteral("IP Address"), 180, 840);
    m_txtIP = field(QStringLiteral("0.0.0.0"), twipsToScreenRect(195, 1125, 2280, 285));
    label(QStringLiteral("Device Number"), 2505, 840);
    m_txtDeviceNumber = field(QString(), twipsToScreenRect(2505, 1125, 2280, 285));
    declareTextBox(m_txtName);
    declareTextBox(m_txtIP); // an address or a host name
    NumberBox::bind(m_txtDeviceNumber, TypedNumber(QStringLiteral("Device Number"),
                                                   QStringLiteral("a device number"), 0, 65535, 0));
    // Gives DeviceNumber() a stored value to fall back on before any settings are loaded.
    setDeviceNumber(QStringLiteral("0"));
    m_cmdConnect =
        button(QStringLiteral("Connect To Device"), twipsToScreenRect(150, 1620, 4650, 465));
    m_lblDeviceName = new QLabel(this);
    m_lblDeviceName->setGeometry(twipsToScreenRect(165, 2205, 4620, 375));
    m_lblDeviceName->setAlignment(Qt::AlignCenter);
    // The recorder names itself: its words are shown as text, never read as
    // markup.
    m_lblDeviceName->setTextFormat(Qt::PlainText);
    label(QStringLiteral("Device Display Mode"), 135, 2820);
    m_cmbDisplay = new QComboBox(this);
    m_cmbDisplay->setGeometry(twipsToScreenRect(2010, 2760, 2715, 315));
    m_cmbDisplay->setStyleSheet(kField);
    m_cmdSync = button(QStringLiteral("Synchronise Time"), twipsToScreenRect(135, 3225, 4650, 465));
    m_cmdGetSwipes =
        button(QStringLiteral("Get Swipe Data"), twipsToScreenRect(135, 3780, 4650, 465));
    m_cmdRemove = button(QStringLiteral("Remove Device"), twipsToScreenRect(2670, 60, 2115, 255));
    // These three stay locked until onConnected(), and the swipe button's state is also what
    // Connected() reports.
    m_cmbDisplay->setEnabled(false);
    m_cmdSync->setEnabled(false);
    m_cmdGetSwipes->setEnabled(false);
    // Everything is placed by fixed coordinates without a layout, so the panel must not be
    // resized.
    setFixedSize(twipsToScreenX(4875), twipsToScreenY(4425));

    for (QPushButton *b : {m_cmdConnect, m_cmdGetSwipes, m_cmdSync, m_cmdRemove})
        modButtonForeColor::SetButtonForeColor(b, 0xFFFFFF, modButtonForeColor::kAlignCentre);

    // Connected before the list is filled: adding the first entry selects it and fires this
    // handler, so the recorder object starts with mode 1. "Desktop" gives mode 2, and any other
    // text gives 1.
    connect(m_cmbDisplay, &QComboBox::currentIndexChanged, this, [this] {
        trapErrors(QStringLiteral("cmbDisplay_Click"), [this] {
            m_rx->setDisplayMode(m_cmbDisplay->currentText() == QLatin1String("Desktop") ? 2 : 1);
        });
    });
    m_cmbDisplay->addItems({QStringLiteral("Wall Mounted"), QStringLiteral("Desktop")});
    m_cmbDisplay->setCurrentIndex(0);

    connect(m_rx, &Rx9q::Connected, this, [this] { onConnected(); });
    connect(m_rx, &Rx9q::ConnectFailed, this, [this] { onConnectFailed(); });
    connect(m_cmdConnect, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdConnect_Click"), [this] {
                // Pressed by a person: a device number the box refuses is said.
                QString refusal;
                if (!typedDeviceNumber(&refusal)) {
                    MsgBox(refusal, vbExclamation);
                    m_txtDeviceNumber->setFocus();
                }
                // Runs even after a refusal has been shown. Its own check of the number then stops
                // the attempt, sets the status text and emits Problem.
                cmdConnect_Click();
            }));
    connect(m_cmdSync, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSync_Click"), [this] { cmdSync_Click(); }));
    connect(m_cmdGetSwipes, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdGetSwipes_Click"), [this] { cmdGetSwipes_Click(); }));
    // Only a signal is sent; taking the panel away is left to whoever listens.
    connect(m_cmdRemove, &QPushButton::clicked, this, [this] { emit RemoveDevice(); });
    // textChanged also fires for changes made in code, so setDeviceName() announces a new name
    // just as typing does.
    connect(m_txtName, &QLineEdit::textChanged, this,
            [this](const QString &text) { emit DeviceNameChange(text); });
}

ctlRxqD::~ctlRxqD() = default;

QString ctlRxqD::DeviceName() const
{
    return m_txtName->text();
}
void ctlRxqD::setDeviceName(const QString &value)
{
    m_txtName->setText(value);
}
QString ctlRxqD::IPAddress() const
{
    return m_txtIP->text();
}
void ctlRxqD::setIPAddress(const QString &value)
{
    m_txtIP->setText(value);
}
QString ctlRxqD::DeviceNumber() const
{
    // The settings keep the number typed, or what they held while the box
    // holds a text it refuses.
    return typedDeviceNumber().value_or(m_storedDeviceNumber);
}
void ctlRxqD::setDeviceNumber(const QString &value)
{
    // Typing does not update this copy. After setDeviceNumber("7"), a valid 12 in the box is
    // returned as typed, but if the box then holds refused text, DeviceNumber() goes back to 7,
    // not 12.
    m_storedDeviceNumber = value;
    NumberBox::show(m_txtDeviceNumber, QVariant(value));
}
std::optional<QString> ctlRxqD::typedDeviceNumber(QString *refusal) const
{
    return NumberBox::settingText(m_txtDeviceNumber, refusal);
}
int ctlRxqD::DisplayMode() const
{
    // This is the list index, 0 for wall mounted and 1 for desktop, one less than the mode number
    // given to the recorder.
    return m_cmbDisplay->currentIndex();
}

void ctlRxqD::setDisplayMode(int value)
{
    // An index outside the list falls back to the first entry, so 5 becomes 0.
    if (value < 0 || value >= m_cmbDisplay->count())
        value = 0;
    // Choosing the index already selected fires no change signal, so the mode is sent directly
    // here. Otherwise the list's handler sends it, and either way index 1 arrives as mode 2.
    if (value == m_cmbDisplay->currentIndex())
        m_rx->setDisplayMode(value == 1 ? 2 : 1);
    else
        m_cmbDisplay->setCurrentIndex(value);
}

bool ctlRxqD::Connected() const
{
    return m_cmdGetSwipes->isEnabled();
}
QString ctlRxqD::status() const
{
    return m_lblDeviceName->text();
}

void ctlRxqD::cmdConnect_Click()
{
    m_lblDeviceName->setText(QStringLiteral("Connecting to Device - Please Wait"));
    const QString address = IPAddress().trimmed();
    if (address.isEmpty() || address == QLatin1String("0.0.0.0")) {
        m_lblDeviceName->setText(
            QStringLiteral("Failed to Connect to Device - Invalid IP Address Specified"));
        return;
    }
    QString refusal;
    const std::optional<QString> number = typedDeviceNumber(&refusal);
    if (!number) {
        m_lblDeviceName->setText(QStringLiteral("Failed to Connect to Device - ") + refusal);
        emit Problem(QStringLiteral("Failed to Connect to Device '%1' (%2): %3")
                         .arg(DeviceName(), IPAddress(), refusal));
        return;
    }
    // The trimmed address is set before Connect() is called. The outcome is handled in
    // onConnected() or onConnectFailed(), not here.
    m_rx->setIPAddress(address);
    m_rx->Connect(*number);
}

void ctlRxqD::onConnected()
{
    m_lblDeviceName->setText(QStringLiteral("Successfully Connected to ")
                             + shownText(m_rx->DeviceDescription(), 200));
    {
        // The recorder's own mode is shown, not sent back to it.
        const QSignalBlocker blocker(m_cmbDisplay);
        // Mode 2 selects index 1, and any other value selects index 0.
        m_cmbDisplay->setCurrentIndex(m_rx->DisplayMode() == 2 ? 1 : 0);
    }
    m_cmbDisplay->setEnabled(true);
    m_cmdGetSwipes->setEnabled(true);
    m_cmdSync->setEnabled(true);
}

void ctlRxqD::onConnectFailed()
{
    m_lblDeviceName->setText(QStringLiteral("Failed to Connect to Device"));
    emit Problem(QStringLiteral("Failed to Connect to Device '%1' (%2): %3")
                     .arg(DeviceName(), IPAddress(), m_rx->lastError()));
}

void ctlRxqD::cmdSync_Click()
{
    if (!m_rx->SynchroniseTime(true))
        emit Problem(QStringLiteral("Failed to Synchronise the Time of Device '%1': %2")
                         .arg(DeviceName(), m_rx->lastError()));
}

// Fetches and copies the download; false when there was nothing to copy.
bool ctlRxqD::download()
{
    // Cleared first, so a failed fetch cannot leave the path of an earlier copy behind.
    m_lastTarget.clear();
    if (!m_rx->GetSwipes()) {
        emit Problem(QStringLiteral("Failed to Retrieve Swipe Data from Device '%1': %2")
                         .arg(DeviceName(), m_rx->lastError()));
        return false;
    }
    // An empty file name means nothing to copy: the result is false, but no Problem is emitted.
    const QString file = m_rx->SwipeFile();
    if (file.isEmpty())
        return false;
    QString linksPassed;
    try {
        // A standard exception from the copy becomes a Problem and a false result, so callers need
        // only test the return value.
        m_lastTarget = SyncDownload::copyToFolder(file, appFolder(), &linksPassed);
    } catch (const std::exception &error) {
        emit Problem(QStringLiteral("Failed to Save Swipe Data of Device '%1': %2")
                         .arg(DeviceName(), QString::fromUtf8(error.what())));
        return false;
    }
    // Saved all the same: the log says which names held a link.
    if (!linksPassed.isEmpty())
        emit Problem(QStringLiteral("Swipe Data of Device '%1': %2").arg(DeviceName(), linksPassed));
    return true;
}

void ctlRxqD::cmdGetSwipes_Click()
{
    // Override cursors stack, so each set needs one restore. It comes straight after download(),
    // before any early return.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool copied = download();
    QApplication::restoreOverrideCursor();
    if (!copied)
        return;
    // The copied file's path is the only argument passed to the program.
    const int result =
        LaunchApplication(joinPath(programFolder(), QStringLiteral("Rotavo")), {m_lastTarget});
    if (result <= 32)
        emit Problem(
            QStringLiteral("Rotavo could not be started to import '%1'").arg(m_lastTarget));
}

void ctlRxqD::RetrieveData()
{
    // Fetches and copies without the wait cursor and without starting Rotavo. The result is
    // dropped, since download() has already reported failures.
    download();
}

int ctlRxqD::LaunchApplication(const QString &appPath, const QStringList &arguments)
{
    // The boolean becomes a number the caller compares with 32: 33 counts as started, 2 as failed.
    return launcher()(appPath, arguments) ? 33 : 2;
}

void ctlRxqD::setLauncher(Launcher l)
{
    // Replaces the launcher for every panel. An empty function restores the detached process
    // start, so launcher() never holds an uncallable one.
    launcher() = l ? std::move(l) : [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

} // namespace qelm::glimmet
