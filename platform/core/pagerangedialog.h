#pragma once

#include "printpagerange.h"

#include <QObject>

namespace qelm {

// What every print dialog of the suite shows and does alike: the page range
// (Min, FromPage, ToPage, Max, kept in order by PrintPageRange) and the
// answer to Cancel, which is false, or error 32755 "Cancel." with
// CancelError set.
class PageRangeDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool CancelError MEMBER CancelError)
    Q_PROPERTY(qint16 Min READ Min WRITE setMin)
    Q_PROPERTY(qint16 FromPage READ FromPage WRITE setFromPage)
    Q_PROPERTY(qint16 ToPage READ ToPage WRITE setToPage)
    Q_PROPERTY(qint16 Max READ Max WRITE setMax)

public:
    static constexpr int CancelErrorNumber = 32755;

    explicit PageRangeDialog(QObject *parent = nullptr);

    bool CancelError = false;

    qint16 Min() const { return m_range.Min(); }
    void setMin(qint16 value) { m_range.setMin(value); }
    qint16 FromPage() const { return m_range.FromPage(); }
    void setFromPage(qint16 value) { m_range.setFromPage(value); }
    qint16 ToPage() const { return m_range.ToPage(); }
    void setToPage(qint16 value) { m_range.setToPage(value); }
    qint16 Max() const { return m_range.Max(); }
    void setMax(qint16 value) { m_range.setMax(value); }

protected:
    // The answer of a cancelled dialog: false, or the error when
    // CancelError is set.
    bool cancelled(const QString &source) const;
    // The pages the dialog answered, stored as they stand.
    void setChosen(int fromPage, int toPage) { m_range.setChosen(fromPage, toPage); }

private:
    PrintPageRange m_range;
};

} // namespace qelm
