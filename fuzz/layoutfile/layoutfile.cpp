// The report layout text (Layout.qelm inside a .kvz): read into a layout or
// refused; pictures come from a loader that gives a small blank one.

#include "fuzzsupport.h"

#include "reportdesigner/layout/layoutfile.h"

using namespace qelm;
using namespace qelm::quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QStringList lines =
        fuzz::text(data, size).split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
    fuzz::refusalIsClean([&] {
        const ReportLayout layout =
            LayoutFile::read(lines, 11907.0, 16840.0, [](const QString &name) {
                if (!LayoutFile::isSafePictureName(name))
                    throw VbError(321, QStringLiteral("fuzz"), QStringLiteral("unsafe name"));
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(Qt::white);
                return image;
            });
        LayoutFile::write(layout);
    });
    return 0;
}
