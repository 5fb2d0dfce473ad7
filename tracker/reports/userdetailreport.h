#pragma once

#include <QObject>
#include <QString>

namespace qelm {

class DrawingSurface;

// One staff member's record card as a single page: personal, emergency,
// employment and financial information (ProgID Qelm_Rotavo.UserDetailReport).
class UserDetailReport : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit UserDetailReport(QObject *parent = nullptr);

    // Late-bound form: Destination is a surface object (a preview's
    // picPreview or a printer's face).
    Q_INVOKABLE bool PrintReport(const QString &prUserID, QObject *Destination);
    // Draws the page on the destination's current page; a picture is
    // cleared first, a printer never. Neither a new page nor the end of the
    // document: those are the caller's. Answers true once the page is drawn;
    // failures are raised to the caller.
    bool printReport(const QString &prUserID, DrawingSurface &Destination);
};

} // namespace qelm
