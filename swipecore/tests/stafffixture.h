#pragma once

// The recorder's tests and benchmark name the shared staff-database helpers
// of the test-support library as they always have.

#include "testsupport.h"

namespace qelm::fixture {

inline std::unique_ptr<db::Connection> createStaffDatabase(const QString &target)
{
    return test::makeStaffDatabase(target);
}

inline void addStaff(db::Connection &c, const QString &userId, const QString &name,
                     const QVariant &card)
{
    test::addStaffMember(c, userId, name, card);
}

inline QString userIdFor(int number)
{
    return test::guidFor(number);
}

} // namespace qelm::fixture
