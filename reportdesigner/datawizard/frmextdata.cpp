/*
 * Builds the dialog that takes a database connection string and, when the options ask for pages,
 * leads through six tab pages to a SELECT statement. The connection opened from the string's text
 * box supplies table and column names; the user moves or combines them into list entries, and each
 * entry carries its SQL form as item data. Leaving page 5 hands those SQL forms to
 * ExtDataSql::buildStatement() and shows the result for editing. m_wizardStep counts from 1 and
 * must stay one above the tab index, so it is changed before the tab is. Save and Finish store
 * their results and the outcome before closing, and run() returns that outcome.
 */
#include "frmextdata.h"

#include "cnnwizard.h"
#include "connectionsettings.h"
#include "extdatasql.h"
#include "reportdesigner/datawizard/modgeneral.h"

#include "platform/modalwindow.h"
#include "platform/core/appfolder.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qelm::quillet {

namespace {

// Item data of the list entries: the entry as a statement takes it, and
// for fields the table and column apart.
constexpr int SqlRole = Qt::UserRole;
// Holds the table's name as the database listed it. readColumns() is given this name, not the SQL
// form under SqlRole.
constexpr int TableRole = Qt::UserRole + 1;
constexpr int ColumnRole = Qt::UserRole + 2;

const QString qdxFilter = QStringLiteral("Vantrel Data Connection Files (*.qdx)");

// Case decides only between texts that are otherwise equal, which gives such pairs a fixed order:
// "Apple" and "apple" compare as 0 without case, then "A" (65) sorts before "a" (97).
bool lessCaseless(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// Sorted lists keep their entries in order without regard to case.
void insertSorted(QListWidget *list, QListWidgetItem *item)
{
    // The scan stops at the first entry that belongs after the new one, so the list must already
    // be in order. An entry with the same text is passed over, and the new one lands behind it.
    int row = 0;
    while (row < list->count() && !lessCaseless(item->text(), list->item(row)->text()))
        ++row;
    // The list owns the item from here on.
    list->insertItem(row, item);
}

// The item is made without a list, so the caller owns it until it is inserted into one.
QListWidgetItem *tableItem(const QString &table)
{
    auto *item = new QListWidgetItem(table);
    item->setData(SqlRole, ExtDataSql::sqlName(table));
    item->setData(TableRole, table);
    return item;
}

// The shown text is the plain "table.column", for example "Orders.Id"; the statement is built from
// the SqlRole text instead, so the two may differ in how names are written.
QListWidgetItem *fieldItem(const QString &table, const QString &column)
{
    auto *item = new QListWidgetItem(table + QLatin1Char('.') + column);
    item->setData(SqlRole, ExtDataSql::sqlField(table, column));
    item->setData(TableRole, table);
    item->setData(ColumnRole, column);
    return item;
}

// Entries come out in list order: by name for the table and field lists, in the order they were
// added for links and parameters. The statement's parts reach buildStatement() in that order.
QStringList sqlEntries(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->data(SqlRole).toString();
    return entries;
}

// The "sorted" property is a mark on the widget and makes Qt sort nothing; the order of a sorted
// list comes from adding its entries through insertSorted().
QListWidget *newList(QWidget *parent, const char *name, bool sorted)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setProperty("sorted", sorted);
    return list;
}

QPushButton *newButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // In a dialog Qt makes push buttons auto-default, so Enter could click whichever has the
    // focus. Turning that off leaves cmdFinish, made the default in buildWindow(), as the one
    // Enter is meant for.
    button->setAutoDefault(false);
    return button;
}

QComboBox *newCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

QGroupBox *newFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// A two-list page: available entries, ">>" and "<<", selected entries.
QWidget *pickerRow(QWidget *parent, QListWidget *available, QPushButton *add, QPushButton *remove,
                   QListWidget *selected)
{
    // Both lists get the same stretch and so share the width evenly, while the stretches above and
    // below the buttons keep them centred between the lists.
    auto *row = new QWidget(parent);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(available, 1);
    layout->addLayout(buttons);
    layout->addWidget(selected, 1);
    return row;
}

} // namespace

// buildWindow() has to come before load(), which fills the text box and combo boxes and sets
// button states through pointers that are null until then.
frmExtData::frmExtData(const ExtDataOptions &options, QWidget *parent)
    : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("frmExtData"));
    setWindowTitle(QStringLiteral("Connect to External Data"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildWindow();
    trapErrors(QStringLiteral("frmExtData::Form_Load"), [this] { load(); });
}

// Defined here and not in the header because the header only forward-declares db::Connection, and
// the unique_ptr member needs the complete type to delete it.
frmExtData::~frmExtData() = default;

// The outcome is reset first, so closing the window by its title bar answers Closed even if an
// earlier showing ended with Finished. The wizard step and the lists are not reset.
frmExtData::Outcome frmExtData::run()
{
    m_outcome = Closed;
    execModal(this);
    return m_outcome;
}

// Creates every widget in both modes, so the other methods can use them without null checks. The
// options decide just the layout and what is hidden.
void frmExtData::buildWindow()
{
    const bool pages = m_options.showsPages();

    fraConnection = newFrame(this, "fraConnection", QStringLiteral("Data Connection Details"));
    txtcnnString = new QLineEdit(fraConnection);
    txtcnnString->setObjectName(QStringLiteral("txtcnnString"));
    declareTextBox(txtcnnString);
    cmdCreateCnnString =
        newButton(fraConnection, "cmdCreateCnnString", QStringLiteral("Create Connection String"));
    // No reader of data-connection files exists, so the button stays hidden.
    cmdLoadCnn =
        newButton(fraConnection, "cmdLoadCnn", QStringLiteral("Load Existing Data Connection"));
    cmdLoadCnn->hide();
    auto *connLayout = new QVBoxLayout(fraConnection);
    connLayout->addWidget(txtcnnString);
    connLayout->addWidget(cmdCreateCnnString);
    connLayout->addWidget(cmdLoadCnn);

    cmdSave = newButton(this, "cmdSave", QStringLiteral("Save"));

    tabData = new QTabWidget(this);
    tabData->setObjectName(QStringLiteral("tabData"));
    // Pages change through Back and Next only: no click, and no key that
    // switches tabs, leaves the page of the wizard's step.
    tabData->tabBar()->setAttribute(Qt::WA_TransparentForMouseEvents);
    tabData->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Puts the tab back whenever it leaves the wizard's step: at step 3 the allowed index is 2.
    // The correction emits the signal again, but then the index matches and the handler stops.
    // Code that turns the page must therefore set m_wizardStep before calling setCurrentIndex(),
    // or the turn is undone.
    connect(tabData, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != m_wizardStep - 1)
            tabData->setCurrentIndex(m_wizardStep - 1);
    });

    // Page 1: the connection (the frame sits here when pages are shown).
    auto *page1 = new QWidget(tabData);
    auto *page1Layout = new QVBoxLayout(page1);
    tabData->addTab(page1, QStringLiteral("Data Connection"));

    // Page 2: tables.
    auto *page2 = new QWidget(tabData);
    fraTables = newFrame(page2, "fraTables", QStringLiteral("Tables"));
    lstAvailable = newList(fraTables, "lstAvailable", true);
    lstSelected = newList(fraTables, "lstSelected", true);
    cmdAddTable = newButton(fraTables, "cmdAddTable", QStringLiteral(">>"));
    cmdRemoveTable = newButton(fraTables, "cmdRemoveTable", QStringLiteral("<<"));
    (new QVBoxLayout(fraTables))
        ->addWidget(pickerRow(fraTables, lstAvailable, cmdAddTable, cmdRemoveTable, lstSelected));
    (new QVBoxLayout(page2))->addWidget(fraTables);
    tabData->addTab(page2, QStringLiteral("Tables"));

    // Page 3: table links.
    auto *page3 = new QWidget(tabData);
    fraTableLinks = newFrame(page3, "fraTableLinks", QStringLiteral("Table Links"));
    auto *linkGrid = new QGridLayout(fraTableLinks);
    // Side 0 is the left half of a link and side 1 the right half; the same number indexes both
    // combo arrays and ends the object names, as in cmbTable0 and cmbField0.
    for (int side = 0; side < 2; ++side) {
        cmbTable[side] = newCombo(fraTableLinks, QStringLiteral("cmbTable%1").arg(side));
        cmbField[side] = newCombo(fraTableLinks, QStringLiteral("cmbField%1").arg(side));
        // Stays disabled until fillFieldCombo() finds columns for the table chosen on the same
        // side.
        cmbField[side]->setEnabled(false);
    }
    cmbLinkType = newCombo(fraTableLinks, QStringLiteral("cmbLinkType"));
    cmdLinkFields = newButton(fraTableLinks, "cmdLinkFields", QStringLiteral("Link Fields"));
    cmdLinkFields->setEnabled(false);
    cmdRemoveLink = newButton(fraTableLinks, "cmdRemoveLink", QStringLiteral("Remove"));
    cmdRemoveLink->setEnabled(false);
    lstLinks = newList(fraTableLinks, "lstLinks", false);
    linkGrid->addWidget(new QLabel(QStringLiteral("Table"), fraTableLinks), 0, 0);
    linkGrid->addWidget(new QLabel(QStringLiteral("Field"), fraTableLinks), 0, 1);
    linkGrid->addWidget(new QLabel(QStringLiteral("Link"), fraTableLinks), 0, 2);
    linkGrid->addWidget(new QLabel(QStringLiteral("Table"), fraTableLinks), 0, 3);
    linkGrid->addWidget(new QLabel(QStringLiteral("Field"), fraTableLinks), 0, 4);
    linkGrid->addWidget(cmbTable[0], 1, 0);
    linkGrid->addWidget(cmbField[0], 1, 1);
    linkGrid->addWidget(cmbLinkType, 1, 2);
    linkGrid->addWidget(cmbTable[1], 1, 3);
    linkGrid->addWidget(cmbField[1], 1, 4);
    // The list spans the first four columns, leaving the fifth, under the right-hand field box,
    // for the two link buttons.
    linkGrid->addWidget(lstLinks, 2, 0, 1, 4);
    auto *linkButtons = new QVBoxLayout;
    linkButtons->addWidget(cmdLinkFields);
    linkButtons->addWidget(cmdRemoveLink);
    linkButtons->addStretch(1);
    linkGrid->addLayout(linkButtons, 2, 4);
    (new QVBoxLayout(page3))->addWidget(fraTableLinks);
    tabData->addTab(page3, QStringLiteral("Table Links"));

    // Page 4: fields.
    auto *page4 = new QWidget(tabData);
    fraFields = newFrame(page4, "fraFields", QStringLiteral("Fields"));
    lstAvailableFields = newList(fraFields, "lstAvailableFields", true);
    lstSelectedFields = newList(fraFields, "lstSelectedFields", true);
    cmdAddField = newButton(fraFields, "cmdAddField", QStringLiteral(">>"));
    cmdRemoveField = newButton(fraFields, "cmdRemoveField", QStringLiteral("<<"));
    (new QVBoxLayout(fraFields))
        ->addWidget(pickerRow(fraFields, lstAvailableFields, cmdAddField, cmdRemoveField,
                              lstSelectedFields));
    (new QVBoxLayout(page4))->addWidget(fraFields);
    tabData->addTab(page4, QStringLiteral("Fields"));

    // Page 5: parameters.
    auto *page5 = new QWidget(tabData);
    fraParameters = newFrame(page5, "fraParameters", QStringLiteral("Parameters"));
    cmbParamTable = newCombo(fraParameters, QStringLiteral("cmbParamTable"));
    cmbParamTable->hide();
    cmbParamField = newCombo(fraParameters, QStringLiteral("cmbParamField"));
    cmbParamType = newCombo(fraParameters, QStringLiteral("cmbParamType"));
    txtParam = new QLineEdit(fraParameters);
    txtParam->setObjectName(QStringLiteral("txtParam"));
    declareTextBox(txtParam); // a value as the statement writes it: a number, 'text', #date#
    cmdAddParam = newButton(fraParameters, "cmdAddParam", QStringLiteral("Add New Parameter"));
    cmdAddParam->setEnabled(false);
    cmdRemoveParam = newButton(fraParameters, "cmdRemoveParam", QStringLiteral("Remove Parameter"));
    cmdRemoveParam->setEnabled(false);
    lstParams = newList(fraParameters, "lstParams", false);
    auto *paramGrid = new QGridLayout(fraParameters);
    paramGrid->addWidget(new QLabel(QStringLiteral("Field"), fraParameters), 0, 0);
    paramGrid->addWidget(new QLabel(QStringLiteral("Operator"), fraParameters), 0, 1);
    paramGrid->addWidget(new QLabel(QStringLiteral("Value"), fraParameters), 0, 2);
    paramGrid->addWidget(cmbParamField, 1, 0);
    paramGrid->addWidget(cmbParamType, 1, 1);
    paramGrid->addWidget(txtParam, 1, 2);
    paramGrid->addWidget(lstParams, 2, 0, 1, 3);
    auto *paramButtons = new QVBoxLayout;
    paramButtons->addWidget(cmdAddParam);
    paramButtons->addWidget(cmdRemoveParam);
    paramButtons->addStretch(1);
    paramGrid->addLayout(paramButtons, 2, 3);
    (new QVBoxLayout(page5))->addWidget(fraParameters);
    tabData->addTab(page5, QStringLiteral("Parameters"));

    // Page 6: the statement.
    auto *page6 = new QWidget(tabData);
    fraLabel = newFrame(page6, "fraLabel", QStringLiteral("Label"));
    txtSQL = new QPlainTextEdit(fraLabel);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    declareTextBox(txtSQL);
    (new QVBoxLayout(fraLabel))->addWidget(txtSQL);
    (new QVBoxLayout(page6))->addWidget(fraLabel);
    tabData->addTab(page6, QStringLiteral("Finish"));

    // Checked from the start but hidden until page 6, where nextPage() shows it together with
    // cmdFinish; cmdBack_Click() hides both again.
    chkSaveDataConn = new QCheckBox(QStringLiteral("Save Data Connection on Finish"), this);
    chkSaveDataConn->setObjectName(QStringLiteral("chkSaveDataConn"));
    chkSaveDataConn->setChecked(true);
    chkSaveDataConn->hide();
    cmdBack = newButton(this, "cmdBack", QStringLiteral("Back"));
    cmdNext = newButton(this, "cmdNext", QStringLiteral("Next"));
    cmdFinish = newButton(this, "cmdFinish", QStringLiteral("Finish"));
    cmdFinish->setDefault(true);
    cmdBack->hide();
    // Next is enabled by load() when there is a shared connection string, or by
    // openWizardConnection() after its steps have gone through.
    cmdNext->setEnabled(false);
    cmdFinish->hide();

    auto *layout = new QVBoxLayout(this);
    // The connection frame has one home per mode: on page 1 of the tabs, or directly in the
    // dialog's own layout when the tabs are hidden.
    if (pages) {
        page1Layout->addWidget(fraConnection);
        page1Layout->addStretch(1);
        cmdSave->hide();
        layout->addWidget(tabData, 1);
        auto *bottom = new QHBoxLayout;
        bottom->addWidget(chkSaveDataConn);
        bottom->addStretch(1);
        bottom->addWidget(cmdBack);
        bottom->addWidget(cmdNext);
        bottom->addWidget(cmdFinish);
        layout->addLayout(bottom);
        resize(640, 420);
    } else {
        // The report generator stays on the connection page: the pages and
        // their buttons are there but hidden.
        tabData->hide();
        cmdNext->hide();
        layout->addWidget(fraConnection);
        auto *bottom = new QHBoxLayout;
        bottom->addStretch(1);
        bottom->addWidget(cmdSave);
        bottom->addStretch(1);
        layout->addLayout(bottom);
        // At 96 dpi a pixel is 15 twips, so 5880 / 15 = 392 and 2205 / 15 = 147.
        resize(392, 147); // 5880 x 2205 twips
    }

    // Joins a button to its work through trapped(), with the place name that goes with an error
    // raised there. The cmd..._Click methods called directly from other code do not pass through
    // this wrapper.
    const auto on = [this](QPushButton *button, const QString &place, auto work) {
        connect(button, &QPushButton::clicked, this, trapped(place, work));
    };
    on(cmdCreateCnnString, QStringLiteral("cmdCreateCnnString_Click"),
       [this] { cmdCreateCnnString_Click(); });
    on(cmdSave, QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); });
    on(cmdNext, QStringLiteral("cmdNext_Click"), [this] { cmdNext_Click(); });
    on(cmdBack, QStringLiteral("cmdBack_Click"), [this] { cmdBack_Click(); });
    on(cmdFinish, QStringLiteral("cmdFinish_Click"), [this] { cmdFinish_Click(); });
    on(cmdAddTable, QStringLiteral("cmdAddTable_Click"),
       [this] { moveSelected(lstAvailable, lstSelected); });
    on(cmdRemoveTable, QStringLiteral("cmdRemoveTable_Click"),
       [this] { moveSelected(lstSelected, lstAvailable); });
    on(cmdAddField, QStringLiteral("cmdAddField_Click"),
       [this] { moveSelected(lstAvailableFields, lstSelectedFields); });
    on(cmdRemoveField, QStringLiteral("cmdRemoveField_Click"),
       [this] { moveSelected(lstSelectedFields, lstAvailableFields); });
    on(cmdLinkFields, QStringLiteral("cmdLinkFields_Click"), [this] { linkFields(); });
    on(cmdRemoveLink, QStringLiteral("cmdRemoveLink_Click"), [this] { removeLinks(); });
    on(cmdAddParam, QStringLiteral("cmdAddParam_Click"), [this] { addParameter(); });

    // A double-click goes through the button's click(), so it follows the same path as the button
    // and does nothing while the button is disabled. The place name is made from the list's name,
    // such as "lstAvailable_DblClick".
    const auto onDoubleClick = [this](QListWidget *list, QPushButton *button) {
        connect(list, &QListWidget::itemDoubleClicked, this,
                trapped(list->objectName() + QStringLiteral("_DblClick"),
                        [button] { button->click(); }));
    };
    onDoubleClick(lstAvailable, cmdAddTable);
    onDoubleClick(lstSelected, cmdRemoveTable);
    onDoubleClick(lstAvailableFields, cmdAddField);
    onDoubleClick(lstSelectedFields, cmdRemoveField);

    for (int side = 0; side < 2; ++side) {
        // activated fires for the user's choice and not when code changes the index. Methods that
        // refill or clear a combo box therefore have to see to the dependent button's state
        // themselves.
        connect(cmbTable[side], &QComboBox::activated, this,
                trapped(QStringLiteral("cmbTable_Click"), [this, side] {
                    // The field box is refilled first, which leaves it with no choice; the button
                    // update after it then disables linking until a field is picked again.
                    fillFieldCombo(side);
                    updateLinkButton();
                }));
        connect(cmbField[side], &QComboBox::activated, this,
                trapped(QStringLiteral("cmbField_Click"), [this] { updateLinkButton(); }));
    }
    connect(cmbLinkType, &QComboBox::activated, this,
            trapped(QStringLiteral("cmbLinkType_Click"), [this] { updateLinkButton(); }));
    connect(cmbParamField, &QComboBox::activated, this,
            trapped(QStringLiteral("cmbParamField_Click"), [this] { updateParamButton(); }));
    connect(cmbParamType, &QComboBox::activated, this,
            trapped(QStringLiteral("cmbParamType_Click"), [this] { updateParamButton(); }));
    connect(txtParam, &QLineEdit::textChanged, this,
            trapped(QStringLiteral("txtParam_Change"), [this] { updateParamButton(); }));
}

void frmExtData::load()
{
    modGeneral::CentreForm(this);
    m_wizardStep = 1;
    // openWizardConnection() reads the text box, so the shared string has to be in it before the
    // call. The saved string replaces it at the end of load(), so the text finally shown need not
    // be the one the connection was opened with.
    txtcnnString->setText(m_options.sharedConnectionString);
    if (!txtcnnString->text().isEmpty()) {
        cmdNext->setEnabled(true);
        openWizardConnection();
    }
    cmbLinkType->addItems(ExtDataSql::operators());
    cmbParamType->addItems(ExtDataSql::operators());
    // Adding items to an empty combo box selects the first one. Index -1 takes that back, so the
    // current text is empty and the link and parameter buttons wait for a real choice.
    cmbLinkType->setCurrentIndex(-1);
    cmbParamType->setCurrentIndex(-1);
    txtcnnString->setText(m_options.savedConnectionString);
    updateRemoveButtons();
}

// Replaces m_connection with one opened from the text box. Errors are reported here in message
// boxes and not passed on to the caller, who can tell the result from m_connection.
void frmExtData::openWizardConnection()
{
    // Each step in turn; a failure ends the routine unless development mode
    // is told to go on with the next one.
    const auto step = [this](const std::function<void()> &work) {
        try {
            work();
            return true;
        } catch (...) {
            const VbError e = errorOf(std::current_exception());
            MsgBox(QStringLiteral("Error %1: %2\r\n\r\nPlease check connection settings and "
                                  "try again.")
                       .arg(e.number())
                       .arg(e.description()),
                   vbOKOnly);
            if (!m_options.devMode)
                return false;
            return MsgBox(QStringLiteral("Resume Next?"), vbYesNo | vbQuestion,
                          QStringLiteral("Development Mode Message"))
                   == vbYes;
        }
    };
    // The old connection is released before the new one is tried, so an empty text or a failed
    // open leaves no connection at all, not the previous one.
    if (!step([this] { m_connection.reset(); }))
        return;
    const QString text = txtcnnString->text();
    if (text.isEmpty())
        return;
    // m_connection takes ownership of the opened connection. If open() throws, reset() is not
    // reached and the pointer stays null.
    if (!step([this, &text] { m_connection.reset(db::Connection::open(text)); }))
        return;
    cmdNext->setEnabled(true);
}

// EditCnn() works on cnn in place, starting from a text seeded with the options' database path.
// When it answers false, the text box and the open connection stay as they were.
void frmExtData::cmdCreateCnnString_Click()
{
    QString cnn = ConnectionSettings::seed(m_options.seedDatabasePath);
    if (!CnnWizard::EditCnn(this, cnn))
        return;
    txtcnnString->setText(cnn);
    openWizardConnection();
}

void frmExtData::cmdSave_Click()
{
    // Without a working file path there is nothing to write, and the window stays open.
    const QString path = m_options.workingConnectionFile;
    if (path.isEmpty())
        return;
    // The working folder is made as its own, never through a link there.
    const QString folder = QFileInfo(path).absolutePath();
    // The second argument is the folder's parent: for a file /data/work/cnn the folder is
    // /data/work and the parent /data.
    makePrivateFolder(folder, QFileInfo(folder).absolutePath());
    writeWorkingConnectionFile(path, txtcnnString->text());
    // The result and the outcome are set after the write, so if it throws, the window stays open
    // and the outcome remains Closed.
    m_dataCnnString = txtcnnString->text();
    m_outcome = Saved;
    done(QDialog::Accepted);
}

void frmExtData::cmdNext_Click()
{
    // The lists are read before any frame changes, and a failure leaves the
    // step where it was, so the window stays on the page it showed.
    const qint16 before = m_wizardStep;
    try {
        nextPage();
    } catch (...) {
        // nextPage() raises the step before it reads anything. If listFields() throws on page 3,
        // the step is already 4 while the tab still shows page 3; restoring 3 brings them
        // together, and the error then goes on to the caller.
        m_wizardStep = before;
        throw;
    }
}

// The step is raised at once, but the switch looks at the page being left, since the tab has not
// moved yet. From page 1, the step becomes 2, case 1 runs, and the tab goes to index 1. A case
// that refuses to go on must lower the step again before it returns.
void frmExtData::nextPage()
{
    ++m_wizardStep;
    switch (tabData->currentIndex() + 1) {
    case 1:
        // Tables are read again each time page 1 is left, so going back to it and forward clears
        // the earlier table selection.
        listTables();
        fraConnection->hide();
        cmdBack->show();
        fraTables->show();
        cmbField[0]->clear();
        cmbField[1]->clear();
        updateLinkButton();
        break;
    case 2:
        if (lstSelected->count() == 0) {
            MsgBox(QStringLiteral("At least one table must be selected before proceeding"),
                   vbInformation, QString());
            // A refusal is no exception, so cmdNext_Click() does not restore the step; it is
            // undone here.
            --m_wizardStep;
            return;
        }
        fraTables->hide();
        fillLinkTables();
        fraTableLinks->show();
        break;
    case 3:
        // Offers the columns of the tables selected now, and empties the selected fields, so they
        // have to be picked again after a return to page 3.
        listFields();
        fraTableLinks->hide();
        fraFields->show();
        break;
    case 4:
        if (lstSelectedFields->count() == 0) {
            MsgBox(QStringLiteral("At least one field must be selected before proceeding"),
                   vbInformation, QString());
            --m_wizardStep;
            return;
        }
        fillParamFields();
        fraFields->hide();
        fraParameters->show();
        break;
    case 5:
        fraParameters->hide();
        fraLabel->show();
        cmdNext->hide();
        cmdFinish->show();
        chkSaveDataConn->show();
        // Built anew each time page 5 is left: going back from page 6 and forward again replaces
        // whatever was typed into the statement box.
        m_statement =
            ExtDataSql::buildStatement(sqlEntries(lstSelectedFields), sqlEntries(lstSelected),
                                       sqlEntries(lstLinks), sqlEntries(lstParams));
        txtSQL->setPlainText(m_statement);
        break;
    // Page 6 has no next page, so the raised step is put back.
    default:
        --m_wizardStep;
        return;
    }
    tabData->setCurrentIndex(m_wizardStep - 1);
}

// Mirrors nextPage(): the step is lowered first and the case is the page being left. Nothing is
// read from the database, so the lists keep their entries on the way back.
void frmExtData::cmdBack_Click()
{
    --m_wizardStep;
    switch (tabData->currentIndex() + 1) {
    case 2:
        fraConnection->show();
        cmdBack->hide();
        fraTables->hide();
        break;
    case 3:
        fraTables->show();
        fraTableLinks->hide();
        // fillLinkTables() drops both table choices when page 2 is next left, so the fields that
        // belonged to them are cleared here and the link button is disabled.
        cmbField[0]->clear();
        cmbField[1]->clear();
        updateLinkButton();
        break;
    case 4:
        fraTableLinks->show();
        fraFields->hide();
        break;
    case 5:
        fraFields->show();
        fraParameters->hide();
        break;
    case 6:
        fraParameters->show();
        fraLabel->hide();
        cmdFinish->hide();
        chkSaveDataConn->hide();
        cmdNext->show();
        break;
    // Page 1 has no page before it, so the lowered step is put back.
    default:
        ++m_wizardStep;
        return;
    }
    tabData->setCurrentIndex(m_wizardStep - 1);
}

// Optionally saves a connection file, then hands over the results. Backing out of the file dialog
// skips the save but still finishes; Cancel at the overwrite question closes the window with the
// outcome Closed.
void frmExtData::cmdFinish_Click()
{
    if (chkSaveDataConn->isChecked()) {
        for (;;) {
            FileDialogRequest request;
            request.filter = qdxFilter;
            request.initialDir = m_options.fileDialogFolder;
            request.overwritePrompt = false; // asked below, with a Cancel
            QString path = messages().saveFileName(request);
            if (path.isEmpty())
                break;
            // The extension is added before the check for an existing file, so the question
            // concerns the name that will be written: "orders" becomes "orders.qdx", while
            // "orders.txt" is kept.
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".qdx");
            if (!QFileInfo::exists(path)) {
                modGeneral::SaveDataConnectionFile(path, this, false);
                break;
            }
            const int answer = MsgBox(
                QStringLiteral("A file with this name already exists, are you sure you want "
                               "overwrite it?\r\n\r\nClick Yes to overwrite the existing file."
                               "\r\n\r\nClick No to choose another filename.\r\n\r\nClick "
                               "Cancel to abort the save operation."),
                vbYesNoCancel | vbQuestion, QString());
            // The last argument is true only here, after the user agreed to replace the file. No
            // matches neither answer tested below, so the loop opens the file dialog again.
            if (answer == vbYes) {
                modGeneral::SaveDataConnectionFile(path, this, true);
                break;
            }
            if (answer == vbCancel) {
                m_outcome = Closed;
                done(QDialog::Rejected);
                return;
            }
        }
    }
    // The connection text and statement are taken after the save, so an error while saving leaves
    // the window open with nothing new handed over.
    m_extDataCnnString = txtcnnString->text();
    // The box keeps its lines with LF; the statement's lines end in CR LF.
    m_extDataSql = txtSQL->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_outcome = Finished;
    done(QDialog::Accepted);
}

// Empties both lists before reading. Without an open connection they stay empty, and nextPage()
// then refuses to leave page 2 because no table can be selected.
void frmExtData::listTables()
{
    lstAvailable->clear();
    lstSelected->clear();
    if (m_connection && m_connection->isOpen()) {
        for (const QString &table : ExtDataSql::listTables(*m_connection))
            insertSorted(lstAvailable, tableItem(table));
    }
    updateRemoveButtons();
}

// Answers an empty list when there is no open connection. Only a VbError counts as an unreadable
// table; any other exception goes through to the caller.
QStringList frmExtData::readColumns(const QString &table)
{
    if (!m_connection || !m_connection->isOpen())
        return {};
    try {
        return ExtDataSql::columns(*m_connection, table);
    } catch (const VbError &) {
        // A table or view that cannot be read (a broken view, no right to
        // it) offers no fields; the others still do.
        return {};
    }
}

void frmExtData::listFields()
{
    lstAvailableFields->clear();
    lstSelectedFields->clear();
    for (int i = 0; i < lstSelected->count(); ++i) {
        const QString table = lstSelected->item(i)->data(TableRole).toString();
        for (const QString &column : readColumns(table))
            insertSorted(lstAvailableFields, fieldItem(table, column));
    }
    updateRemoveButtons();
}

// Refills both table boxes from the selected tables, with the plain name as item data for
// fillFieldCombo(). Index -1 undoes the automatic choice of the first entry, so earlier choices
// are lost.
void frmExtData::fillLinkTables()
{
    for (QComboBox *combo : cmbTable) {
        combo->clear();
        for (int i = 0; i < lstSelected->count(); ++i)
            combo->addItem(lstSelected->item(i)->text(), lstSelected->item(i)->data(TableRole));
        combo->setCurrentIndex(-1);
    }
}

void frmExtData::fillFieldCombo(int side)
{
    QComboBox *field = cmbField[side];
    field->clear();
    // With no table chosen the item data is invalid and turns into an empty string, so no columns
    // are read and the field box ends up empty and disabled.
    const QString table = cmbTable[side]->currentData().toString();
    if (!table.isEmpty())
        field->addItems(readColumns(table));
    field->setCurrentIndex(-1);
    field->setEnabled(field->count() > 0);
}

// A link needs two tables, two fields and an operator. The test relies on a combo box without a
// choice having empty text.
void frmExtData::updateLinkButton()
{
    const bool ready =
        !cmbTable[0]->currentText().isEmpty() && !cmbTable[1]->currentText().isEmpty()
        && !cmbField[0]->currentText().isEmpty() && !cmbField[1]->currentText().isEmpty()
        && !cmbLinkType->currentText().isEmpty();
    cmdLinkFields->setEnabled(ready);
}

// Makes one entry with two texts: a plain one to show, such as "Orders.CustomerId = Customers.Id",
// and under SqlRole the same condition with both fields written by sqlField(), which goes into the
// statement.
void frmExtData::linkFields()
{
    const QString table0 = cmbTable[0]->currentData().toString();
    const QString table1 = cmbTable[1]->currentData().toString();
    const QString field0 = cmbField[0]->currentText();
    const QString field1 = cmbField[1]->currentText();
    const QString op = cmbLinkType->currentText();
    auto *item = new QListWidgetItem(table0 + QLatin1Char('.') + field0 + QLatin1Char(' ') + op
                                     + QLatin1Char(' ') + table1 + QLatin1Char('.') + field1);
    item->setData(SqlRole, ExtDataSql::sqlField(table0, field0) + QLatin1Char(' ') + op
                               + QLatin1Char(' ') + ExtDataSql::sqlField(table1, field1));
    lstLinks->addItem(item);
    cmdRemoveLink->setEnabled(true);
}

void frmExtData::removeLinks()
{
    // Deleting a list item also removes it from its list. selectedItems() returns its own list of
    // pointers, so the deletions do not disturb the loop, and with nothing selected nothing
    // happens.
    qDeleteAll(lstLinks->selectedItems());
    cmdRemoveLink->setEnabled(lstLinks->count() > 0);
}

// Offers selected and unselected fields alike, so a condition can test a field the statement does
// not return.
void frmExtData::fillParamFields()
{
    QList<QListWidgetItem *> entries;
    for (QListWidget *list : {lstSelectedFields, lstAvailableFields}) {
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i);
    }
    // Each source list is in order but the two put together are not: selected "Orders.Total"
    // followed by available "Orders.Id" has to become Id, then Total. Only the pointers are
    // sorted; the lists keep their items.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QListWidgetItem *a, const QListWidgetItem *b) {
                         return lessCaseless(a->text(), b->text());
                     });
    cmbParamField->clear();
    for (const QListWidgetItem *item : std::as_const(entries))
        cmbParamField->addItem(item->text(), item->data(SqlRole));
    cmbParamField->setCurrentIndex(-1);
    updateParamButton();
}

// Checks that nothing is missing, not that the value is valid SQL; any non-empty text enables the
// button.
void frmExtData::updateParamButton()
{
    cmdAddParam->setEnabled(!cmbParamField->currentText().isEmpty()
                            && !cmbParamType->currentText().isEmpty()
                            && !txtParam->text().isEmpty());
}

// The field's item data is its SQL form, put there by fillParamFields(), while its text is the
// plain name. The entry shows the plain form and stores the other for the statement.
void frmExtData::addParameter()
{
    const QString op = cmbParamType->currentText();
    const QString value = txtParam->text();
    auto *item = new QListWidgetItem(cmbParamField->currentText() + QLatin1Char(' ') + op
                                     + QLatin1Char(' ') + value);
    // The value goes in as typed: the user writes this condition as SQL.
    item->setData(SqlRole, cmbParamField->currentData().toString() + QLatin1Char(' ') + op
                               + QLatin1Char(' ') + value);
    lstParams->addItem(item);
}

void frmExtData::moveSelected(QListWidget *from, QListWidget *to)
{
    // Runs from the bottom because takeItem() shifts the rows below it up. With rows 1 and 3
    // selected, taking 3 first leaves row 1 in place; going downwards, the second one would have
    // moved to row 2.
    for (int row = from->count() - 1; row >= 0; --row) {
        if (!from->item(row)->isSelected())
            continue;
        // takeItem() gives up the list's ownership, and insertSorted() passes the item to the
        // other list with its data intact.
        QListWidgetItem *item = from->takeItem(row);
        item->setSelected(false);
        insertSorted(to, item);
    }
    updateRemoveButtons();
}

// The remove buttons depend on their lists having entries, not on a selection; a click with
// nothing selected moves nothing. Whatever fills, clears or moves entries in these lists has to
// call this afterwards.
void frmExtData::updateRemoveButtons()
{
    cmdRemoveTable->setEnabled(lstSelected->count() > 0);
    cmdRemoveField->setEnabled(lstSelectedFields->count() > 0);
}

} // namespace qelm::quillet
