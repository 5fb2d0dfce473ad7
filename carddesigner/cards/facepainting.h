#pragma once

#include <QImage>
#include <QObject>

#include <functional>

class QWidget;

namespace qelm::cardola {

// A card's face drawn whole on the widget that holds its item widgets, so
// that the screen shows what the card renderer draws: the face widget shows
// the picture draw gives, and the widgets on it (and inside them) paint
// nothing but where paintsItself allows it (a text being typed in).
class FacePainting : public QObject
{
public:
    using Draw = std::function<QImage()>;
    using SelfPainting = std::function<bool(const QWidget *)>;

    FacePainting(QWidget *face, Draw draw, SelfPainting paintsItself = {});

    // The scale of the face on its widget (1 at the real size): at another,
    // an item's place on the face differs from its widget's, so an item that
    // asks to paint again has the whole face drawn anew.
    void setScale(double scale) { m_scale = scale; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Watches the widget and those inside it.
    void watch(QWidget *widget);
    bool paintsItself(const QWidget *widget) const;

    QWidget *m_face;
    Draw m_draw;
    SelfPainting m_paintsItself;
    double m_scale = 1.0;
    // Set while a paint of the whole face runs, so that the items' own
    // paints in the same pass ask for no further one.
    bool m_wholeFacePainted = false;
};

} // namespace qelm::cardola
