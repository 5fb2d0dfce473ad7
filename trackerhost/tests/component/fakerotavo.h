#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace qelm::fake {

// What the host sees of the tracker control's connection.
class FakeConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ ConnectionString)

public:
    using QObject::QObject;
    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text) { m_connectionString = text; }

private:
    QString m_connectionString;
};

// Stands in for the tracker control: records every call the host makes, with
// whether the host's window was showing at the time, in Calls and, when
// $QELM_FAKE_ROTAVO_LOG names a file, one line a call in that file.
// $QELM_FAKE_ROTAVO_FAIL names a member that raises error 5.
// $QELM_FAKE_ROTAVO_REPORT set: after BackupPreferences the visible widgets
// are logged and UnloadRequest is raised, so a program run ends by itself.
class ctlRotavo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ApplicationPath READ ApplicationPath WRITE setApplicationPath)
    Q_PROPERTY(bool DevelopmentMode READ DevelopmentMode WRITE setDevelopmentMode)
    Q_PROPERTY(QObject *curConnection READ curConnection)
    Q_PROPERTY(QStringList Calls READ Calls)
    Q_PROPERTY(QString FailOn READ FailOn WRITE setFailOn)
    Q_PROPERTY(QString TestConnectionString READ TestConnectionString WRITE setTestConnectionString)
    Q_PROPERTY(bool TestNoConnection READ TestNoConnection WRITE setTestNoConnection)

public:
    explicit ctlRotavo(QWidget *parent = nullptr);
    ~ctlRotavo() override;

    QString ApplicationPath() const { return m_applicationPath; }
    void setApplicationPath(const QString &path);
    bool DevelopmentMode() const { return m_developmentMode; }
    void setDevelopmentMode(bool on);
    QObject *curConnection();
    QStringList Calls() const { return m_calls; }
    QString FailOn() const { return m_failOn; }
    void setFailOn(const QString &member) { m_failOn = member; }
    QString TestConnectionString() const { return m_connection->ConnectionString(); }
    void setTestConnectionString(const QString &text) { m_connection->setConnectionString(text); }
    bool TestNoConnection() const { return m_noConnection; }
    void setTestNoConnection(bool none) { m_noConnection = none; }

    Q_INVOKABLE void ShowWizard();
    Q_INVOKABLE void RestoreBackup(const QString &BackupFile);
    Q_INVOKABLE void SetupControl();
    Q_INVOKABLE bool BackupPreferences(const QString &pbFile = QString());
    Q_INVOKABLE QVariant ImportSwipeData(const QString &swDataFile);
    // For tests: the Exit node of the tree.
    Q_INVOKABLE void ChooseExit() { emit UnloadRequest(); }

signals:
    void UnloadRequest();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void record(const QString &member, const QStringList &arguments = {});
    void report();

    QString m_applicationPath;
    bool m_developmentMode = false;
    bool m_noConnection = false;
    QStringList m_calls;
    QString m_failOn;
    QString m_logPath;
    bool m_reportAndExit = false;
    FakeConnection *m_connection;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace qelm::fake
