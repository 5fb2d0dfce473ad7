/*
 * Shows a dialog through a replaceable function held in one static slot; while the slot is empty,
 * the dialog's own exec() runs.
 */
#include "modalshow.h"

#include <QDialog>

namespace qelm::cardola {

namespace {

ModalShow &installed()
{
    static ModalShow show;
    return show;
}

} // namespace

void showModal(QDialog &window)
{
    if (installed()) {
        installed()(window);
        return;
    }
    window.exec();
}

ModalShow setModalShow(ModalShow show)
{
    ModalShow previous = std::move(installed());
    installed() = std::move(show);
    return previous;
}

} // namespace qelm::cardola
