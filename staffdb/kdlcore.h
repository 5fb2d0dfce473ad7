#pragma once

namespace qelm {

// Library-wide state of Qelm_KdlCore shared by all its objects.
class KdlCore
{
public:
    // The development flag: False until a host sets it through the staff
    // browser; DUM then shows the errors of its bank-row walk.
    static bool developmentMode();
    static void setDevelopmentMode(bool on);
};

} // namespace qelm
