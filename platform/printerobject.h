#pragma once

#include "surfaceobject.h"

namespace qelm {

// The current printer as an object hosts create by ProgID
// ("Qelm_Platform.Printer") and hand to components as their destination:
// the system's default queue, or a PDF file in $QELM_PRINT_PDF.
class PrinterObject : public SurfaceObject
{
    Q_OBJECT
    Q_PROPERTY(QString DeviceName READ DeviceName)

public:
    Q_INVOKABLE explicit PrinterObject(QObject *parent = nullptr);
    ~PrinterObject() override;

    // The queue's name, or the PDF file of the job.
    QString DeviceName() const;
};

} // namespace qelm
