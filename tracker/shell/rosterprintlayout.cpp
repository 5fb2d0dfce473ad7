#include "rosterprintlayout.h"

namespace qelm {

RosterPrintLayout::RosterPrintLayout(RosterPanels &panels) : m_panels(panels) {}

QVariant RosterPrintLayout::CreateRosterOutput(QObject *, bool, bool, const QString &)
{
    return {};
}

} // namespace qelm
