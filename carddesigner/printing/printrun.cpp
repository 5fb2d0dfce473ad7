/*
 * Guards printing with one process-wide flag that an accepted PrintRun sets and clears again when
 * it is destroyed.
 */
#include "printrun.h"

#include "platform/messageservice.h"

namespace qelm::cardola {

namespace {

bool g_running = false;

} // namespace

PrintRun::PrintRun()
{
    if (g_running) {
        m_refused = true;
        MsgBox(QStringLiteral("Printing or a print preview is already in progress."), vbInformation,
               QStringLiteral("Qelm_Cardola"));
        return;
    }
    g_running = true;
}

PrintRun::~PrintRun()
{
    // A refused run must leave the flag to the run that holds it.
    if (!m_refused)
        g_running = false;
}

} // namespace qelm::cardola
