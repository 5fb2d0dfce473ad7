#pragma once

namespace qelm::cardola {

// The card layout archive (.kdl): a zip archive of the layout script
// "LayoutScript.qsx", the card's background "backImage.bmp" and one file per
// picture item.
namespace ItemLayoutArchive {

constexpr const char *ScriptName = "LayoutScript.qsx";
constexpr const char *BackgroundName = "backImage.bmp";
constexpr const char *ScriptHeader = "QelmItemLayoutFile";
constexpr const char *HeadSeparator = "###########";
constexpr const char *ItemEnd = "######";
constexpr const char *ScriptEnd = "END";
constexpr const char *ExtractPrefix = "curItemTemps";
// Item Tags with a meaning of their own.
constexpr const char *DeletedTag = "DELETED";
constexpr const char *FixedTag = "FIXED";
constexpr const char *DataTag = "DATA";
constexpr const char *NoPictureTag = "Picture";

} // namespace ItemLayoutArchive

} // namespace qelm::cardola
