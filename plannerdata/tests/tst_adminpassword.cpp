// The one-time password of a new database's "Admin" made by a host in an
// unattended run: the run's log says where it is, never what it is.

#include "plrtestsupport.h"
#include "testmain.h"

#include "defaultdata.h"

#include "platform/core/componentregistry.h"
#include "platform/core/unattendedmessageservice.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace qelm::plr;
using namespace plrtest;
using qelm::CallByName;
using qelm::CallType;

class TstAdminPassword : public QObject
{
    Q_OBJECT

private slots:
    void unattendedCreationKeepsThePasswordOutOfTheLog();
};

void TstAdminPassword::unattendedCreationKeepsThePasswordOutOfTheLog()
{
    qelm::DeleteSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"));
    QFile::remove(qelm::programLogPath());
    const QString passwordFile = DefaultData::administratorPasswordFile();
    QFile::remove(passwordFile);
    auto previous = qelm::setMessageService(std::make_unique<qelm::UnattendedMessageService>());

    Databases databases;
    const QString cs = databases.make(int(Backend::SQLite));
    std::unique_ptr<QObject> root(qelm::CreateObject(QStringLiteral("Qelm_PlrCore.Instance")));
    CallByName(root.get(), QStringLiteral("ConnectionString"), CallType::Let, {cs});
    QObject *configuration =
        CallByName(root.get(), QStringLiteral("Configuration"), CallType::Get).value<QObject *>();
    CallByName(configuration, QStringLiteral("CheckAndCreateDataStructure"), CallType::Method,
               {false});
    qelm::setMessageService(std::move(previous));

    // The password is in a file only its owner reads, on the line of "Admin".
    QFile file(passwordFile);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(passwordFile));
    QCOMPARE(file.permissions()
                 & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    const QRegularExpressionMatch made =
        QRegularExpression(QStringLiteral("\\tAdmin\\t(\\d{3})\\r\\n$"))
            .match(QString::fromUtf8(file.readAll()));
    QVERIFY(made.hasMatch());
    const QString password = made.captured(1);
    CallByName(root.get(), QStringLiteral("ConnectionString"), CallType::Let, {cs});
    QObject *user =
        CallByName(root.get(), QStringLiteral("clsUser"), CallType::Get).value<QObject *>();
    QVERIFY(CallByName(user, QStringLiteral("Login"), CallType::Method,
                       {QStringLiteral("Admin"), password})
                .toBool());

    // The log says a password was set and where; no line holds it. The file's
    // own path (a temporary folder) may hold any digits, so it is taken out;
    // other lines (times, column sizes) may hold the digits by chance, so
    // they are looked at for the password said as one.
    const QString log = logText();
    const QStringList said = log.split(QLatin1Char('\n')).filter(QStringLiteral("MSG|"));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QStringLiteral("has been given a password"))
                 && said.first().contains(QDir::toNativeSeparators(passwordFile)),
             qPrintable(said.first()));
    QVERIFY2(
        !QString(said.first()).remove(QDir::toNativeSeparators(passwordFile)).contains(password),
        qPrintable(said.first()));
    const QRegularExpression saidAsOne(QStringLiteral("password\\W*") + password,
                                       QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : log.split(QLatin1Char('\n')))
        QVERIFY2(!line.contains(saidAsOne), qPrintable(line));

    // A second database adds its own line and keeps the first.
    const QString second = databases.make(int(Backend::SQLite));
    previous = qelm::setMessageService(std::make_unique<qelm::UnattendedMessageService>());
    CallByName(root.get(), QStringLiteral("ConnectionString"), CallType::Let, {second});
    CallByName(configuration, QStringLiteral("CheckAndCreateDataStructure"), CallType::Method,
               {false});
    qelm::setMessageService(std::move(previous));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).count(QStringLiteral("\tAdmin\t")), 2);
}

QELM_TEST_MAIN(TstAdminPassword)
#include "tst_adminpassword.moc"
