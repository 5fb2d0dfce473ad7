/*
 * Builds a widget that holds one fixed label in a vertical layout, and registers the class as a
 * component under its ProgID.
 */
#include "ctldummycontrol.h"

#include "platform/core/componentregistry.h"

#include <QLabel>
#include <QVBoxLayout>

QELM_REGISTER_COMPONENT("Qelm_PlrCore.ctlDummyControl", qelm::plr::ctlDummyControl)

namespace qelm::plr {

ctlDummyControl::ctlDummyControl(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("I dont do anything"), this));
}

} // namespace qelm::plr
