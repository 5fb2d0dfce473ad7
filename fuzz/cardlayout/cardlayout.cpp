// Card layout scripts (.kdl archives' LayoutScript.qsx): the input is the
// script, read beside a background and a picture as a card reads its layout,
// no widget made. Any script gives a card's content or is refused. The
// archive itself is fuzzed on its own (ziparchive); one input in 64 also
// goes the whole road, packed as the designer packs it and unpacked by the
// reader, so that what the unpacking takes from the script is fuzzed too.

#include "fuzzsupport.h"

#include "carddesigner/cards/cardlayoutreader.h"
#include "carddesigner/cards/sessionfolder.h"

#include "platform/core/textfile.h"
#include "platform/core/zipwriter.h"

#include <QDir>
#include <QImage>

using namespace qelm;
using namespace qelm::cardola;

namespace {

const QString &membersFolder()
{
    static const QString members = [] {
        const QString folder = QDir(fuzz::workFolder()).filePath(QStringLiteral("members"));
        QDir().mkpath(folder);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(folder + QStringLiteral("/backImage.bmp"), "BMP");
        image.save(folder + QStringLiteral("/photo.png"), "PNG");
        return folder;
    }();
    return members;
}

void readThroughArchive(const QString &members, const uint8_t *data, size_t size)
{
    QFile script(members + QStringLiteral("/LayoutScript.qsx"));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || script.write(fuzz::bytes(data, size)) != qint64(size))
        fuzz::broken("the script could not be written");
    script.close();
    const QString archive = QDir(fuzz::workFolder()).filePath(QStringLiteral("input.kdl"));
    ZipWriter writer(archive);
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
    // library's folder goes, so that it does not pile up over a run.
    const QDir session(SessionFolder::path());
    for (const QFileInfo &left :
         session.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (left.isDir())
            QDir(left.filePath()).removeRecursively();
        else
            QFile::remove(left.filePath());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &members = membersFolder();
    static quint64 inputs = 0;
    if (inputs++ % 64 == 0) {
        readThroughArchive(members, data, size);
        return 0;
    }
    const QStringList lines = TextFile::splitLines(TextFile::decode(fuzz::bytes(data, size)));
    CardLayoutContent content;
    fuzz::refusalIsClean([&] { ReadCardLayoutScriptContent(members, lines, content); });
    return 0;
}
