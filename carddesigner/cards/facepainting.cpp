#include "facepainting.h"

#include <QChildEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace qelm::cardola {

FacePainting::FacePainting(QWidget *face, Draw draw, SelfPainting paintsItself)
    : QObject(face), m_face(face), m_draw(std::move(draw)), m_paintsItself(std::move(paintsItself))
{
    face->installEventFilter(this);
    for (QWidget *child : face->findChildren<QWidget *>())
        watch(child);
}

void FacePainting::watch(QWidget *widget)
{
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    for (QWidget *inner : widget->findChildren<QWidget *>()) {
        inner->removeEventFilter(this);
        inner->installEventFilter(this);
    }
}

bool FacePainting::paintsItself(const QWidget *widget) const
{
    if (!m_paintsItself)
        return false;
    for (; widget && widget != m_face; widget = widget->parentWidget()) {
        if (m_paintsItself(widget))
            return true;
    }
    return false;
}

bool FacePainting::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Every widget on the card, and every widget inside one, leaves its
        // painting to the face.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watch(child);
        break;
    case QEvent::Polish:
    case QEvent::Show:
        // A widget that fills its background or paints its whole area would
        // hide the face under it.
        if (watched != m_face) {
            auto *widget = static_cast<QWidget *>(watched);
            widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
            widget->setAttribute(Qt::WA_NoSystemBackground);
            widget->setAutoFillBackground(false);
        }
        break;
    case QEvent::Paint:
        if (watched == m_face) {
            QPainter painter(m_face);
            painter.drawImage(0, 0, m_draw());
            // Whole as far as it can be seen: a card scrolled half out of the
            // view never gets a paint of all of it.
            const QRect seen = m_face->visibleRegion().boundingRect();
            const bool whole =
                seen.isEmpty() || static_cast<QPaintEvent *>(event)->rect().contains(seen);
            if (whole && !m_wholeFacePainted) {
                m_wholeFacePainted = true;
                QTimer::singleShot(0, this, [this] { m_wholeFacePainted = false; });
            }
            return true;
        }
        if (auto *widget = static_cast<QWidget *>(watched); paintsItself(widget)) {
            // Over its own background, as the face's drawing of it is under it.
            QPainter(widget).fillRect(widget->rect(),
                                      widget->palette().color(widget->backgroundRole()));
            break;
        }
        // An item drew itself anew; at another scale its place on the face
        // differs from its widget's, so the whole face is drawn again.
        if (!m_wholeFacePainted && m_scale != 1.0)
            m_face->update();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qelm::cardola
