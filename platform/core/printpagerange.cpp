/*
 * Holds a print range in order by storing the value just set first and then pulling along only the
 * neighbours it has overtaken.
 */
#include "platform/core/printpagerange.h"

#include "platform/core/vbrt.h"

#include <algorithm>

namespace qelm {

namespace {

qint16 page(int value)
{
    // The conversion raises its overflow before a setter assigns anything, so a refused value
    // leaves the range as it was.
    return value <= 0 ? qint16(0) : vb::CInt(value);
}

} // namespace

void PrintPageRange::setMin(int value)
{
    m_min = page(value);
    m_from = std::max(m_from, m_min);
    m_to = std::max(m_to, m_min);
    m_max = std::max(m_max, m_min);
}

void PrintPageRange::setFromPage(int value)
{
    m_from = page(value);
    // From 1, 3, 5, 9, a FromPage of 7 gives 1, 7, 7, 9.
    m_to = std::max(m_to, m_from);
    m_max = std::max(m_max, m_from);
    m_min = std::min(m_min, m_from);
}

void PrintPageRange::setToPage(int value)
{
    m_to = page(value);
    m_max = std::max(m_max, m_to);
    m_from = std::min(m_from, m_to);
    m_min = std::min(m_min, m_to);
}

void PrintPageRange::setMax(int value)
{
    m_max = page(value);
    m_to = std::min(m_to, m_max);
    m_from = std::min(m_from, m_max);
    m_min = std::min(m_min, m_max);
}

void PrintPageRange::setChosen(int fromPage, int toPage)
{
    m_from = qint16(fromPage);
    m_to = qint16(toPage);
}

} // namespace qelm
