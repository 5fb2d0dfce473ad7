#pragma once

#include "cmdbuttonlook.h"

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qelm {

class ImageSurface;
class PropertyBag;

// A command button that draws itself completely, in three looks (normal,
// hover, down): in colour mode a face, two bands and a centred caption; in
// picture mode one of three pictures fitted into the button. It tells its
// host when the pointer enters and leaves, and a click can leave it marked
// in a hit colour until the host calls ResetButton. Colours are 0x00BBGGRR
// numbers, sizes twips.
//
// The pointer is seen entering from Qt's enter event and from moves without
// a button; it is seen leaving from Qt's leave event, and, while inside, from
// a poll of the cursor every pollInterval ms (a leave event can come before
// the cursor has moved off, and none comes during a drag).
class Qelm_Cmd : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{489C9BAB-6CA8-4534-AA6C-7080291D6586}")
    Q_CLASSINFO("InterfaceID", "{C8BD56F8-FFED-43F2-8929-D0872D350CC3}")
    Q_CLASSINFO("EventInterfaceID", "{C65BC848-BB45-44CC-9C9D-14D215B82698}")
    Q_PROPERTY(bool UsePictures READ UsePictures WRITE setUsePictures)
    Q_PROPERTY(bool HitEnabled READ HitEnabled WRITE setHitEnabled)
    Q_PROPERTY(qint32 HitColor READ HitColor WRITE setHitColor)
    Q_PROPERTY(qint32 ShadowWidth READ ShadowWidth WRITE setShadowWidth)
    Q_PROPERTY(bool IncludeCaptionShadow READ IncludeCaptionShadow WRITE setIncludeCaptionShadow)
    Q_PROPERTY(QFont ButtonFont READ ButtonFont WRITE setButtonFont)
    Q_PROPERTY(
        qint32 ButtonDownCaptionColor READ ButtonDownCaptionColor WRITE setButtonDownCaptionColor)
    Q_PROPERTY(qint32 ButtonHoverCaptionColor READ ButtonHoverCaptionColor WRITE
                   setButtonHoverCaptionColor)
    Q_PROPERTY(qint32 ButtonCaptionColor READ ButtonCaptionColor WRITE setButtonCaptionColor)
    Q_PROPERTY(QString ButtonDownCaption READ ButtonDownCaption WRITE setButtonDownCaption)
    Q_PROPERTY(QString ButtonHoverCaption READ ButtonHoverCaption WRITE setButtonHoverCaption)
    Q_PROPERTY(QString ButtonCaption READ ButtonCaption WRITE setButtonCaption)
    Q_PROPERTY(qint32 ButtonColor READ ButtonColor WRITE setButtonColor)
    Q_PROPERTY(qint32 ButtonHoverColor READ ButtonHoverColor WRITE setButtonHoverColor)
    Q_PROPERTY(qint32 ButtonDownColor READ ButtonDownColor WRITE setButtonDownColor)
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(QImage PictureHover READ PictureHover WRITE setPictureHover)
    Q_PROPERTY(QImage PictureDown READ PictureDown WRITE setPictureDown)

public:
    explicit Qelm_Cmd(QWidget *parent = nullptr);
    ~Qelm_Cmd() override;

    bool UsePictures() const { return m_settings.usePictures; }
    void setUsePictures(bool value);
    bool HitEnabled() const { return m_settings.hitEnabled; }
    void setHitEnabled(bool value);
    qint32 HitColor() const { return qint32(m_settings.hitColor); }
    // Only stored: the colour shows at the next drawing.
    void setHitColor(qint32 value);
    qint32 ShadowWidth() const { return m_settings.shadowWidth; }
    void setShadowWidth(qint32 value);
    bool IncludeCaptionShadow() const { return m_settings.includeCaptionShadow; }
    void setIncludeCaptionShadow(bool value);
    // Reading it while none is set makes the default font and keeps it.
    QFont ButtonFont();
    // Also becomes the font captions are measured and printed with.
    void setButtonFont(const QFont &value);
    qint32 ButtonDownCaptionColor() const { return qint32(m_settings.buttonDownCaptionColor); }
    void setButtonDownCaptionColor(qint32 value);
    qint32 ButtonHoverCaptionColor() const { return qint32(m_settings.buttonHoverCaptionColor); }
    void setButtonHoverCaptionColor(qint32 value);
    qint32 ButtonCaptionColor() const { return qint32(m_settings.buttonCaptionColor); }
    void setButtonCaptionColor(qint32 value);
    QString ButtonDownCaption() const { return m_settings.buttonDownCaption; }
    void setButtonDownCaption(const QString &value);
    QString ButtonHoverCaption() const { return m_settings.buttonHoverCaption; }
    void setButtonHoverCaption(const QString &value);
    QString ButtonCaption() const { return m_settings.buttonCaption; }
    void setButtonCaption(const QString &value);
    qint32 ButtonColor() const { return qint32(m_settings.buttonColor); }
    void setButtonColor(qint32 value);
    qint32 ButtonHoverColor() const { return qint32(m_settings.buttonHoverColor); }
    void setButtonHoverColor(qint32 value);
    qint32 ButtonDownColor() const { return qint32(m_settings.buttonDownColor); }
    void setButtonDownColor(qint32 value);
    QImage Picture() const { return m_settings.picture; }
    void setPicture(const QImage &value);
    QImage PictureHover() const { return m_settings.pictureHover; }
    void setPictureHover(const QImage &value);
    QImage PictureDown() const { return m_settings.pictureDown; }
    void setPictureDown(const QImage &value);

    // Clears the hit mark and draws the button again.
    Q_INVOKABLE void ResetButton();

    // Design-time properties under their own names. Reading sets each one
    // through its setter, in the published order; a missing key takes the
    // default (a missing ButtonFont keeps the present font). ButtonFont is
    // always written.
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag);
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties();

    // Whether the pointer is over the button; the default asks the window
    // system which widget lies under the cursor. Tests put their own answer.
    void setPointerOverTest(std::function<bool()> test);
    bool IsMouseOver() const;

    CmdLook look() const { return m_look; }
    bool isInside() const { return m_inside; }
    bool isHit() const { return m_hit; }
    bool isPolling() const { return m_poll.isActive(); }
    const CmdButtonSettings &settings() const { return m_settings; }
    // The button as drawn, in twips.
    ImageSurface &surface() const;

    static constexpr int pollInterval = 50;
    // Size when first placed, in twips.
    static constexpr double designWidth = 1875.0;
    static constexpr double designHeight = 1125.0;

signals:
    void Click();
    void DblClick();
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void PaintButton();
    // The state table's mouse-move rows, for a move or an enter.
    void pointerMoved(int buttons);
    void pollTick();
    void setLook(CmdLook look);
    // Runs an event handler through the suite's error trap.
    void trap(const char *handler, const std::function<void()> &work);

    CmdButtonSettings m_settings;
    CmdLook m_look = CmdLook::Normal;
    bool m_inside = false;
    bool m_hit = false;
    bool m_leftPressed = false;
    bool m_afterDoubleClick = false;
    QTimer m_poll;
    std::function<bool()> m_pointerOver;
    std::unique_ptr<ImageSurface> m_surface;
};

} // namespace qelm
