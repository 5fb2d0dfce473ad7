#pragma once

#include <QtGlobal>

namespace qelm {

// The page range of a print dialog, kept as 0 <= Min <= FromPage <= ToPage
// <= Max: a value written wins, and the others move to fit round it. A
// negative value is taken as 0; one past 32767 raises overflow (6).
class PrintPageRange
{
public:
    qint16 Min() const { return m_min; }
    qint16 FromPage() const { return m_from; }
    qint16 ToPage() const { return m_to; }
    qint16 Max() const { return m_max; }

    void setMin(int value);
    void setFromPage(int value);
    void setToPage(int value);
    void setMax(int value);

    // What the dialog answered, stored without the rules.
    void setChosen(int fromPage, int toPage);

private:
    qint16 m_min = 0;
    qint16 m_from = 0;
    qint16 m_to = 0;
    qint16 m_max = 0;
};

} // namespace qelm
