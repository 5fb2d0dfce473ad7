#pragma once

#include "reportlayout.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qelm::quillet {

// A layout read from an archive and not yet put in place: the caller swaps
// it in only when the whole archive was read.
struct StagedLayout
{
    ReportLayout layout;
    std::optional<QByteArray> sqlFile;        // member "sql.lxr"
    std::optional<QByteArray> connectionText; // member "Data.cnn"
};

// The layout archive (.kvz): a zip of "Layout.qelm", "sql.lxr" when the
// report has one, "Data.cnn" when the connection is kept with it, and
// "Picture<j>.bmp" for each picture. Members are found by file name alone.
class LayoutArchive
{
public:
    // Reads an archive into a staged layout; the page keeps the given size
    // unless the layout text holds one. Only the members above are unpacked,
    // each within the platform's size cap. Raises VbError (99 "Error
    // unzipping layout file: <why>" for an archive that cannot be unpacked or
    // a member over the cap, 61 "Disk full"). It unpacks into a work folder
    // of the program's working folder (ProcessFolder), removed in every case.
    static StagedLayout open(const QString &archivePath, double pageWidth, double pageHeight);

    // Writes the archive: a complete new archive replaces the file at
    // archivePath in one step, or the old one stays as it was. The SQL file
    // is taken when it exists; the connection text (never a password) when
    // not empty, and then the archive is readable by its owner alone.
    // Raises VbError on any failure; its work folder is removed.
    static void save(const QString &archivePath, const ReportLayout &layout,
                     const QString &workingSqlFile, const QString &connectionText);
};

} // namespace qelm::quillet
