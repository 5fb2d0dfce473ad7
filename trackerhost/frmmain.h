#pragma once

#include "commandline.h"

#include "platform/core/componentregistry.h"

#include <QMainWindow>
#include <QPointer>
#include <QVariant>

class QAction;
class QMenu;

namespace qelm {

// The tracker's main window: its only content is the tracker control, placed
// as Rotavo1 and driven late-bound. The control's start-up runs once, when the
// window is first activated (or, on a desktop that never gives it the focus,
// shortly after it is first shown).
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Design size and the smallest size the window may take, in twips.
    static constexpr int DesignWidthTwips = 11160;
    static constexpr int DesignHeightTwips = 8535;
    static constexpr int MinimumSizeTwips = 5500;
    // How long a shown window waits for its first activation.
    static constexpr int ActivationGraceMs = 1500;

    // Load: registers the file types, places the control (the window takes it
    // over), hands it the application folder (where the suite keeps its data:
    // the default database, wallpaper, reports) and the development flag, sets
    // the caption and lays the control out. The window is not shown.
    frmMain(const CommandLine &commandLine, QWidget *control, QWidget *parent = nullptr);
    ~frmMain() override;

    QWidget *Rotavo1() const { return m_control; }
    QMenu *mnuDiag() const { return m_mnuDiag; }
    QAction *mnuDiagVistrel() const { return m_mnuDiagVistrel; }
    bool diagnosticMenuVisible() const;
    bool startSequenceRan() const { return m_started; }

    // The caption for the switches given.
    static QString captionFor(const CommandLine &commandLine);

    // Late-bound call into the control. A failure is
    // reported with its place, answers an invalid value and clears *ok; the
    // caller goes on.
    QVariant callControl(const QString &place, const QString &member, CallType kind,
                         const QVariantList &arguments = {}, bool *ok = nullptr);

    // The resize rule: the control at 0,0 filling the window below its menu;
    // a minimised window only moves it; the window never gets smaller than
    // 5500 twips either way.
    void resizeRule();

signals:
    // The window was closed: by the control's UnloadRequest or by the user.
    void unloaded();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Activate();
    void mnuDiagVistrel_Click();
    void setDiagnosticMenuVisible(bool visible);

    CommandLine m_commandLine;
    QWidget *m_client = nullptr;
    QPointer<QWidget> m_control;
    QMenu *m_mnuDiag = nullptr;
    QAction *m_mnuDiagVistrel = nullptr;
    bool m_started = false;
    bool m_shownOnce = false;
};

} // namespace qelm
