#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace qelm {

class RosterPrintLayout;

// The "Print Roster" command of the attendance grid: the print options
// window, the printer dialog, the roster page on the printer and, when asked
// for, the same page in the preview window. What goes on the page comes from
// the stored print settings, read afresh each time.
class RosterPrinter
{
public:
    // The print settings as stored now.
    struct Options
    {
        bool useDefaultPrinter = true;
        bool includeStats = false;
        bool includeLegend = false;
        bool showPreview = false;
        // The watermark text when the watermark is included, else empty.
        QString watermark;

        static Options stored();
    };

    static constexpr const char *JobName = "Roster";

    RosterPrinter(RosterPrintLayout &layout, QWidget *owner);

    // PrintRoster: a failure ends the command with "Error in Roster Print : "
    // and its number and description (the error trap). A cancelled printer dialog prints nothing.
    void PrintRoster();
    // PreviewRoster: the page in the preview window, shown modally. Its
    // failures reach the caller.
    void PreviewRoster();

private:
    void showPrintOptions();

    RosterPrintLayout &m_layout;
    QPointer<QWidget> m_owner;
};

} // namespace qelm
