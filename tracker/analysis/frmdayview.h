#pragma once

#include <QDialog>

namespace qelm {

class ctlDayView;

// The day window the tracker opens modally for a day cell of its grid: one
// day view, centred on the screen, captioned with the day's title. Closing
// it ends its view, which stores a state the user ticked.
class frmDayView : public QDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit frmDayView(QWidget *parent = nullptr);

    // Loads the day into the view (ctlDayView::LoadDay); errors reach the
    // caller.
    Q_INVOKABLE void LoadDayDetails(const QString &tDate, const QString &tUserID, qint32 tColor,
                                    bool tAnalyse);

    ctlDayView *DayView = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace qelm
