/*
 * Builds a window that turns a table name, a member and two dates into one load of an editable
 * roster grid. The constructor makes the widgets, opens the connection, reads the staff into the
 * member box and hands the connection to the model, in that order, because the last two steps both
 * need it. After that, the View button is the way in: view() checks the inputs one by one, stops
 * at the first that fails with a message, and otherwise passes day numbers and a UserID to the
 * model. The destructor takes the pieces down in reverse.
 */
#include "frmdataeditor.h"

#include "rawrostermodel.h"

#include "tracker/core/clsdata.h"
#include "rtvpreferences.h"

#include "platform/errortrap.h"
#include "platform/numberbox.h"
#include "platform/core/connection.h"
#include "platform/messageservice.h"
#include "platform/optionaldateedit.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/toolbox/controls/skcmd.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QTableView>

#include <cmath>

namespace qelm {

namespace {

OptionalDateEdit *picker(QWidget *parent, const char *name)
{
    auto *edit = new OptionalDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

frmDataEditor::frmDataEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDataEditor"));
    setWindowTitle(QStringLiteral("Data Editor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinMaxButtonsHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    const double x = screenTwipsPerPixelX();
    const double y = screenTwipsPerPixelY();
    // Sizes are in twips, 1440 to the inch, and are divided by the twips of one screen pixel. At
    // 15 twips per pixel, 8820 by 7485 becomes 588 by 499 pixels, and the minimum below becomes
    // 580 by 100.
    resize(int(std::lround(8820 / x)), int(std::lround(7485 / y)));
    setMinimumSize(int(std::lround(8700 / x)), int(std::lround(1500 / y)));

    cmbTable = new QComboBox(this);
    cmbTable->setObjectName(QStringLiteral("cmbTable"));
    // The box accepts typed text, so view() compares the text itself and not the index.
    cmbTable->setEditable(true);
    declareTextBox(cmbTable);
    cmbTable->addItems({QStringLiteral("Roster"), QStringLiteral("Extra Swipes")});
    cmbTable->setCurrentIndex(1);
    cmbUserID = new QComboBox(this);
    cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    cmbUserID->addItem(allUsers());
    dtpFrom = picker(this, "dtpFrom");
    dtpTo = picker(this, "dtpTo");
    cmdView = new skcmd(this);
    cmdView->setObjectName(QStringLiteral("cmdView"));
    cmdView->setCaption(QStringLiteral("View"));
    cmdView->setBackColor(0xFFFFFF);
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Table"), this), 0, 0);
    grid->addWidget(cmbTable, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("User ID"), this), 0, 2);
    grid->addWidget(cmbUserID, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 0, 4, Qt::AlignRight);
    grid->addWidget(dtpFrom, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 1, 4, Qt::AlignRight);
    grid->addWidget(dtpTo, 1, 5);
    grid->addWidget(cmdView, 0, 6, 2, 1);
    grid->addWidget(DataGrid1, 2, 0, 1, 7);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);

    m_connection.reset(
        db::Connection::open(db::ConnectionString::forSetting(RtvPreferences::LastRtvDB())));
    QSqlQuery staff =
        m_connection->query(QStringLiteral("SELECT UserID, UserRealName FROM tblUsers"));
    // The name is what the user sees and the UserID travels as item data. These items follow the
    // "all users" entry, which must stay at index 0 because view() reads any higher index as one
    // member.
    while (staff.next())
        cmbUserID->addItem(staff.value(1).toString(), staff.value(0));
    cmbUserID->setCurrentIndex(0);
    // Assigning an empty query releases the finished staff statement while its connection is still
    // open.
    staff = QSqlQuery();

    m_model = new RawRosterModel(*m_connection, this);
    DataGrid1->setModel(m_model);
    connect(cmdView, &skcmd::Click, this,
            trapped(QStringLiteral("cmdView_Click"), [this] { view(); }));
}

frmDataEditor::~frmDataEditor()
{
    // The model's statements go before the connection they belong to.
    DataGrid1->setModel(nullptr);
    // The model is also a child of this window, but Qt would delete it only in the base class
    // destructor, after the member m_connection had been destroyed.
    delete m_model;
    m_model = nullptr;
    if (m_connection)
        m_connection->close();
}

void frmDataEditor::view()
{
    const QDate from = dtpFrom->optionalDate();
    const QDate to = dtpTo->optionalDate();
    if (!from.isValid()) {
        MsgBox(QStringLiteral("Please select a 'From' date"), vbOKOnly);
        return;
    }
    if (!to.isValid()) {
        MsgBox(QStringLiteral("Please select a 'To' date"), vbOKOnly);
        return;
    }
    // Equal dates pass, so a single day can be viewed.
    if (from > to) {
        MsgBox(QStringLiteral("The 'From' date must be before the 'End' date!"), vbOKOnly);
        return;
    }
    const QString table = cmbTable->currentText();
    if (table != QLatin1String("Roster") && table != QLatin1String("Extra Swipes")) {
        MsgBox(QStringLiteral("Please select a table from the drop-down box"), vbOKOnly);
        return;
    }
    if (table == QLatin1String("Extra Swipes")) {
        MsgBox(QStringLiteral("This database keeps no extra swipes: it has no table for them. "
                              "Choose \"Roster\" to see the swipes of each day."),
               vbInformation, windowTitle());
        return;
    }
    // Index 0, or no choice at all, gives an empty UserID, which stands for all staff.
    const QString userId =
        cmbUserID->currentIndex() > 0 ? cmbUserID->currentData().toString() : QString();
    DateFunctions dates;
    // The grid is bound to this model from the start, so a load replaces what it shows without
    // setting the model again.
    m_model->load(qint32(dates.DateToDayNumber(from)), qint32(dates.DateToDayNumber(to)), userId);
    DataGrid1->resizeColumnsToContents();
}

} // namespace qelm
