/*
 * Writes the first rows of a new database: the administrator, the standard sessions and the
 * statuses. The writers fill the record objects of the Instance they are given and save through
 * them, so its connection must already be set. The administrator's password is obtained separately
 * and passed in. Session patterns are built from the same one-character codes that writeStatuses
 * stores.
 */
#include "defaultdata.h"

#include "clssession.h"
#include "clsuser.h"
#include "clsuserstatus.h"
#include "instance.h"
#include "permissionsmanager.h"

#include "platform/core/messages.h"
#include "platform/core/appfolder.h"
#include "platform/core/settings.h"
#include "platform/core/wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRandomGenerator>

namespace qelm::plr::DefaultData {

QString administratorPasswordFile()
{
    return joinPath(appFolder(), QStringLiteral("Qelm_PlrCore Admin password.txt"));
}

QString administratorPassword()
{
    const QString configured = GetSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"),
                                          QStringLiteral("InitialAdminPassword"));
    // A configured password is returned at once, with no message and no file, since whoever set it
    // already knows it.
    if (!configured.isEmpty())
        return configured;
    // The number lies between 0 and 999 and is filled with zeros to three digits, so 7 becomes
    // "007".
    const QString made = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000), 3, 10,
                                                  QLatin1Char('0'));
    const QString advice = QStringLiteral(
        "Change it after logging in, or set InitialAdminPassword in the Setup settings of "
        "Qelm_PlrCore before making a database.");
    if (!isUnattended()) {
        MsgBox(QStringLiteral("The administrator login \"Admin\" of the new staff-manager "
                              "database has the password %1. Note it now: it is not shown "
                              "again. ")
                       .arg(made)
                   + advice,
               vbInformation, QStringLiteral("Pelorin"));
        return made;
    }
    // An unattended run writes its messages to the program log and standard
    // error, which are no place for a secret: the password goes to a file
    // only the user can read, and the message says where.
    const QString path = administratorPasswordFile();
    // Earlier passwords stay above; a link in the file's place is neither
    // read nor written through (the writer refuses it, naming the file).
    QByteArray earlier;
    const QFileInfo there(path);
    // exists() follows a link and is false when its target is missing. The second test catches
    // that case, so such a link also reaches readPrivateFile.
    if (there.exists() || there.isSymLink())
        earlier =
            readPrivateFile(path, QStringLiteral("DefaultData::administratorPassword"), 1 << 20);
    // One line for each password made: local time, login and password, separated by tabs, so the
    // newest stands last.
    const QString line =
        QStringLiteral("%1\tAdmin\t%2\r\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 made);
    // The file is written whole, so the earlier content has to be put in front. This comes before
    // the message and the return: if it throws, the password is not returned, and no administrator
    // is saved with a password nobody can look up.
    writeOwnerOnlyFile(path, earlier + line.toUtf8(),
                       QStringLiteral("DefaultData::administratorPassword"));
    MsgBox(QStringLiteral("The administrator login \"Admin\" of the new staff-manager database "
                          "has been given a password. It is written in %1, which only you can "
                          "read. ")
                   .arg(QDir::toNativeSeparators(path))
               + advice,
           vbInformation, QStringLiteral("Pelorin"));
    return made;
}

QString writeAdministrator(Instance &instance, const QString &password)
{
    clsUser *user = instance.userObject();
    // Comes before the fields are set, so that nothing left in the shared user object is saved
    // with the administrator.
    user->ResetValues();
    user->UserRealName = QStringLiteral("System Administrator");
    user->UserLoginName = QStringLiteral("Admin");
    user->setUserLoginPassword(password);
    // One F for each position of the permission text; a Length of 4 would give "FFFF".
    user->setUserSecurityLevel(QString(PermissionsManager::Length, QLatin1Char('F')));
    return user->SAveUser();
}

void writeSessions(Instance &instance, const QString &sectionId)
{
    // 225 + 30 + 225 makes 480 characters, which at one a minute is eight hours, with the half
    // hour of code 3 in the middle.
    const QString day = QString(225, QLatin1Char('1')) + QString(30, QLatin1Char('3'))
                        + QString(225, QLatin1Char('1'));
    // The parts add up to 720 characters, or twelve hours. The 60 of code 3 begin after 165 + 15 +
    // 150 = 330 minutes. When a part is changed, the sum must still match the length of the
    // session.
    const QString longDay = QString(165, QLatin1Char('1')) + QString(15, QLatin1Char('2'))
                            + QString(150, QLatin1Char('1')) + QString(60, QLatin1Char('3'))
                            + QString(165, QLatin1Char('1')) + QString(15, QLatin1Char('2'))
                            + QString(150, QLatin1Char('1'));
    struct Session
    {
        const char *description;
        const char *offset;
        // Refers to one of the two patterns above, which live as long as the table; three of the
        // rows share the same one.
        const QString &pattern;
        const char *symbol;
    };
    // The offsets count the minutes of the day from 1: 9am is 9 * 60 + 1 = 541, 6am is 361 and 7am
    // is 421.
    const Session sessions[] = {{"9am-5pm (1/2 Lunch)", "541", day, "'9-5'"},
                                {"6am-2pm (1/2 Lunch)", "361", day, "'Early'"},
                                {"2am-10pm (1/2 lunch)", "841", day, "'Late'"},
                                {"Long Day (1 Lunch)", "421", longDay, "'LD'"}};
    clsSession *session = instance.sessionObject();
    for (const Session &s : sessions) {
        session->ResetValues();
        session->tDescription = QString::fromLatin1(s.description);
        session->tStatusPatternMinuteOffset = QString::fromLatin1(s.offset);
        session->tStatusPattern = s.pattern;
        session->tSymbol = QString::fromLatin1(s.symbol);
        session->tSectionID = sectionId;
        session->tPut();
    }
}

void writeStatuses(Instance &instance)
{
    // The order matters: the text at position i belongs to character i of codes below. Position 10
    // goes with "A" and position 12, the overtime rate, with "C".
    const char *const descriptions[] = {"N/A",
                                        "Attendance",
                                        "Lunch",
                                        "Break",
                                        "Other Break",
                                        "Out (on Business)",
                                        "Authorised Absence",
                                        "Unauthorised Absence",
                                        "Authorised Sick",
                                        "Unauthorised Sick",
                                        "Authorised Parental(Paternal/Maternal) Absence",
                                        "Unauthorised Parental(Paternal/Maternal) Absence",
                                        "OvertimeRate 1 ",
                                        "User Definable Status 1",
                                        "User Definable Status 2",
                                        "User Definable Status 3",
                                        "User Definable Status 4"};
    const QString codes = QStringLiteral("0123456789ABCDEFG");
    clsUserStatus *status = instance.userStatusObject();
    // The loop runs over the codes, so a code added there needs a description at the same
    // position, or the read goes past the end of the array.
    for (int i = 0; i < codes.size(); ++i) {
        // tPut leaves the saved row's key in tGuid. Without this reset the next round would pass
        // that key to startSave again instead of asking for a new row.
        status->ResetValues();
        status->tCode = codes.at(i);
        status->tDescription = QString::fromLatin1(descriptions[i]);
        status->tEditable = false;
        status->tPut();
    }
}

} // namespace qelm::plr::DefaultData
