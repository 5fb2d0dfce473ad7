#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QMenu;

namespace qelm {

// A program's icon in the desktop's notification area, behind one interface so
// that programs running all day can be tested with a fake.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    enum class BalloonKind { None, Information, Warning, Critical };
    enum class Click { Single, Double, Context, Middle };

    using QObject::QObject;
    ~TrayIcon() override;

    // Whether the desktop has a notification area at all; without one a
    // program keeps its window reachable instead of hiding it.
    virtual bool isAvailable() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual QString toolTip() const = 0;
    // The icon's menu; the tray does not own it.
    virtual void setMenu(QMenu *menu) = 0;
    virtual QMenu *menu() const = 0;
    virtual void showBalloon(const QString &title, const QString &text, BalloonKind kind,
                             int timeoutMs) = 0;
    // Takes a balloon that is still shown away.
    virtual void hideBalloon() = 0;

    // The default tray of a desktop session, made through the factory so a
    // test can put its fake in place.
    static std::unique_ptr<TrayIcon> create(QObject *parent = nullptr);
    using Factory = std::unique_ptr<TrayIcon> (*)(QObject *parent);
    static void setFactory(Factory factory);

signals:
    void clicked(qelm::TrayIcon::Click click);
    void balloonClicked();
};

// Over QSystemTrayIcon.
class SystemTrayIcon : public TrayIcon
{
    Q_OBJECT
public:
    explicit SystemTrayIcon(QObject *parent = nullptr);
    ~SystemTrayIcon() override;

    bool isAvailable() const override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void setToolTip(const QString &text) override;
    QString toolTip() const override;
    void setMenu(QMenu *menu) override;
    QMenu *menu() const override;
    void showBalloon(const QString &title, const QString &text, BalloonKind kind,
                     int timeoutMs) override;
    // Where Qt draws the balloon itself (an icon embedded in the desktop's
    // tray) the balloon is closed; a desktop notification service closes
    // its notice after the time it was shown with.
    void hideBalloon() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Remembers what a program asked of its tray and lets a test click it.
class FakeTrayIcon : public TrayIcon
{
    Q_OBJECT
public:
    struct Balloon
    {
        QString title;
        QString text;
        BalloonKind kind = BalloonKind::None;
        int timeoutMs = 0;
    };

    explicit FakeTrayIcon(QObject *parent = nullptr);

    bool isAvailable() const override
    {
        ++m_availabilityAsked;
        return m_available;
    }
    void setAvailable(bool available) { m_available = available; }
    void setVisible(bool visible) override { m_visible = visible; }
    bool isVisible() const override { return m_visible; }
    void setToolTip(const QString &text) override { m_toolTip = text; }
    QString toolTip() const override { return m_toolTip; }
    void setMenu(QMenu *menu) override { m_menu = menu; }
    QMenu *menu() const override { return m_menu; }
    void showBalloon(const QString &title, const QString &text, BalloonKind kind,
                     int timeoutMs) override;
    void hideBalloon() override { m_balloonShown = false; }

    const QList<Balloon> &balloons() const { return m_balloons; }
    // Whether the last balloon is still shown: from showBalloon until
    // hideBalloon.
    bool balloonShown() const { return m_balloonShown; }
    // How often a program asked whether the desktop has a tray: a program
    // that decides late (after a state change) has decided once it asked.
    int availabilityAsked() const { return m_availabilityAsked; }
    void click(Click click) { emit clicked(click); }
    void clickBalloon() { emit balloonClicked(); }

    // The most recently made fake, for tests whose program makes its own.
    static FakeTrayIcon *last();
    // Makes the factory hand out fakes (available as given).
    static void install(bool available = true);

private:
    bool m_available = true;
    mutable int m_availabilityAsked = 0;
    bool m_visible = false;
    bool m_balloonShown = false;
    QString m_toolTip;
    QMenu *m_menu = nullptr;
    QList<Balloon> m_balloons;
};

} // namespace qelm
