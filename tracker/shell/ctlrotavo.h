#pragma once

#include "aboutbanner.h"
#include "controllayout.h"
#include "dispatchhost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QTextBrowser;
class QTimer;

namespace qelm {

class BackupRestore;
class NavigationTree;
class RosterPanels;
class RosterPrintLayout;
class SwipeImporter;
class TreeDispatcher;
class WallpaperView;
class ctlReporter;
class ctlProgress;
struct NavNode;

// The tracker's whole window (ProgID Qelm_Rotavo.ctlRotavo): the navigation
// tree at the left, the wallpaper, attendance grid, report runner or manual
// page to its right, the request panels, the About banner and the update
// strip. The host sets ApplicationPath and DevelopmentMode, calls
// SetupControl, and unloads when UnloadRequest is raised.
class ctlRotavo : public QWidget, private DispatchHost
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{CC898FE1-9D2C-4A6C-BE15-FCE55078FC3F}")
    Q_CLASSINFO("InterfaceID", "{B1053281-F536-41C8-AC10-BE995EF8E88F}")
    Q_CLASSINFO("EventInterfaceID", "{823BDDB7-D74A-48E7-9A07-70AA3D5BBF3F}")
    Q_CLASSINFO("DispId 0x68030004", "curConnection")
    Q_CLASSINFO("DispId 0x68030005", "ApplicationPath")
    Q_CLASSINFO("DispId 0x68030006", "DevelopmentMode")
    Q_CLASSINFO("DispId 0x60030008", "RestoreBackup")
    Q_CLASSINFO("DispId 0x60030037", "ShowWizard")
    Q_CLASSINFO("DispId 0x60030038", "SetupControl")
    Q_CLASSINFO("DispId 0x60030049", "BackupPreferences")
    Q_CLASSINFO("DispId 0x6003004A", "ImportSwipeData")
    Q_CLASSINFO("EventDispId 0x00000005", "UnloadRequest")
    Q_PROPERTY(bool DevelopmentMode READ DevelopmentMode WRITE setDevelopmentMode)
    Q_PROPERTY(QString ApplicationPath READ ApplicationPath WRITE setApplicationPath)
    Q_PROPERTY(QObject *curConnection READ curConnection WRITE setCurConnection)
    Q_PROPERTY(int RtvVersionMajor READ RtvVersionMajor)
    Q_PROPERTY(int RtvVersionMinor READ RtvVersionMinor)
    Q_PROPERTY(int RtvVersionRevision READ RtvVersionRevision)
    Q_PROPERTY(QString RtvAppDate READ RtvAppDate)

public:
    static constexpr int VersionMajor = 1;
    static constexpr int VersionMinor = 0;
    static constexpr int VersionRevision = 0;

    Q_INVOKABLE explicit ctlRotavo(QWidget *parent = nullptr);
    ~ctlRotavo() override;

    // The library-wide development flag; also handed to the report generator.
    bool DevelopmentMode() const;
    void setDevelopmentMode(bool value);
    // The host's folder, kept as the setting AppPath.
    QString ApplicationPath() const;
    void setApplicationPath(const QString &value);
    // The shared connection (clsData.RtvDataConnection); one given with an
    // empty connection text is ignored.
    QObject *curConnection() const;
    void setCurConnection(QObject *connection);

    int RtvVersionMajor() const { return VersionMajor; }
    int RtvVersionMinor() const { return VersionMinor; }
    int RtvVersionRevision() const { return VersionRevision; }
    QString RtvAppDate() const { return QStringLiteral("23/03/2006"); }

    Q_INVOKABLE void RestoreBackup(const QString &BackupFile);
    Q_INVOKABLE void ImportSettingsFromFile(const QString &SettingsFile);
    Q_INVOKABLE void ShowWizard() {}
    // The start-up: settings and wallpaper, the last database opened and
    // brought to the current version, the update check, the tree, the report
    // runner and the summary tables.
    Q_INVOKABLE void SetupControl();
    // Reopens the shared connection on the last database and lists its staff.
    Q_INVOKABLE QVariant LoadDatabase();
    Q_INVOKABLE QVariant CreateRosterOutput(QObject *rObject, bool IncludeStats = false,
                                            bool IncludeLegend = false,
                                            const QString &WatermarkText = QString());
    // Exports the tracker's settings (to RtvSettings.reg beside the last
    // database when no file is given); false when the export failed.
    Q_INVOKABLE bool BackupPreferences(const QString &pbFile = QString());
    Q_INVOKABLE QVariant ImportSwipeData(const QString &swDataFile);
    Q_INVOKABLE QString GetSwipeIDFromUserID(const QString &UserID);

    // The constituent parts, for the panels' handlers and for tests.
    NavigationTree *treeMenu() const { return TreeMenu; }
    RosterPanels *rosterPanels() const { return m_panels; }
    WallpaperView *wallpaper() const { return imgWallpaper; }
    QTextBrowser *webBrowser() const { return WebBrowser1; }
    ctlReporter *reportRunner() const;
    QFrame *aboutFrame() const { return fraHelpAbout; }
    QLabel *versionLabel() const { return lblVersion; }
    const AboutBanner &aboutBanner() const { return m_banner; }
    // The size in twips the layout works with.
    QSizeF sizeInTwips() const;
    // The last layout applied.
    const ControlLayout::Result &currentLayout() const { return m_current; }

    // Rebuilds the navigation tree from the open database (LoadTreeMenu).
    void LoadTreeMenu();
    // Lays the parts out again for the present size (after the wallpaper changed).
    void applyLayout();
    // The start-up's update check, when the settings ask for one.
    void checkForUpdates();
    // One tick of the About banner's slide.
    void aboutTick();

signals:
    void RosterGenerated();
    void RosterExportComplete();
    void NewRosterLineAdded(const QString &tUserID);
    void SwipeRecorded(const QString &tUserID);
    void UnloadRequest();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // DispatchHost
    QWidget *ownerWidget() override { return this; }
    QString connectionState() override;
    void hideWorkPanels() override;
    bool aboutShown() const override { return m_banner.shown(); }
    void startAboutSlide() override;
    void saveTreeState() override;
    void loadTreeMenu() override { LoadTreeMenu(); }
    void requestUnload() override { emit UnloadRequest(); }
    QVariant importSwipeData(const QString &syncFile) override { return ImportSwipeData(syncFile); }
    void importManualSwipe(const QString &syncFile, const QString &what,
                           const std::function<void()> &done) override;
    Recovery reopenAwaitedDatabase() override;
    bool backupPreferences() override { return BackupPreferences(); }
    void showLocalPage(const QString &path) override;
    void showReportFile(const QString &path) override;
    void openRosterRequest() override;
    void openTimeSheets() override;
    void openUserDetails() override;
    bool startProgram(const QString &program) override;
    void setBusy(bool busy) override;

    void buildBanner();
    void buildUpdateStrip();
    QRect toPixels(const QRectF &twips) const;
    void showWallpaper();
    QString versionCaption() const;
    void openLastDatabase();
    // After the start or a late reopen: the database's version check, the
    // navigation tree, the report runner's database and the summary tables.
    void settleOpenedDatabase(const QString &database);
    void rebuildSummaryTables();
    QObject *reporter();
    void onNodeClicked(const NavNode &node);

    ControlLayout m_layout;
    ControlLayout::Result m_current;
    AboutBanner m_banner;
    std::unique_ptr<TreeDispatcher> m_dispatcher;
    std::unique_ptr<BackupRestore> m_backupRestore;
    std::unique_ptr<SwipeImporter> m_importer;
    // The last database, when the start could not open it (its server
    // away): opened at the next use that wants it.
    QString m_awaitedDatabase;
    std::unique_ptr<RosterPrintLayout> m_printLayout;

    QLabel *imgBackground = nullptr;
    NavigationTree *TreeMenu = nullptr;
    QWidget *picMain = nullptr;
    WallpaperView *imgWallpaper = nullptr;
    RosterPanels *m_panels = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    QPointer<ctlReporter> ReportRunner;
    QPointer<QObject> Reporter;
    bool m_reporterLooked = false;
    QFrame *fraHelpAbout = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblLogoLeft = nullptr;
    QLabel *lblLogoRight = nullptr;
    QFrame *fraUpdateProg = nullptr;
    QLabel *lblDownload = nullptr;
    ctlProgress *Progress = nullptr;
    QTimer *tmrAbout = nullptr;
};

} // namespace qelm
