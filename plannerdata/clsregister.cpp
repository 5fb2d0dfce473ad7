/*
 * Rebuilds the register rows of one user and one hour from the bookings that cover the day.
 * regCreate does the work: it reads the bookings, deletes the old rows inside a transaction, then
 * adds one row per booking and fills its minute columns from the booking's session string. A
 * single clsBooking object, made on first use, is loaded anew for each booking in turn.
 */
#include "clsregister.h"

#include "clsbooking.h"
#include "plannerdata/modgeneral.h"
#include "plrruntime.h"
#include "plrschema.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/toolbox/timestamps.h"
#include "platform/core/transaction.h"
#include "platform/core/vbrt.h"

#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsRegister", qelm::plr::clsRegister)

namespace qelm::plr {

// The number from NextClassID tells the instances apart in the log.
clsRegister::clsRegister(QObject *parent)
    : QObject(parent), m_debugId(modClassIDGenerator::NextClassID())
{
    writeLog(QStringLiteral("Core.'clsRegister' instance %1").arg(m_debugId));
}

// The object is a child of this one and is deleted with it. QPointer turns null if it is destroyed
// earlier, and the next call then makes a new one.
clsBooking *clsRegister::booking()
{
    if (!m_booking)
        m_booking = new clsBooking(this);
    return m_booking;
}

bool clsRegister::regPut(const QString &, double, const QString &)
{
    return false;
}

bool clsRegister::regGet(const QString &, double, const QString &)
{
    return false;
}

bool clsRegister::regDelete(const QString &, double, const QString &)
{
    return false;
}

bool clsRegister::regCreate(const QString &UserGUID, const QString &, double tloophournumber)
{
    const QString source = QStringLiteral("clsRegister::regCreate");
    // Splits the hour number: 49.5 gives hour 49, day 2 and hour of the day 49 - 48 = 1. Rounding
    // down, not towards zero, keeps the hour of the day within 0 to 23 for negative numbers too:
    // -1 gives day -1 and hour 23.
    const qlonglong hour = qlonglong(std::floor(tloophournumber));
    const qlonglong day = qlonglong(std::floor(tloophournumber / 24));
    const int hourOfDay = int(hour - day * 24);

    // BETWEEN takes in both ends, so a booking counts on its first and on its last day.
    std::unique_ptr<Recordset> bookings =
        modGeneral::iGetRows(txravdBookings,
                             QStringLiteral("(? BETWEEN bookingstartday AND bookingendday) "
                                            "AND bookinguserguid = ?"),
                             {day, UserGUID});
    const std::shared_ptr<db::Connection> cnn = modGeneral::openConnection();
    if (!bookings || !cnn)
        raiseNoObject(source);

    // The old rows go only when the new ones are all in place.
    db::Transaction transaction(*cnn);
    // Runs even if no booking covers the day; the commit below then leaves the user without rows
    // for this hour.
    cnn->execute(QStringLiteral("DELETE FROM tblRegister WHERE registeruserguid = ? "
                                "AND registerhournumber = ?"),
                 {UserGUID, hour});
    std::unique_ptr<Recordset> registers = modGeneral::iGetRows(
        txravdRegisters, QStringLiteral("registeruserguid = ? AND registerhournumber = ?"),
        {UserGUID, hour});
    if (!registers)
        raiseNoObject(source);

    // Up to the first minute of the first booking a failure reaches the
    // caller; from there on a failing step is skipped.
    bool tolerant = false;
    // Captures the flag by reference, so setting it later changes how all following steps treat an
    // exception.
    const auto step = [&tolerant](auto &&action) {
        if (!tolerant) {
            action();
            return;
        }
        try {
            action();
        } catch (const std::exception &) {
        }
    };
    if (!bookings->isEmpty()) {
        doEvents();
        bookings->MoveFirst();
        while (!bookings->eof()) {
            clsBooking *b = nullptr;
            step([&] {
                b = booking();
                b->tGet(asText(bookings->value(QStringLiteral("bookingguid"))));
                addRowWithNewKey(*registers, QStringLiteral("registerguid"), source);
                registers->setValue(QStringLiteral("registeruserguid"), UserGUID);
                registers->setValue(QStringLiteral("registerhournumber"), hour);
                registers->setValue(QStringLiteral("registersectionid"), b->tSectionID);
                registers->setValue(QStringLiteral("registerbookingguid"), b->tGuid);
                registers->setValue(QStringLiteral("registerworkpayrateid"), b->tWorkPayRateID);
                registers->setValue(QStringLiteral("LastChanged"), TimeStamps().CurrentStamp());
            });
            // Set once the first booking is loaded and its row begun; later bookings run wholly in
            // the tolerant mode.
            tolerant = true;
            if (b) {
                for (int minute = 0; minute < 60; ++minute) {
                    step([&] {
                        const double start = vb::CDbl(b->tSessionStringStart);
                        // The start is counted in minutes of the day, and Mid counts characters
                        // from 1. With hour of the day 9 and start 540, minute 0 reads character 0
                        // + (540 - 540) + 2 = 2 and minute 59 reads character 61. With start 480,
                        // minute 0 reads character 62.
                        const double position = minute + (hourOfDay * 60 - start) + 2;
                        registers->setValue(PlrSchema::minuteColumn(minute),
                                            vb::Mid(b->tSessionString, vb::CLng(position), 1));
                    });
                }
            }
            step([&] { registers->Update(); });
            step([&] { bookings->MoveNext(); });
        }
    }
    // An exception that leaves the method earlier skips this line, so the delete is not committed
    // without the new rows.
    transaction.commit();
    return false;
}

} // namespace qelm::plr
