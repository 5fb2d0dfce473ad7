#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qelm::glimmet {

class Rx9q;

// One network time recorder's panel: its name, address, device number and
// display mode, and the buttons that connect to it, set its clock and fetch
// its swipes. A fetch by hand copies the download into the application
// folder and hands it to Rotavo at once; RetrieveData (the schedule's) only
// copies it. Whatever fails is shown in the status line where the design has
// a text for it and always reported through Problem, for the host's log; so
// is a link passed over on the way to the download's free name.
class ctlRxqD : public QWidget
{
    Q_OBJECT
public:
    // Starts a program with its arguments, never through a shell; true when
    // it started.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    explicit ctlRxqD(QWidget *parent = nullptr);
    ~ctlRxqD() override;

    QString DeviceName() const;
    void setDeviceName(const QString &value);
    QString IPAddress() const;
    void setIPAddress(const QString &value);
    QString DeviceNumber() const;
    void setDeviceNumber(const QString &value);
    // 0 "Wall Mounted", 1 "Desktop"; setting it passes the mode on.
    int DisplayMode() const;
    void setDisplayMode(int value);
    bool Connected() const;

    void cmdConnect_Click();
    void cmdSync_Click();
    void cmdGetSwipes_Click();
    void RetrieveData();
    // Starts Rotavo's importer on a sync file; result > 32 on success.
    int LaunchApplication(const QString &appPath, const QStringList &arguments);
    static void setLauncher(Launcher launcher);

    // The status line.
    QString status() const;
    Rx9q &recorder() const { return *m_rx; }
    // The sync file the last fetch wrote; "" when none.
    QString lastTarget() const { return m_lastTarget; }

signals:
    void DeviceNameChange(const QString &newName);
    void RemoveDevice();
    void Problem(const QString &text);

private:
    // The device number typed, as the recorder is told it; nothing (and the
    // box's refusal) for a text the box refuses.
    std::optional<QString> typedDeviceNumber(QString *refusal = nullptr) const;

    void onConnected();
    void onConnectFailed();
    bool download();

    Rx9q *m_rx = nullptr;
    QLineEdit *m_txtName = nullptr;
    QLineEdit *m_txtIP = nullptr;
    QLineEdit *m_txtDeviceNumber = nullptr;
    QPushButton *m_cmdConnect = nullptr;
    QLabel *m_lblDeviceName = nullptr;
    QComboBox *m_cmbDisplay = nullptr;
    QPushButton *m_cmdSync = nullptr;
    QPushButton *m_cmdGetSwipes = nullptr;
    QPushButton *m_cmdRemove = nullptr;
    QString m_lastTarget;
    QString m_storedDeviceNumber;
};

} // namespace qelm::glimmet
