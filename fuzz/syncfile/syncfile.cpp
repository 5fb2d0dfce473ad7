// Swipe sync files from readers, recorders and other sites: every line is a
// swipe or refused with a reason, whatever its length or encoding.

#include "fuzzsupport.h"

#include "platform/core/showntext.h"
#include "swipecore/syncfilereader.h"

using namespace qelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), QStringLiteral("input.sync"));
    fuzz::refusalIsClean([&] {
        SyncFileReader reader(path);
        SyncFileReader::NumberedLine line;
        while (reader.next(line)) {
            if (line.text.size() > SyncFileReader::maximumLineLength)
                fuzz::broken("a line longer than the reader's bound");
            QString why;
            if (!SyncFileReader::checkRecord(line, &why) && why.isEmpty())
                fuzz::broken("a refused line without a reason");
            // A message quotes the line with nothing a terminal acts on.
            if (!isShownAsIs(SyncFileReader::excerpt(line.text)))
                fuzz::broken("an excerpt holding what a terminal acts on");
        }
    });
    return 0;
}
