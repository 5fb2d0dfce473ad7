#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace qelm {

// Stamps for the LastChanged-type text columns.
class TimeStamps : public QObject
{
    Q_OBJECT

public:
    explicit TimeStamps(QObject *parent = nullptr);

    // "yyyy-MM-dd HH:mm:ss.zzz" of the current local time: ISO text like the
    // stored dates, sorting as it reads, with milliseconds so two changes in
    // one second still get different stamps.
    Q_INVOKABLE QString CurrentStamp() const;
    // The same, also handed back through result.
    Q_INVOKABLE QString CurrentStamp(QVariant &result) const;
};

} // namespace qelm
