// Company details and the links of departments to the nursery product's
// rooms, read from an SQLite file and from mdb-export's output.

#include "adminfixture.h"

#include "companystore.h"
#include "frmcompany.h"
#include "frmlinks.h"
#include "roomsource.h"

#include "platform/core/scriptedmessageservice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace admintest;

namespace {

// Makes an SQLite file under an .mdb name, so the windows find a real file at the path and its
// rooms can be read without mdb-export. The folder must exist already; the callers pass the test
// database's own.
QString makeNursery(const QString &folder)
{
    const QString path = folder + QStringLiteral("/nursery.mdb");
    // The connection is owned here and destroyed on return, so callers get a path and not an open
    // database.
    std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(path));
    c->execute(QStringLiteral("CREATE TABLE tblRoom (RoomCode INTEGER, RoomDescription TEXT)"));
    c->execute(QStringLiteral("INSERT INTO tblRoom VALUES (7, 'Babies'), (9, 'Toddlers'), "
                              "(12, 'Pre-school')"));
    return path;
}

} // namespace

class TstCompany : public QObject
{
    Q_OBJECT

private slots:
    void detailsAreSaved();
    void browseAddsTheExtension_data();
    void browseAddsTheExtension();
    void roomsFromExport();
    void linksStartWithNone();
};

void TstCompany::detailsAreSaved()
{
    StaffDatabase db;
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    frmCompany window;
    window.CompanyID = Acme;
    QVERIFY(window.Activate());
    QCOMPARE(window.txtName->text(), QStringLiteral("Acme Ltd"));
    // No nursery path is stored for this company yet, so there are no rooms to link to.
    QVERIFY(!window.cmdLinks->isEnabled());
    window.txtName->clear();
    {
        ScopedMessageScript script;
        click(window, QStringLiteral("cmdSave"));
        QCOMPARE(script->texts(), QStringList{"Company Name Cannot be Left Blank"});
    }
    // The refused save must leave the stored row alone; the box is empty at this point, but the
    // database still has the old name.
    QCOMPARE(db.value(QStringLiteral("SELECT CompanyName FROM tblCompany")).toString(),
             QStringLiteral("Acme Ltd"));
    // The apostrophe would end a quoted SQL literal early if the name were pasted into the
    // statement, so the round trip also covers how the value is passed.
    window.txtName->setText(QStringLiteral("O'Neil & Sons"));
    window.txtPostcode->setText(QStringLiteral("AB1 2CD"));
    const QString nursery = makeNursery(db.folder());
    window.txtTndwin32->setText(nursery);
    QVERIFY(window.cmdLinks->isEnabled());
    // Without its last character the path ends in .md, where there is no file. The button follows
    // the text as it changes, with no save in between.
    window.txtTndwin32->setText(nursery.chopped(1));
    QVERIFY(!window.cmdLinks->isEnabled());
    window.txtTndwin32->setText(nursery);
    click(window, QStringLiteral("cmdSave"));
    CompanyRow row;
    QVERIFY(CompanyStore(db.c()).load(Acme, &row));
    QCOMPARE(row.CompanyName, QStringLiteral("O'Neil & Sons"));
    QCOMPARE(row.CompanyPostcode, QStringLiteral("AB1 2CD"));
    QCOMPARE(row.Tndwin32Path, nursery);

    // A deleted or unknown company closes at once.
    frmCompany gone;
    gone.CompanyID = guidFor(5);
    // exec() runs the dialog's own event loop, so a window that stayed open would hold the test
    // here instead of returning Rejected.
    QCOMPARE(gone.exec(), int(QDialog::Rejected));
}

void TstCompany::browseAddsTheExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path");
    QTest::newRow("lower") << "/d/tnd.mdb"
                           << "/d/tnd.mdb";
    // The extension is matched whatever its case, and the path keeps the user's spelling; adding
    // .mdb to TND.MDB would name another file.
    QTest::newRow("upper") << "/d/TND.MDB"
                           << "/d/TND.MDB";
    QTest::newRow("none") << "/d/tnd"
                          << "/d/tnd.mdb";
    // A different extension is kept and .mdb added after it, not put in its place.
    QTest::newRow("other") << "/d/tnd.accdb"
                           << "/d/tnd.accdb.mdb";
}

void TstCompany::browseAddsTheExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, path);
    QCOMPARE(frmCompany::withMdbExtension(chosen), path);
}

void TstCompany::roomsFromExport()
{
    // The sample has what splitting at commas would get wrong: a comma inside quotes and a doubled
    // quote that stands for one. The Capacity column is not part of what is checked.
    const QList<Room> rooms =
        RoomSource::fromCsv(QStringLiteral("\"RoomCode\",\"RoomDescription\",\"Capacity\"\n"
                                           "7,\"Babies, under 2\",10\n"
                                           "9,\"The \"\"Big\"\" Room\",20\n"));
    QCOMPARE(rooms.size(), 2);
    QCOMPARE(rooms[0].RoomCode, 7);
    QCOMPARE(rooms[0].RoomDescription, QStringLiteral("Babies, under 2"));
    QCOMPARE(rooms[1].RoomDescription, QStringLiteral("The \"Big\" Room"));
    // The header names neither RoomCode nor RoomDescription, so the text is rejected instead of
    // giving rooms from whichever columns come first.
    QVERIFY_THROWS_EXCEPTION(VbError, RoomSource::fromCsv(QStringLiteral("\"A\",\"B\"\n1,2\n")));
    QVERIFY_THROWS_EXCEPTION(VbError, RoomSource::read(QStringLiteral("/no/such/file.mdb")));
}

void TstCompany::linksStartWithNone()
{
    StaffDatabase db;
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    // The stored codes cover three cases: 9 is Toddlers in the nursery file, 0 means no link, and
    // 99 matches none of the rooms 7, 9 and 12, so its box falls back to (none).
    db.addDepartment(guidFor(11), QStringLiteral("Babies"), Acme, 9);
    db.addDepartment(guidFor(12), QStringLiteral("Kitchen"), Acme, 0);
    db.addDepartment(guidFor(13), QStringLiteral("Office"), Acme, 99);
    const QString nursery = makeNursery(db.folder());
    frmLinks links;
    links.TndDB = nursery;
    links.CompanyID = Acme;
    QVERIFY(links.Activate());
    QCOMPARE(links.cmbRooms.size(), 3);
    QCOMPARE(links.cmbRooms[0]->itemText(0), QStringLiteral("(none)"));
    QCOMPARE(links.cmbRooms[0]->currentText(), QStringLiteral("Toddlers"));
    QCOMPARE(links.cmbRooms[1]->currentText(), QStringLiteral("(none)"));
    QCOMPARE(links.cmbRooms[2]->currentText(), QStringLiteral("(none)"));
    // Only Kitchen's box is changed. Saving writes the other boxes as they stand, so Babies keeps
    // 9 while Office's 99 becomes 0.
    links.cmbRooms[1]->setCurrentIndex(links.cmbRooms[1]->findText(QStringLiteral("Pre-school")));
    click(links, QStringLiteral("cmdSave"));
    // toInt() gives 0 for a NULL column as well, so a result of 0 means no link in either form.
    const auto code = [&](int n) {
        return db
            .value(QStringLiteral("SELECT TndRoomcode FROM tblDepartment WHERE "
                                  "DepartmentID = ?"),
                   {guidFor(n)})
            .toInt();
    };
    QCOMPARE(code(11), 9);
    QCOMPARE(code(12), 12);
    QCOMPARE(code(13), 0); // linked to nothing the user did not choose

    // Through frmCompany: the path typed before opening the links survives.
    frmCompany window;
    window.CompanyID = Acme;
    QVERIFY(window.Activate());
    window.txtName->setText(QStringLiteral("Changed"));
    window.txtTndwin32->setText(nursery);
    bool shown = false;
    // Stands in for showing the links window, which would otherwise wait for a user, and records
    // whether it was handed the typed path and the company.
    window.showLinks = [&](frmLinks &l) { shown = l.TndDB == nursery && l.CompanyID == Acme; };
    click(window, QStringLiteral("cmdLinks"));
    QVERIFY(shown);
    // Nothing was saved before the links were opened, so the name goes back to the stored one; the
    // typed path alone is carried over.
    QCOMPARE(window.txtName->text(), QStringLiteral("Acme Ltd"));
    QCOMPARE(window.txtTndwin32->text(), nursery);

    // QSKIP leaves the function at once, so the check that needs mdb-export has to stay after all
    // the others.
    if (QStandardPaths::findExecutable(RoomSource::exporter()).isEmpty())
        QSKIP("mdb-export is not installed");
    // A file that is no Access database is reported, not taken for empty.
    QFile junk(db.folder() + QStringLiteral("/junk.mdb"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    // Closing writes out the buffered text, so the reader meets the junk bytes and not an empty
    // file.
    junk.close();
    QVERIFY_THROWS_EXCEPTION(VbError, RoomSource::read(junk.fileName()));
}

QELM_TEST_MAIN(TstCompany)
#include "tst_company.moc"
