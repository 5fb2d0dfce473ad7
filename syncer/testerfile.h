#pragma once

#include <QString>

namespace qelm::fennix {

// The developer's sample of swipe data: every swipe stored in a fixed test
// database written as one swipe sync file, Tester.sync, into the program
// folder, where the client's next run sends it like any other.
class TesterFile
{
public:
    // FennixTest.mdb in the application folder, the database the test
    // window's server listens on as well.
    static QString testDatabasePath();
    // Makes FennixTest.mdb a new, empty staff database by the suite's own
    // maker when there is none, and answers whether it made it; a file
    // that is there is left as it is. Raises VbError when it cannot be made.
    static bool makeTestDatabase();
    static QString fileName() { return QStringLiteral("Tester.sync"); }
    // Writes <folder>/Tester.sync whole from the database at databasePath
    // (a file or a connection text), replacing an earlier one only once the
    // new one is complete, and answers how many swipes it holds. Swipes go
    // by member, day and time; a member's second swipe of one code within
    // a second carries its ordinal. Raises VbError when the database cannot
    // be opened or read, or the file not written.
    static int write(const QString &databasePath, const QString &folder);
};

} // namespace qelm::fennix
