#pragma once

#include <QObject>
#include <QString>

namespace qelm::fake {

// Stands in for the staff database maker: CreateStaffDatabase logs its call to
// $QELM_FAKE_DUM_LOG and writes a placeholder file, or refuses when
// $QELM_FAKE_DUM_REFUSE is set.
class DUM : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit DUM(QObject *parent = nullptr);

    Q_INVOKABLE bool CreateStaffDatabase(const QString &DatabasePathAndName,
                                         bool IncludeTrackerTables = true,
                                         bool OverwriteExisting = false);
};

} // namespace qelm::fake
