#include "logview.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <memory>

namespace qelm {

void followNewestLine(QAbstractScrollArea *log)
{
    QScrollBar *bar = log->verticalScrollBar();
    auto following = std::make_shared<bool>(true);
    QObject::connect(bar, &QScrollBar::valueChanged, log,
                     [bar, following](int value) { *following = value >= bar->maximum(); });
    // A new line (or a scroll bar of the other way taking room) moves the foot.
    QObject::connect(bar, &QScrollBar::rangeChanged, log, [bar, following](int, int maximum) {
        if (*following)
            bar->setValue(maximum);
    });
    bar->setValue(bar->maximum());
}

} // namespace qelm
