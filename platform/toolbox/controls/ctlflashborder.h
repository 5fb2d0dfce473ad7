#pragma once

#include "platform/core/componentregistry.h"

#include <QTimer>
#include <QWidget>

namespace qelm {

// A container whose border, BorderSize twips wide, flashes between
// FrontColor and BackColor while flashing is on; otherwise the border is
// drawn in BackColor. Inside the border the background of whatever holds the
// container shows through; children sit inside the border (it is the
// container's contents margin).
class ctlFlashBorder : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("DispId 0x68030000", "BorderSize")
    Q_CLASSINFO("DispId 0x68030001", "BackColor")
    Q_CLASSINFO("DispId 0x68030002", "FrontColor")
    Q_PROPERTY(int BorderSize READ BorderSize WRITE setBorderSize)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 FrontColor READ FrontColor WRITE setFrontColor)
    Q_PROPERTY(bool Flashing READ Flashing WRITE setFlashing)
    Q_PROPERTY(int FlashInterval READ FlashInterval WRITE setFlashInterval)

public:
    explicit ctlFlashBorder(QWidget *parent = nullptr);

    int BorderSize() const { return m_borderSize; }
    quint32 BackColor() const { return m_backColor; }
    quint32 FrontColor() const { return m_frontColor; }
    bool Flashing() const { return m_timer.isActive(); }
    // Milliseconds between two changes of the border's colour.
    int FlashInterval() const { return m_timer.interval(); }
    // A negative size is taken as 0.
    void setBorderSize(int twips);
    void setBackColor(quint32 value);
    void setFrontColor(quint32 value);
    void setFlashing(bool on);
    void setFlashInterval(int milliseconds);

    Q_INVOKABLE void StartFlash() { setFlashing(true); }
    Q_INVOKABLE void StopFlash() { setFlashing(false); }

    // The colour the border shows now.
    quint32 currentBorderColor() const { return m_lit ? m_frontColor : m_backColor; }

    // Design-time properties: keys backcolor, frontcolor, bordersize.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void toggle();
    void applyMargins();

    int m_borderSize;
    quint32 m_backColor;
    quint32 m_frontColor = 0x0000FFu; // red
    bool m_lit = false;
    QTimer m_timer;
};

} // namespace qelm
