#pragma once

// The designer window as its tests drive it: on the screen over a card of a
// known size, with no layout file remembered and no staff to merge.

#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace designertest {

// Forgets the last layout and the staff a previous test left.
inline void resetLibrary()
{
    qelm::cardola::library().ItemLayoutPath.clear();
    qelm::cardola::library().DataContext()->setColCurUsers({});
}

// A designer on the screen for a card of 4800 x 3000 twips.
struct ShownDesigner
{
    ShownDesigner()
    {
        window.CardWidth = 4800;
        window.CardHeight = 3000;
        window.firstShowing();
        window.show();
    }
    qelm::cardola::frmItemProperties window;
};

// A press, one move with the button down and the release where the pointer
// is then: the widget may have moved under it.
inline void drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    const QPoint global = widget->mapToGlobal(to);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(global), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(global));
}

} // namespace designertest
