/*
 * Takes the printer that is current at construction as its surface; a printer chosen later leaves
 * this object's unchanged.
 */
#include "printerobject.h"

#include "platform/core/componentregistry.h"
#include "printersurface.h"

QELM_REGISTER_COMPONENT("Qelm_Platform.Printer", qelm::PrinterObject)

namespace qelm {

PrinterObject::PrinterObject(QObject *parent)
    : SurfaceObject(PrinterSurface::currentPrinter(QStringLiteral("Qelm")), parent)
{
}

PrinterObject::~PrinterObject() = default;

QString PrinterObject::DeviceName() const
{
    // The cast gives null for a null surface or one of another type, and the name is then empty.
    const auto *printer = dynamic_cast<const PrinterSurface *>(surface());
    return printer ? printer->deviceName() : QString();
}

} // namespace qelm
