/*
 * Builds the fixed command list as a flat sequence in which each child names its group by key.
 * Groups come before their children, so a reader that adds nodes in order finds the parent already
 * there. The two flags decide whether the optional entries are included: 19 nodes with neither, 21
 * with both.
 */
#include "menutree.h"

namespace qelm::cardapp {

QList<MenuNode> MenuTree::nodes(bool trackerPresent, bool releaseNotesPresent)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    // A child's first field repeats its group's key letter for letter, as FileNew does with File.
    QList<MenuNode> list = {
        {{}, s("File"), s("File"), s("File"), {}},
        {s("File"), s("FileNew"), s("New Layout"), s("New"), {}},
        {s("File"), s("FileOpen"), s("Open Layout"), s("Open"), {}},
        {s("File"), s("FileSave"), s("Save Layout"), s("Save"), {}},
        {s("File"), s("FilePrint"), s("Print"), s("Print"), {}},
        {{}, s("Format"), s("Format"), s("Format"), {}},
        {s("Format"), s("FormatPage"), s("Page Layout"), s("FormatPage"), {}},
        {s("Format"), s("FormatLabel"), s("Card/Label Layout"), s("FormatItem"), {}},
        {{}, s("Options"), s("Options"), s("Options"), {}},
        {s("Options"), s("OptionsPreferences"), s("Preferences"), s("OptionsPref"), {}},
        {{}, s("View"), s("View"), s("View"), {}},
        {s("View"), s("ViewPage"), s("Page Layout"), s("ViewPage"), {}},
        {s("View"), s("ViewBrowser"), s("Staff Browser"), s("Pelorin"), {}},
    };
    // Added here, before Help, so that it stays the last entry under View.
    if (trackerPresent)
        list.append({s("View"), s("ViewTracker"), s("Launch Rotavo"), s("Tracker"), {}});
    list.append({{}, s("Help"), s("Help"), s("Help"), {}});
    // The one entry with its own icon for the selected state.
    if (releaseNotesPresent)
        list.append({s("Help"), s("HelpReleaseNotes"), s("Release Notes"), s("Release"),
                     s("ReleaseSmall")});
    list.append({s("Help"), s("HelpAbout"), s("About Cardola"), s("HelpAbout"), {}});
    list.append({s("Help"), s("HelpSupport"), s("Support"), s("Support"), {}});
    list.append({s("Help"), s("HelpFault"), s("Send Fault Report"), s("HelpFault"), {}});
    list.append({s("Help"), s("HelpUpdate"), s("Check for New Update"), s("HelpUpdate"), {}});
    list.append({{}, s("Exit"), s("Exit Cardola"), s("Exit"), {}});
    return list;
}

} // namespace qelm::cardapp
