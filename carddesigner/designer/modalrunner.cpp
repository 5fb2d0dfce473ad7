/*
 * Routes modal windows through one process-wide handler slot, which run() consults and install()
 * swaps; while the slot is empty, a window runs its own modal loop.
 */
#include "modalrunner.h"

#include "platform/modalwindow.h"

#include <QDialog>

namespace qelm::cardola {

namespace {

ModalRunner::Handler &installed()
{
    static ModalRunner::Handler handler;
    return handler;
}

} // namespace

int ModalRunner::run(QDialog &dialog)
{
    if (installed())
        return installed()(dialog);
    return execModal(&dialog);
}

ModalRunner::Handler ModalRunner::install(Handler handler)
{
    // Taken out first, since the next line overwrites the slot.
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

ScopedModalHandler::ScopedModalHandler(ModalRunner::Handler handler)
    : m_previous(ModalRunner::install(std::move(handler)))
{
}

ScopedModalHandler::~ScopedModalHandler()
{
    ModalRunner::install(std::move(m_previous));
}

} // namespace qelm::cardola
