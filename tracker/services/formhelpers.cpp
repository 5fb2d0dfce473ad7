/*
 * Picks the chosen entry of a list widget and centres a window on its screen.
 */
#include "formhelpers.h"
#include "platform/modalwindow.h"

#include <QListWidget>
#include <QWidget>

namespace qelm::modGeneral {

qint16 GetSelectedListIndex(const QListWidget *List)
{
    if (!List)
        return 0;
    bool checkable = false;
    for (int i = 0; i < List->count(); ++i) {
        const QListWidgetItem *item = List->item(i);
        // One entry with a check state makes the whole list go by ticks: a row that is merely
        // selected is then ignored, and 0 is returned if nothing is ticked.
        if (item->data(Qt::CheckStateRole).isValid()) {
            checkable = true;
            if (item->checkState() == Qt::Checked)
                return qint16(i);
        }
    }
    if (!checkable) {
        for (int i = 0; i < List->count(); ++i) {
            if (List->item(i)->isSelected())
                return qint16(i);
        }
    }
    return 0;
}

void CentreForm(QWidget *Form)
{
    centreOnScreen(Form);
}

} // namespace qelm::modGeneral
