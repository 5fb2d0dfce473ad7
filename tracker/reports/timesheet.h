#pragma once

#include <QDate>
#include <QObject>
#include <QString>

namespace qelm {

class DrawingSurface;

// One staff member's time sheet for a range of days, drawn on the printer or
// on a preview picture (ProgID Qelm_Rotavo.TimeSheet).
class TimeSheet : public QObject
{
    Q_OBJECT

public:
    enum TimeSheetDestination { tsPreview = 1, tsPrinter = 2 };
    Q_ENUM(TimeSheetDestination)

    Q_INVOKABLE explicit TimeSheet(QObject *parent = nullptr);

    // Late-bound form: the preview is a surface object (picPreview of the
    // preview window), ignored for tsPrinter.
    Q_INVOKABLE void CreateTimeSheet(const QDate &tsStart, const QDate &tsEnd,
                                     const QString &tsUserID, int tsDestination,
                                     QObject *tsPreviewDestination = nullptr);
    // Typed form. For tsPrinter the print dialog is shown unless the default
    // printer is to be used; a cancelled dialog prints nothing.
    void createTimeSheet(const QDate &tsStart, const QDate &tsEnd, const QString &tsUserID,
                         int tsDestination, DrawingSurface *tsPreviewDestination);

    // Draws the page on a surface as it stands (no clearing, no end of
    // document): the drawing itself, for the printer, previews and tests.
    static void drawTimeSheet(DrawingSurface &surface, const QDate &tsStart, const QDate &tsEnd,
                              const QString &tsUserID);
};

} // namespace qelm
