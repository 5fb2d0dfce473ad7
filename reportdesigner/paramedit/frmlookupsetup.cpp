/*
 * Ties the widgets of the two-page lookup window to a LookupSetupState, which holds the rules and
 * runs the queries. Nearly every action takes the same path: take() copies the boxes into the
 * state, the state changes, and show_() writes it back to the boxes. Leaving out take() would lose
 * what the user has typed since the last refill. m_filling marks a refill in progress, so that the
 * tab bar's own signal is not taken for a click. The property getters for the SQL and the two
 * fields read the advanced page's boxes, which OK fills from the basic page when that one is in
 * use.
 */
#include "frmlookupsetup.h"

#include "lookupsetupstate.h"

#include "platform/errortrap.h"
#include "platform/numberbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qelm::quillet {

frmLookupSetup::frmLookupSetup(LookupData &data, QWidget *parent)
    : QDialog(parent), m_state(std::make_unique<LookupSetupState>(data))
{
    setObjectName(QStringLiteral("frmLookupSetup"));
    setWindowTitle(QStringLiteral("Lookup Parameter Setup"));

    tabSetup = new QTabBar;
    tabSetup->setObjectName(QStringLiteral("tabSetup"));
    tabSetup->addTab(QStringLiteral("Basic Setup"));
    tabSetup->addTab(QStringLiteral("Advanced Setup"));

    fraBasic = new QWidget;
    fraBasic->setObjectName(QStringLiteral("fraBasic"));
    auto *basic = new QFormLayout(fraBasic);
    auto combo = [](const QString &name) {
        auto *c = new QComboBox;
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        declareTextBox(c); // a table or column name
        return c;
    };
    cmbTable = combo(QStringLiteral("cmbTable"));
    cmbDisplayField = combo(QStringLiteral("cmbDisplayField"));
    cmbReturnField = combo(QStringLiteral("cmbReturnField"));
    basic->addRow(QStringLiteral("Table"), cmbTable);
    basic->addRow(QStringLiteral("Display Field"), cmbDisplayField);
    basic->addRow(QStringLiteral("Return Field"), cmbReturnField);

    fraAdvanced = new QWidget;
    fraAdvanced->setObjectName(QStringLiteral("fraAdvanced"));
    auto *advanced = new QFormLayout(fraAdvanced);
    rtfSQL = new QTextEdit;
    rtfSQL->setObjectName(QStringLiteral("rtfSQL"));
    // Pasted text loses its formatting here, since only the plain text is ever read back.
    rtfSQL->setAcceptRichText(false);
    txtDisplayField = new QLineEdit;
    txtDisplayField->setObjectName(QStringLiteral("txtDisplayField"));
    txtReturnField = new QLineEdit;
    txtReturnField->setObjectName(QStringLiteral("txtReturnField"));
    for (QWidget *text : {static_cast<QWidget *>(rtfSQL), static_cast<QWidget *>(txtDisplayField),
                          static_cast<QWidget *>(txtReturnField)})
        declareTextBox(text);
    advanced->addRow(QStringLiteral("SQL"), rtfSQL);
    advanced->addRow(QStringLiteral("Display Field"), txtDisplayField);
    advanced->addRow(QStringLiteral("Return Field"), txtReturnField);

    cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabSetup);
    layout->addWidget(fraBasic);
    layout->addWidget(fraAdvanced);
    layout->addLayout(buttons);

    // activated is sent for the user's choice and not when code sets the index, so show_() cannot
    // start another table query from here.
    connect(cmbTable, &QComboBox::activated, this, [this](int index) {
        trapErrors(QStringLiteral("frmLookupSetup::cmbTable_Click"),
                   [this, index] { cmbTable_Click(index); });
    });
    connect(tabSetup, &QTabBar::currentChanged, this, [this](int index) {
        trapErrors(QStringLiteral("frmLookupSetup::tabSetup_Click"), [this, index] {
            // show_() sets the current tab itself, which sends this signal too; the guard keeps
            // that from running take() in the middle of a refill.
            if (m_filling)
                return;
            take();
            // Tabs count from 0 and modes from 1, so the Advanced tab, index 1, becomes mode 2.
            m_state->switchTab(qint16(index + 1));
            showPage();
        });
    });
    connect(cmdOK, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmLookupSetup::cmdOK_Click"), [this] { cmdOK_Click(); }));

    // The result of open() is not needed: after a failure the state holds empty lists, and show_()
    // displays those just the same.
    trapErrors(QStringLiteral("frmLookupSetup::Form_Load"), [this] {
        m_state->open();
        show_();
    });
}

// Defined here because the unique_ptr needs the complete LookupSetupState to delete it, and the
// header only declares that class.
frmLookupSetup::~frmLookupSetup() = default;

// Copies the texts of both pages, the hidden one included. The table index and the lists are not
// taken, so a typed table name changes tableText while tableIndex and the columns stay those of
// the last choice.
void frmLookupSetup::take()
{
    m_state->tableText = cmbTable->currentText();
    m_state->displayText = cmbDisplayField->currentText();
    m_state->returnText = cmbReturnField->currentText();
    m_state->rtfSQL = rtfSQL->toPlainText();
    m_state->txtDisplayField = txtDisplayField->text();
    m_state->txtReturnField = txtReturnField->text();
}

void frmLookupSetup::showPage()
{
    const bool basic = m_state->Mode() == 1;
    fraBasic->setVisible(basic);
    fraAdvanced->setVisible(!basic);
}

void frmLookupSetup::show_()
{
    m_filling = true;
    const QSignalBlocker b1(cmbTable), b2(cmbDisplayField), b3(cmbReturnField);
    cmbTable->clear();
    cmbTable->addItems(m_state->tables);
    cmbTable->setCurrentIndex(m_state->tableIndex);
    // Setting the index puts that item's text in the box, so the stored text has to come after it.
    // With "Orders" chosen and "Ord" typed over it, the box shows "Ord" again.
    cmbTable->setEditText(m_state->tableText);
    for (QComboBox *list : {cmbDisplayField, cmbReturnField}) {
        list->clear();
        list->addItems(m_state->fields);
    }
    // A text that is not among the columns gives index -1: no item is current, yet the text set
    // next still shows.
    cmbDisplayField->setCurrentIndex(int(m_state->fields.indexOf(m_state->displayText)));
    cmbDisplayField->setEditText(m_state->displayText);
    cmbReturnField->setCurrentIndex(int(m_state->fields.indexOf(m_state->returnText)));
    cmbReturnField->setEditText(m_state->returnText);
    // setPlainText resets the cursor and the undo history, so an unchanged text is left alone.
    if (rtfSQL->toPlainText() != m_state->rtfSQL)
        rtfSQL->setPlainText(m_state->rtfSQL);
    txtDisplayField->setText(m_state->txtDisplayField);
    txtReturnField->setText(m_state->txtReturnField);
    tabSetup->setCurrentIndex(m_state->Mode() - 1);
    showPage();
    m_filling = false;
}

// Takes the boxes first so that SQL typed on the advanced page survives the refill; chooseTable()
// then replaces the table and column texts.
void frmLookupSetup::cmbTable_Click(int index)
{
    take();
    m_state->chooseTable(index);
    show_();
}

qint16 frmLookupSetup::Mode() const
{
    return m_state->Mode();
}

// Set the SQL before the mode: mode 1 looks in the SQL for the table to choose.
void frmLookupSetup::setMode(qint16 mode)
{
    take();
    m_state->setMode(mode);
    show_();
}

QString frmLookupSetup::SQL() const
{
    return rtfSQL->toPlainText();
}

void frmLookupSetup::setSQL(const QString &sql)
{
    take();
    m_state->setSQL(sql);
    show_();
}

QString frmLookupSetup::DisplayField() const
{
    return txtDisplayField->text();
}

// Call this after setMode(), because the basic list follows only in mode 1 and only for a column
// already listed.
void frmLookupSetup::setDisplayField(const QString &field)
{
    take();
    m_state->setDisplayField(field);
    show_();
}

QString frmLookupSetup::ReturnField() const
{
    return txtReturnField->text();
}

void frmLookupSetup::setReturnField(const QString &field)
{
    take();
    m_state->setReturnField(field);
    show_();
}

// The boxes are refilled even after a refusal, since ok() may already have copied the basic
// choices to the advanced page or put the SQL on one line. accept() sets the result that
// editLookupSetup tests.
bool frmLookupSetup::cmdOK_Click()
{
    take();
    const bool accepted = m_state->ok();
    show_();
    if (accepted)
        accept();
    return accepted;
}

} // namespace qelm::quillet
