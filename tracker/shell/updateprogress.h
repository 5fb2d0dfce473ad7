#pragma once

#include <QPointer>
#include <QWidget>

namespace qelm {

class ctlProgress;

// Shows the progress of an update download: the bar in the update strip
// follows each event, the strip appears and the tree is locked when a
// download starts (position 0), and both return when the position reaches
// the maximum. Window events are let through at each step, so the control
// repaints and answers clicks while the download runs.
class UpdateProgress
{
public:
    UpdateProgress(ctlProgress *bar, QWidget *strip, QWidget *tree);

    // The update component's progress event.
    void progress(qint32 position, qint32 minimum, qint32 maximum);

private:
    QPointer<ctlProgress> m_bar;
    QPointer<QWidget> m_strip;
    QPointer<QWidget> m_tree;
};

} // namespace qelm
