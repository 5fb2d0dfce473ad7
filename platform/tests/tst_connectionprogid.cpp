// The platform's connection as a host drives it by ProgID: the text set first
// and Open() without one, or Open with the text (and the user and password
// arguments, which are not used).

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstConnectionProgId : public QObject
{
    Q_OBJECT

private slots:
    void setTheTextThenOpen();
};

void TstConnectionProgId::setTheTextThenOpen()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("staff.mdb"));
    {
        std::unique_ptr<db::Connection> made(db::Connection::createSqliteFile(file));
        made->execute(QStringLiteral("CREATE TABLE tblUsers (UserRealName TEXT)"));
        made->execute(QStringLiteral("INSERT INTO tblUsers VALUES ('Ann O''Neil')"));
    }
    const QString text = db::ConnectionString::forFile(file);
    std::unique_ptr<QObject> connection(CreateObject(QStringLiteral("Qelm_Platform.Connection")));
    const auto get = [&](const char *member) {
        return CallByName(connection.get(), QLatin1String(member), CallType::Get);
    };
    const auto let = [&](const char *member, const QVariant &value) {
        CallByName(connection.get(), QLatin1String(member), CallType::Let, {value});
    };
    const auto call = [&](const char *member, const QVariantList &arguments = {}) {
        CallByName(connection.get(), QLatin1String(member), CallType::Method, arguments);
    };

    // Open() before any text is refused, and leaves it closed.
    QVERIFY(test::errorNumber([&] { call("Open"); }) != 0);
    QCOMPARE(get("State").toInt(), 0);

    // The text set, Open() without it; a password in it is never kept.
    let("ConnectionString", text + QStringLiteral(";Password=secret"));
    QVERIFY(!get("ConnectionString").toString().contains(QLatin1String("secret")));
    call("Open");
    QCOMPARE(get("State").toInt(), 1);
    std::unique_ptr<QObject> rows(CreateObject(QStringLiteral("Qelm_Platform.Recordset")));
    CallByName(rows.get(), QStringLiteral("Open"), CallType::Method,
               {QStringLiteral("SELECT UserRealName FROM tblUsers"),
                QVariant::fromValue(connection.get())});
    QCOMPARE(CallByName(rows.get(), QStringLiteral("Fields"), CallType::Method, {0}).toString(),
             QStringLiteral("Ann O'Neil"));

    // The text cannot change under an open connection.
    QCOMPARE(test::errorNumber([&] { let("ConnectionString", QStringLiteral("x")); }), 3705);
    QCOMPARE(get("State").toInt(), 1);

    // Closed, it opens again with the text and Open's other arguments.
    call("Close");
    QCOMPARE(get("State").toInt(), 0);
    call("Open", {text, QString(), QString()});
    QCOMPARE(get("State").toInt(), 1);
    call("Close");
    call("Open", {text, QStringLiteral("Admin"), QString(), -1});
    QCOMPARE(get("State").toInt(), 1);
}

QELM_TEST_MAIN(TstConnectionProgId)
#include "tst_connectionprogid.moc"
