#pragma once

#include <QObject>
#include <QString>

namespace qelm::kdl {

// The staff library's public class for other programs (ProgID
// Qelm_KdlCore.ExtFunctions): the tracker opens the company overtime browser
// through it on its own connection.
class ExtFunctions : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{B617D620-0FDC-4C43-81EA-BF5D27BF9167}")
    Q_CLASSINFO("InterfaceID", "{F3218EF8-A924-4318-9BFB-C031CF0C5E43}")

public:
    Q_INVOKABLE explicit ExtFunctions(QObject *parent = nullptr);

    // Shows the overtime browser of the company CompID modally on DataConn
    // (a db::Connection), which becomes the library's StaffConnection, and
    // returns when it is closed. Without a connection it says "No Data
    // Connection" and shows nothing.
    Q_INVOKABLE void LoadOvertimeBrowser(QObject *DataConn, const QString &CompID);
};

} // namespace qelm::kdl
