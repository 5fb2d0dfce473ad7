/*
 * Exercises late-bound use of components: creating objects by ProgID, calling members by name,
 * converting arguments, relaying events and saving properties in a bag. Two classes serve as
 * targets. The sample class comes from a separate library that the registry has to find and load
 * through QELM_LIBRARY_PATH, while clsLocal is compiled in and echoes its arguments so that
 * conversions can be seen. Errors arrive as VbError, and raisedCall() turns them into plain values
 * to compare. The check that the sample is not yet registered has to run before the first
 * CreateObject call, which loads its library.
 */
#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;

namespace {

// Compiled into this program, so it is registered before main() runs, the way
// a program publishes the classes it compiles in.
class clsLocal : public QObject
{
    Q_OBJECT
public:
    // These methods return what they were given, so the result shows both the value and the type
    // that CallByName converted the argument to.
    Q_INVOKABLE QVariant TakeBool(bool v) const { return v; }
    // fromValue() keeps the 16-bit type in the variant. A direct conversion would promote it to
    // int, and the type check in argumentConversion() would fail.
    Q_INVOKABLE QVariant TakeInteger(qint16 v) const { return QVariant::fromValue(v); }
    Q_INVOKABLE QVariant TakeLong(qint32 v) const { return QVariant::fromValue(v); }
    Q_INVOKABLE QVariant TakeBig(qlonglong v) const { return v; }
    Q_INVOKABLE QVariant TakeDouble(double v) const { return v; }
    Q_INVOKABLE QVariant TakeDate(const QDate &v) const { return v; }
    Q_INVOKABLE QVariant TakeDateTime(const QDateTime &v) const { return v; }
    Q_INVOKABLE QVariant TakeString(const QString &v) const { return v; }
    // Wrapped in a one-element list, so the result differs from the argument: "42" comes back as a
    // list holding the text "42", which shows that it was passed on unconverted.
    Q_INVOKABLE QVariant TakeVariant(const QVariant &v) const { return QVariantList{v}; }
    Q_INVOKABLE QVariant TakeList(const QVariantList &v) const { return v; }
};

// Stores the pointer as QObject * even when the caller has a derived class, because the parameter
// type converts it first. asObject() depends on that exact type.
QVariant object(QObject *o)
{
    return QVariant::fromValue(o);
}

// Gives null for an empty variant, for another type and for a stored null pointer alike, so a test
// for Nothing accepts each of these forms.
QObject *asObject(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<QObject *>() ? v.value<QObject *>() : nullptr;
}

// The default state, with number 0 and empty texts, means that no error was raised.
struct Raised
{
    int number = 0;
    QString source;
    QString description;
};

// Copies the fields out while the exception is still alive. Exceptions of other types pass through
// and fail the test, and the call's own result is dropped, so callers that need it capture a
// variable.
template <typename F> Raised raisedCall(F &&call)
{
    try {
        call();
    } catch (const VbError &e) {
        return {e.number(), e.source(), e.description()};
    }
    return {};
}

const QString sampleProgId = QStringLiteral("Qelm_TestComponent.clsSample");

} // namespace

QELM_REGISTER_COMPONENT("Qelm_RegistryTest.clsLocal", clsLocal)

class TstRegistry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void createLoadsLibraryByProgId();
    void createErrors();
    void propertiesAndMethods();
    void callErrors_data();
    void callErrors();
    void argumentConversion_data();
    void argumentConversion();
    void events();
    void eventEndsWithEitherObject();
    void propertyBagOmitsDefaults();

private:
    // CreateObject hands back a raw pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<QObject> createSample()
    {
        return std::unique_ptr<QObject>(CreateObject(sampleProgId));
    }
};

void TstRegistry::initTestCase()
{
    // The test must reach the component by ProgID alone.
    QVERIFY(!ComponentRegistry::instance().isRegistered(sampleProgId));
    // The compiled-in class is known before any CreateObject call, and is found although the case
    // differs from the registered name.
    QVERIFY(
        ComponentRegistry::instance().isRegistered(QStringLiteral("qelm_registrytest.CLSLOCAL")));
    // The library folder has to come from the environment. Checking here gives one clear failure
    // instead of an error 429 in each later test.
    QVERIFY(!qEnvironmentVariableIsEmpty("QELM_LIBRARY_PATH"));
}

void TstRegistry::createLoadsLibraryByProgId()
{
    // Any case: ProgIDs are matched without it.
    std::unique_ptr<QObject> sample(CreateObject(QStringLiteral("QELM_TESTCOMPONENT.CLSSAMPLE")));
    QVERIFY(sample);
    // The meta-object reports the class with its namespace, which error sources leave out, as
    // callErrors() shows.
    QCOMPARE(sample->metaObject()->className(), "qelm::clsSample");
    // The list holds the registered spelling, not the upper-case one used in the request above.
    QVERIFY(ComponentRegistry::instance().progIds().contains(sampleProgId));
    QCOMPARE(ComponentRegistry::instance().metaObject(sampleProgId), sample->metaObject());
    // Each call makes a new object, so ProgIDs do not name shared instances.
    std::unique_ptr<QObject> second(CreateObject(sampleProgId));
    QVERIFY(second && second.get() != sample.get());
    // Asking about an unknown ProgID gives null and raises nothing, unlike creating one.
    QVERIFY(!ComponentRegistry::instance().metaObject(QStringLiteral("Qelm_Nowhere.clsX")));
}

// Builds a folder with deliberately bad libraries, puts it first in the search path, and checks
// that each failure has the same number but a description naming its own cause.
void TstRegistry::createErrors()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file is closed when the lambda returns, so its content is on disk before CreateObject
    // looks for it.
    const auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // An index entry whose library is no library, and one whose library
    // does not register the class it names.
    writeFile(QStringLiteral("libQelm_Broken.so"), "not a shared object");
    // The .progids file beside a library is its index: it promises a class before the library has
    // been loaded.
    writeFile(QStringLiteral("libQelm_Broken.so.progids"), "Qelm_Broken.clsThing\n");
    // Takes the first folder of the colon-separated path, which must be the one that holds the
    // test component.
    const QString bin = qEnvironmentVariable("QELM_LIBRARY_PATH").section(QLatin1Char(':'), 0, 0);
    // A link to the real component under another name: it loads without trouble but never
    // registers Qelm_Stale.clsGone.
    QVERIFY(QFile::link(bin + QStringLiteral("/libQelm_TestComponent.so"),
                        folder.filePath(QStringLiteral("libQelm_Stale.so"))));
    writeFile(QStringLiteral("libQelm_Stale.so.progids"), "Qelm_Stale.clsGone\n");
    const QByteArray oldPath = qgetenv("QELM_LIBRARY_PATH");
    // The new folder goes in front, because the first expected message names it directly after "no
    // component library in". The old path stays behind it.
    qputenv("QELM_LIBRARY_PATH", folder.path().toUtf8() + ':' + oldPath);
    // Restores the path on each way out, including the early return of a failed check, since the
    // tests that follow still create the sample.
    const auto restore = qScopeGuard([&] { qputenv("QELM_LIBRARY_PATH", oldPath); });

    // The second field is a fragment of the expected description, not the whole text.
    const struct
    {
        QString progId;
        QString because;
    } cases[] = {
        {QStringLiteral("Qelm_NoSuchLibrary.clsThing"),
         QStringLiteral("no component library in ") + folder.path()},
        {QStringLiteral("Qelm_TestComponent.clsMissing"), QStringLiteral("registers it")},
        {QStringLiteral("Qelm_Stale.clsGone"), QStringLiteral("has no class clsGone")},
        {QStringLiteral("Qelm_Broken.clsThing"),
         folder.filePath(QStringLiteral("libQelm_Broken.so")) + QStringLiteral(" could not be")},
        // A ProgID only ever names an index entry, never a file.
        {QStringLiteral("../../tmp/evil.clsThing"), QStringLiteral("not a ProgID")},
        {QStringLiteral("tmp/evil.clsThing"), QStringLiteral("registers it")},
        {QStringLiteral("NoDot"), QStringLiteral("not a ProgID")},
    };
    for (const auto &c : cases) {
        // Should a call succeed against expectation, delete frees the object and the number stays
        // 0, which fails the comparison below.
        const Raised e = raisedCall([&] { delete CreateObject(c.progId); });
        QCOMPARE(e.number, 429);
        QCOMPARE(e.source, QStringLiteral("CreateObject"));
        QVERIFY2(e.description.contains(QLatin1Char('"') + c.progId + QLatin1Char('"'))
                     && e.description.contains(c.because),
                 qPrintable(e.description));
    }
}

void TstRegistry::propertiesAndMethods()
{
    auto sample = createSample();
    auto partner = createSample();
    QObject *s = sample.get();

    // Member names in any case, as late-bound callers write them.
    QVERIFY(!CallByName(s, QStringLiteral("caption"), CallType::Let, {QStringLiteral("Gate 1")})
                 .isValid());
    QCOMPARE(CallByName(s, QStringLiteral("CAPTION"), CallType::Get), QVariant("Gate 1"));
    CallByName(s, QStringLiteral("Enabled"), CallType::Let, {QStringLiteral("True")});
    QCOMPARE(CallByName(s, QStringLiteral("Enabled"), CallType::Get), QVariant(true));
    // The text is converted to the property's own type. Comparing through toInt() leaves open
    // which integer type the getter returns.
    CallByName(s, QStringLiteral("Count"), CallType::Let, {QStringLiteral("42")});
    QCOMPARE(CallByName(s, QStringLiteral("Count"), CallType::Get).toInt(), 42);

    CallByName(s, QStringLiteral("Partner"), CallType::Set, {object(partner.get())});
    const QVariant got = CallByName(s, QStringLiteral("Partner"), CallType::Get);
    // The object must come back as a plain QObject *, whatever class the property declares, or
    // asObject() would not recognise it.
    QCOMPARE(got.metaType(), QMetaType::fromType<QObject *>());
    QCOMPARE(asObject(got), partner.get());
    CallByName(s, QStringLiteral("Partner"), CallType::Set, {QVariant()}); // Nothing
    QVERIFY(!asObject(CallByName(s, QStringLiteral("Partner"), CallType::Get)));

    // The optional greeting left out, then given.
    QCOMPARE(CallByName(s, QStringLiteral("greet"), CallType::Method, {QStringLiteral("Ann")}),
             QVariant("Hello, Ann"));
    QCOMPARE(CallByName(s, QStringLiteral("Greet"), CallType::Method,
                        {QStringLiteral("Ann"), QStringLiteral("Good morning")}),
             QVariant("Good morning, Ann"));
    // The text "42" is converted to a number before the call, so the result is 50.
    QCOMPARE(CallByName(s, QStringLiteral("Add"), CallType::Method, {QStringLiteral("42"), 8}),
             QVariant(50));
    QVERIFY(!CallByName(s, QStringLiteral("Ring"), CallType::Method, {0}).isValid());
    QCOMPARE(CallByName(s, QStringLiteral("Id"), CallType::Get), QVariant("sample"));
    // Get also calls a method that takes no arguments.
    QCOMPARE(CallByName(s, QStringLiteral("Close"), CallType::Get), QVariant(true));
}

// Each row holds a member, the kind of call, its arguments and the expected error number. Unknown
// members give 438, writing a read-only property 383, a wrong argument count 450 and a failed
// conversion 13.
void TstRegistry::callErrors_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<int>("number");

    // CallType is carried in an int column and cast back in callErrors().
    const int get = int(CallType::Get), let = int(CallType::Let), set = int(CallType::Set);
    const int method = int(CallType::Method);
    QTest::newRow("unknown method") << "Frobnicate" << method << QVariantList{} << 438;
    QTest::newRow("unknown property") << "Colour" << let << QVariantList{1} << 438;
    QTest::newRow("read-only property") << "Id" << let << QVariantList{"x"} << 383;
    QTest::newRow("property with arguments") << "Caption" << get << QVariantList{1} << 450;
    QTest::newRow("too many arguments") << "Add" << method << QVariantList{1, 2, 3} << 450;
    QTest::newRow("too few arguments") << "Add" << method << QVariantList{1} << 450;
    QTest::newRow("no value to let") << "Caption" << let << QVariantList{} << 450;
    QTest::newRow("text for a number") << "Add" << method << QVariantList{1, "two"} << 13;
    QTest::newRow("not a Boolean") << "Enabled" << let << QVariantList{"maybe"} << 13;
    // 40000 is a proper number but exceeds the 16-bit maximum of 32767, so the error is overflow
    // (6) and not type mismatch (13).
    QTest::newRow("Integer overflow") << "Count" << let << QVariantList{"40000"} << 6;
    // -1 fits the type, so conversion succeeds and the setter itself refuses it. Its error number
    // must reach the caller unchanged.
    QTest::newRow("the setter's own error") << "Count" << let << QVariantList{-1} << 380;
    QTest::newRow("set without an object") << "Partner" << set << QVariantList{"x"} << 424;
    // The application object is a QObject but not of the class Partner accepts. That is a type
    // mismatch (13), while a value that is no object at all gives 424.
    QTest::newRow("object of another class")
        << "Partner" << set << QVariantList{object(QCoreApplication::instance())} << 13;
}

void TstRegistry::callErrors()
{
    QFETCH(QString, member);
    QFETCH(int, kind);
    QFETCH(QVariantList, arguments);
    QFETCH(int, number);
    auto sample = createSample();
    const Raised e =
        raisedCall([&] { CallByName(sample.get(), member, CallType(kind), arguments); });
    // The description is printed on failure, which shows which error came instead of the expected
    // one.
    QVERIFY2(e.number == number, qPrintable(QString::number(e.number) + u' ' + e.description));
    // The source names the class without its namespace, followed by the member.
    QCOMPARE(e.source, QStringLiteral("clsSample::") + member);
    QVERIFY(!e.description.isEmpty());

    // A null object is an error of its own (91), independent of the row being tested.
    QCOMPARE(
        raisedCall([] { CallByName(nullptr, QStringLiteral("Caption"), CallType::Get); }).number,
        91);
}

void TstRegistry::argumentConversion_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QVariant>("expected"); // an int holding the error number when invalid
    QTest::addColumn<int>("error");

    // Rows from ok() expect error 0 and a result equal to the last argument, in type as well as
    // value. Rows from bad() expect the given error number and leave the expected value invalid.
    const auto ok = [](const char *name, const char *member, QVariant in, QVariant out) {
        QTest::newRow(name) << QString::fromLatin1(member) << in << out << 0;
    };
    const auto bad = [](const char *name, const char *member, QVariant in, int error) {
        QTest::newRow(name) << QString::fromLatin1(member) << in << QVariant() << error;
    };
    ok("bool from True", "TakeBool", "True", true);
    ok("bool from false", "TakeBool", " false ", false);
    ok("bool from number text", "TakeBool", "-1", true);
    ok("bool from zero", "TakeBool", 0, false);
    // Empty, an invalid variant, converts to the type's blank value, whereas empty text is refused
    // with 13 two rows below.
    ok("bool from Empty", "TakeBool", QVariant(), false);
    bad("bool from yes", "TakeBool", "yes", 13);
    bad("bool from empty text", "TakeBool", "", 13);
    ok("Integer from text", "TakeInteger", "42", QVariant::fromValue<qint16>(42));
    // True becomes -1 as a number, not 1.
    ok("Integer from True", "TakeInteger", true, QVariant::fromValue<qint16>(-1));
    // Halves go to the even neighbour: 2.5 gives 2, and 3.5 in the next row gives 4.
    ok("Integer rounds half to even", "TakeInteger", 2.5, QVariant::fromValue<qint16>(2));
    ok("Integer rounds 3.5 up", "TakeInteger", "3.5", QVariant::fromValue<qint16>(4));
    ok("Integer from hex", "TakeInteger", "&H7F", QVariant::fromValue<qint16>(127));
    ok("Integer lowest", "TakeInteger", "-32768", QVariant::fromValue<qint16>(-32768));
    bad("Integer overflow", "TakeInteger", 32768, 6);
    bad("Integer from letters", "TakeInteger", "12abc", 13);
    bad("Integer from a date", "TakeInteger", QDate(2024, 1, 1), 13);
    ok("Long from exponent", "TakeLong", "4E2", QVariant::fromValue<qint32>(400));
    // 2147483648 is one above the highest 32-bit value. It is passed as a double because an int
    // cannot hold it.
    bad("Long overflow", "TakeLong", 2147483648.0, 6);
    bad("Long from infinity", "TakeLong", qInf(), 6);
    // This is 2^53 + 1, which a double cannot represent. A conversion by way of double would give
    // 9007199254740992.
    ok("big integer text stays exact", "TakeBig", "9007199254740993",
       QVariant::fromValue<qlonglong>(9007199254740993LL));
    ok("double from text", "TakeDouble", "2.5", 2.5);
    bad("double from text with comma", "TakeDouble", "2,5", 13);
    ok("date ISO", "TakeDate", "2024-02-29", QDate(2024, 2, 29));
    ok("date dd/MM/yyyy", "TakeDate", "29/02/2024", QDate(2024, 2, 29));
    // Serial dates count days with 30 December 1899 as day 0, so 45351 is 29 February 2024.
    ok("date from serial", "TakeDate", 45351, QDate(2024, 2, 29));
    ok("date from Empty", "TakeDate", QVariant(), QDate());
    bad("date that does not exist", "TakeDate", "2024-02-30", 13);
    ok("date-time from text", "TakeDateTime", "2024-02-29 13:45:10",
       QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    // The fraction is the part of the day: 0.75 of 24 hours is 18:00.
    ok("date-time from serial", "TakeDateTime", 45351.75,
       QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
    ok("date-time from date", "TakeDateTime", QDate(2024, 2, 29),
       QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    ok("text from Boolean", "TakeString", true, "True");
    ok("text from number", "TakeString", 42, "42");
    // Dates turn into text with the day first, although ISO text is accepted as input too.
    ok("text from date", "TakeString", QDate(2024, 2, 29), "29/02/2024");
    ok("text from Empty", "TakeString", QVariant(), "");
    bad("text from object", "TakeString", object(QCoreApplication::instance()), 13);
    ok("variant passes through", "TakeVariant", "42", QVariantList{"42"});
    ok("list", "TakeList", QVariantList({1, "a"}), QVariantList({1, "a"}));
    ok("list from text list", "TakeList", QStringList{"a"}, QVariantList{"a"});
    // A single text is not wrapped into a list, while the string list in the row above is
    // converted item by item.
    bad("list from text", "TakeList", "a", 13);
}

void TstRegistry::argumentConversion()
{
    QFETCH(QString, member);
    QFETCH(QVariant, argument);
    QFETCH(QVariant, expected);
    QFETCH(int, error);
    clsLocal local;
    QVariant result;
    const Raised e =
        raisedCall([&] { result = CallByName(&local, member, CallType::Method, {argument}); });
    QVERIFY2(e.number == error, qPrintable(QString::number(e.number) + u' ' + e.description));
    if (error == 0) {
        // The types are compared first, because QVariant can treat equal numbers of different
        // types as equal, and a 16-bit 42 would then match an int 42.
        QCOMPARE(result.metaType(), expected.metaType());
        QCOMPARE(result, expected);
    } else {
        QCOMPARE(e.source, QStringLiteral("clsLocal::") + member);
        // Argument positions in the message count from 1.
        QVERIFY2(e.description.contains(QStringLiteral("argument 1 of ") + member),
                 qPrintable(e.description));
    }
}

void TstRegistry::events()
{
    auto sample = createSample();
    QObject context;
    QList<QVariantList> received;
    // The event name is matched in any case too. The handler gets the arguments as a list it may
    // change.
    QVERIFY(ConnectEvent(sample.get(), QStringLiteral("rang"), &context,
                         [&](QVariantList &arguments) { received.append(arguments); }));
    // An unknown event is reported by the return value and raises no error.
    QVERIFY(!ConnectEvent(sample.get(), QStringLiteral("NoSuchEvent"), &context,
                          [](QVariantList &) {}));

    CallByName(sample.get(), QStringLiteral("Caption"), CallType::Let, {QStringLiteral("Bell")});
    CallByName(sample.get(), QStringLiteral("Ring"), CallType::Method, {2});
    // Ring raises the event as many times as it is told, here twice. Each event carries its
    // running number, the caption and the ringing object, so the second one starts with 2.
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(1).size(), 3);
    QCOMPARE(received.at(1).at(0), QVariant(2));
    QCOMPARE(received.at(1).at(1), QVariant("Bell"));
    QCOMPARE(asObject(received.at(1).at(2)), sample.get());

    // A handler's answer in a by-reference argument reaches the object (a Cancel flag).
    QCOMPARE(CallByName(sample.get(), QStringLiteral("Close"), CallType::Method), QVariant(true));
    QVERIFY(ConnectEvent(sample.get(), QStringLiteral("QueryClose"), &context,
                         [](QVariantList &arguments) {
                             QCOMPARE(arguments.value(0), QVariant(false));
                             // The answer is given as text and must be converted back to the
                             // Boolean the event declares. Close then returns false because the
                             // handler cancelled it.
                             arguments[0] = QStringLiteral("True");
                         }));
    QCOMPARE(CallByName(sample.get(), QStringLiteral("Close"), CallType::Method), QVariant(false));
}

void TstRegistry::eventEndsWithEitherObject()
{
    auto sample = createSample();
    // Counts for both handlers below.
    int calls = 0;
    auto context = std::make_unique<QObject>();
    QVERIFY(ConnectEvent(sample.get(), QStringLiteral("Rang"), context.get(),
                         [&](QVariantList &) { ++calls; }));
    // With the context gone its handler must not run, since it may refer to things that died with
    // the context.
    context.reset();
    CallByName(sample.get(), QStringLiteral("Ring"), CallType::Method, {1});
    QCOMPARE(calls, 0);

    // A long-lived context does not keep relays for sources that are gone.
    QObject window;
    QVERIFY(ConnectEvent(sample.get(), QStringLiteral("Rang"), &window,
                         [&](QVariantList &) { ++calls; }));
    // The relay is a child of the context, which makes its lifetime visible here as a child count.
    QCOMPARE(window.children().size(), 1);
    sample.reset();
    // Deferred deletions wait for an event loop, and none is running in this test, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.children().isEmpty());
}

void TstRegistry::propertyBagOmitsDefaults()
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("Gate"), QString());
    bag.writeProperty(QStringLiteral("Enabled"), true, true);
    bag.writeProperty(QStringLiteral("Interval"), 0, 0);
    bag.writeProperty(QStringLiteral("BackColor"), 0xFF, 0xFFFFFF);
    QCOMPARE(bag.values().keys(), (QStringList{"BackColor", "Caption"}));
    // A value equal to its default was not stored, so reading returns the default passed in.
    // Writer and reader must therefore use the same default: reading with false here would give
    // false, although true was written.
    QCOMPARE(bag.readProperty(QStringLiteral("Enabled"), true), QVariant(true));
    QCOMPARE(bag.readProperty(QStringLiteral("BackColor"), 0xFFFFFF), QVariant(0xFF));

    // Back to the default: the saved value goes.
    bag.writeProperty(QStringLiteral("caption"), QString(), QString());
    // Caption was removed by way of the name "caption", so the bag matches names in any case.
    QCOMPARE(bag.values().keys(), QStringList{"BackColor"});

    // Values read back from a text file become the default's type.
    PropertyBag loaded(QVariantMap{{"Enabled", "False"}, {"Interval", "250"}, {"Tag", "x"}});
    // The default is true, so false can only come from the stored text "False".
    QCOMPARE(loaded.readProperty(QStringLiteral("enabled"), true), QVariant(false));
    QCOMPARE(loaded.readProperty(QStringLiteral("Interval"), 0), QVariant(250));
    // Text that cannot become a number raises an error instead of quietly giving the default.
    const Raised e = raisedCall([&] { loaded.readProperty(QStringLiteral("Tag"), 0); });
    QCOMPARE(e.number, 380);
    QVERIFY2(e.description.contains(QStringLiteral("Tag = \"x\"")), qPrintable(e.description));
}

QELM_TEST_MAIN(TstRegistry)
#include "tst_registry.moc"
