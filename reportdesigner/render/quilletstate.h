#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qelm::quillet {

// What the report generator keeps once per thread, shared by every control
// instance and window of the library on that thread (the query values are
// ReportQueryState's).
struct QuilletState
{
    bool devMode = false;
    QString appPath;
    // The parameters of the open report, as handed to the host.
    QVariantList reportParameters;
    bool reportParametersSet = false;
    // The connection text last saved by the external-data window or read
    // back from the working connection file.
    QString dataCnnString;

    // <appPath>/Temp, the working folder; the application folder stands in
    // for an empty appPath.
    QString workingFolder() const;
    // Makes the working folder when it is missing (makePrivateFolder: its
    // owner's alone, no link taken in its place); raises 75 when it cannot.
    void makeWorkingFolder() const;
    QString workingSqlFile() const;
    QString workingConnectionFile() const;
    QString reportsFolder() const;
};

QuilletState &quilletState();

} // namespace qelm::quillet
