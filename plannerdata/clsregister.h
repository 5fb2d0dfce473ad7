#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qelm::plr {

class clsBooking;

// Builds the register rows of a user's hour from the user's bookings.
class clsRegister : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double regEndTime MEMBER regEndTime)
    Q_PROPERTY(double regStartTime MEMBER regStartTime)
    Q_PROPERTY(QVariant regSessId MEMBER regSessId)
    Q_PROPERTY(int regDate MEMBER regDate)

public:
    Q_INVOKABLE explicit clsRegister(QObject *parent = nullptr);

    Q_INVOKABLE bool regPut(const QString &UserGUID, double TimeNumber = 0,
                            const QString &SectionID = QString());
    Q_INVOKABLE bool regGet(const QString &UserGUID, double TimeNumber = 0,
                            const QString &SectionID = QString());
    Q_INVOKABLE bool regDelete(const QString &UserGUID, double TimeNumber = 0,
                               const QString &SectionID = QString());
    // Replaces the user's register rows of hour number tloophournumber (day
    // number x 24 + hour of the day) by one row per booking of the user that
    // covers that day, its 60 minutes taken from the booking's session
    // string. The delete and the new rows are one transaction. Always False;
    // SectionGUID is not used (the sections come from the bookings).
    Q_INVOKABLE bool regCreate(const QString &UserGUID, const QString &SectionGUID,
                               double tloophournumber);

    double regEndTime = 0;
    double regStartTime = 0;
    QVariant regSessId;
    int regDate = 0;

private:
    clsBooking *booking();

    long m_debugId;
    QPointer<clsBooking> m_booking;
};

} // namespace qelm::plr
