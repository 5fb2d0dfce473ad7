// Zip archives (restore archives, layout archives, card layouts): listed,
// read and extracted within the caps, or refused; never a file outside the
// target folder and never more on the disk than the cap allows.

#include "fuzzsupport.h"

#include "platform/core/zipreader.h"

#include <QDir>

using namespace qelm;

namespace {
constexpr qint64 Cap = 1024 * 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString work = fuzz::workFolder();
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), QStringLiteral("input.zip"));
    const QString target = QDir(work).filePath(QStringLiteral("out"));
    QDir(target).removeRecursively();
    fuzz::refusalIsClean([&] {
        ZipReader reader(path);
        reader.setMaxExtractSize(Cap);
        const qsizetype entries = reader.entries().size();
        for (const ZipEntry &entry : reader.entries()) {
            fuzz::refusalIsClean([&] {
                if (reader.readEntry(entry.name, Cap).size() > Cap)
                    fuzz::broken("readEntry returned more than its bound");
            });
        }
        fuzz::refusalIsClean([&] { reader.extract(target); });
        if (fuzz::bytesBelow(target) > entries * Cap)
            fuzz::broken("extraction wrote more than the cap allows");
        if (fuzz::bytesBelow(work) > fuzz::bytesBelow(target) + qint64(size) + 1024 * 1024)
            fuzz::broken("extraction wrote outside its folder");
    });
    QDir(target).removeRecursively();
    return 0;
}
