#pragma once

#include "platform/trayicon.h"

#include <QObject>
#include <QString>

#include <memory>

class QMenu;
class QTimer;

namespace qelm::fennix {

// A face window's one tray icon with its menu and balloons. A balloon is
// taken away after 5 s, and with it the icon's tip, until the icon is put
// in the tray again.
class FaceTray : public QObject
{
    Q_OBJECT
public:
    static constexpr int balloonMs = 5000;

    FaceTray(const QString &tipText, QMenu *menu, QObject *parent = nullptr);
    ~FaceTray() override;

    TrayIcon *icon() const { return m_icon.get(); }
    // Without a notification area a face stays shown instead of hiding.
    bool isAvailable() const { return m_icon->isAvailable(); }
    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowBalloon(TrayIcon::BalloonKind kind, const QString &title, const QString &text);

private:
    void HideBalloon();

    std::unique_ptr<TrayIcon> m_icon;
    QString m_tip;
    QTimer *m_balloon;
};

} // namespace qelm::fennix
