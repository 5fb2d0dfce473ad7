#pragma once

#include <QString>

namespace qelm {

// The tracker library's global state, shared by every window and module of
// the library and set by the tracker control.
struct TrackerState
{
    // Error boxes of the shared services appear only while this is set; the
    // roster panels read it too.
    bool DevelopmentMode = false;
    // The company of the navigation tree node last clicked (GUID text).
    QString CurrentCompanyID;
    // Statistics of the printed roster, one per day state 1 to 6.
    double AbsentHours = 0;
    double OvertimeHours = 0;
    double OverWorkedHours = 0;
    double UnderWorkedHours = 0;
    double SwipeErrorHours = 0;
    double AttendedHours = 0;
};

// The library's one state object.
TrackerState &trackerState();

// Shorthands for the development flag.
inline bool developmentMode()
{
    return trackerState().DevelopmentMode;
}
inline void setDevelopmentMode(bool on)
{
    trackerState().DevelopmentMode = on;
}

} // namespace qelm
