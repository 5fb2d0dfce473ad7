// Card layout archives (.kdl) and their scripts: the input is the script,
// packed with a background and a picture as the designer packs them, and
// read as a card's content by the reader a card loads its layout with, no
// widget made. Any script gives a card's content or is refused.

#include "fuzzsupport.h"

#include "carddesigner/cards/cardlayoutreader.h"
#include "carddesigner/cards/sessionfolder.h"

#include "platform/core/zipwriter.h"

#include <QDir>
#include <QImage>

using namespace qelm;
using namespace qelm::cardola;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString work = fuzz::workFolder();
    const QString members = QDir(work).filePath(QStringLiteral("members"));
    static bool pictures = false;
    if (!pictures) {
        QDir().mkpath(members);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(members + QStringLiteral("/backImage.bmp"), "BMP");
        image.save(members + QStringLiteral("/photo.png"), "PNG");
        pictures = true;
    }
    QFile script(members + QStringLiteral("/LayoutScript.qsx"));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || script.write(fuzz::bytes(data, size)) != qint64(size))
        fuzz::broken("the script could not be written");
    script.close();
    const QString archive = QDir(work).filePath(QStringLiteral("input.kdl"));
    ZipWriter writer(archive);
    // Stored, not deflated: the archive reader is fuzzed on its own
    // (ziparchive), and setting up the compressor took most of each input.
    writer.setCompressionLevel(0);
    writer.setBaseFolder(members);
    writer.addPaths({QStringLiteral("LayoutScript.qsx"), QStringLiteral("backImage.bmp"),
                     QStringLiteral("photo.png")});
    writer.write();

    {
        CardLayoutContent content;
        fuzz::refusalIsClean([&] { ReadCardLayoutContent(archive, content); });
    }
    // What a program's end would do: what the archive left in the card
    // library's folder goes, so that it does not pile up over a run and make
    // each input slower than the one before.
    const QDir session(SessionFolder::path());
    for (const QFileInfo &left :
         session.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (left.isDir())
            QDir(left.filePath()).removeRecursively();
        else
            QFile::remove(left.filePath());
    }
    return 0;
}
