#pragma once

namespace qelm::cardola {

// One print or preview at a time in the process: the window stays
// responsive while sheets print, so a second command could otherwise start
// inside the first. A run that finds another running is refused, with a
// message, and does nothing.
class PrintRun
{
public:
    PrintRun();
    ~PrintRun();
    PrintRun(const PrintRun &) = delete;
    PrintRun &operator=(const PrintRun &) = delete;

    bool refused() const { return m_refused; }

private:
    bool m_refused = false;
};

} // namespace qelm::cardola
