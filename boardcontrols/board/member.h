#pragma once

#include <QWidget>

class QLabel;

namespace qelm {

class ctlFlashBorder;

// A name tile of the in/out board: a coloured frame filling the tile with a
// centred caption. The board writes a name into the caption and shows a
// state (a chosen destination, or where a person has gone) in the frame's
// colour; a frame carrying a state colour flashes, so it catches the eye.
// Colours are 0x00BBGGRR numbers, sizes twips.
class Member : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{C1067F14-90A2-487D-AE6F-E8A78F14F3F7}")
    Q_CLASSINFO("InterfaceID", "{8CD8F0F1-CB82-4A66-9F43-D0BA96ADFF0B}")
    Q_CLASSINFO("EventInterfaceID", "{152A01A0-ED06-483E-A5FC-933F38C049FC}")
    Q_PROPERTY(QString MemberName READ MemberName WRITE setMemberName)
    Q_PROPERTY(qint32 MemberStateColor READ MemberStateColor WRITE setMemberStateColor)

public:
    explicit Member(QWidget *parent = nullptr);

    // Empty until set, while the caption still shows "New Member".
    QString MemberName() const { return m_name; }
    void setMemberName(const QString &value);
    qint32 MemberStateColor() const { return m_stateColor; }
    // Also the frame's front colour.
    void setMemberStateColor(qint32 value);

    // The tile stays white whatever BackgroundColor says; the frame takes
    // the face and shadow colours and the caption CaptionColor.
    Q_INVOKABLE void SetColors(qint32 BackgroundColor, qint32 BorderFaceColor,
                               qint32 BorderShadowColor, qint32 CaptionColor);

    ctlFlashBorder *border() const { return m_border; }
    QLabel *caption() const { return m_caption; }

    // Size when first placed.
    static constexpr double designWidth = 4800.0;
    static constexpr double designHeight = 3600.0;

signals:
    void Click();
    void DblClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void layOut();

    QString m_name;
    qint32 m_stateColor = 0;
    ctlFlashBorder *m_border;
    QLabel *m_caption;
};

} // namespace qelm
