/*
 * Runs the SQL editor window, where the user writes, names, checks, previews and exports the
 * statements of a report. load() makes one window per thread, and Form_Load writes the reference
 * file of database names, empties the editor and reads the working copy. The statements live in
 * m_report, with one thumbnail each in m_images at the same index, and the picker is rebuilt from
 * both, newest first. Saving a statement changes only this memory; the file is written by Save As
 * or by Save and Exit. Checking and previewing open their own connection, and the previewed rows
 * are kept for the export.
 */
#include "frmsqleditor.h"

#include "reportdesigner/sqlwindow/keywordcolouring.h"

#include "namepopup/namepopup.h"
#include "namepopup/referencefile.h"
#include "paramedit/parameterpanel.h"
#include "query/frmreportparameters.h"
#include "query/reportdatacontext.h"
#include "query/reportfile.h"
#include "query/reportquerystate.h"
#include "query/sqltools.h"
#include "query/tnrimport.h"
#include "render/quilletstate.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/textfile.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"
#include "platform/numberbox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace qelm::quillet {

namespace {

const QString placeholderText = QStringLiteral("Table For Retrieving Child Data");
const QString lxrFilter = QStringLiteral("Vantrel Lexavo (*.lxr)");
const QString frmsqleditorSectionMark = QStringLiteral("tablename=");
const QString endName = QStringLiteral("endreport");

// One window per thread. The QPointer turns null by itself when the window is destroyed by other
// means than unload().
QPointer<frmSqlEditor> &loadedWindow()
{
    thread_local QPointer<frmSqlEditor> window;
    return window;
}

QString newTempPath(const QString &extension)
{
    GeneralFunctions general;
    QVariant number;
    QVariant text;
    return general.GetTempFileName(number, text, QStringLiteral("~"), extension);
}

// Expects bare line feeds, as QTextEdit::toPlainText gives them; a text that already has CR LF
// would end up with two carriage returns.
QString toCrLf(const QString &plain)
{
    QString t = plain;
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

QString fromCrLf(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The road the editor's statements run on: the report's database, read-only.
std::unique_ptr<db::UserSql> openRoad()
{
    // An open database object is preferred, then the connection string; with neither, 3704 is
    // raised, which the callers turn into a message. CreateDBReferenceFile chooses in the same
    // order.
    clsData &data = clsData::shared();
    if (db::Connection *c = data.database())
        return std::make_unique<db::UserSql>(*c);
    if (!data.RDDataConnectionString().isEmpty())
        return std::make_unique<db::UserSql>(data.RDDataConnectionString());
    throw VbError(3704, QStringLiteral("frmSqlEditor"),
                  QStringLiteral("There is no database connection for the report."));
}

} // namespace

// Builds the widgets only. The reference file and the working copy come with Form_Load, which
// load() calls.
frmSqlEditor::frmSqlEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlEditor"));
    setWindowTitle(QStringLiteral("SQL Editor"));
    buildWindow();
}

frmSqlEditor::~frmSqlEditor()
{
    // The reference file is ours alone; nothing else reads it once the
    // window is gone.
    if (m_ownReferenceFile && !m_referenceFilePath.isEmpty())
        QFile::remove(m_referenceFilePath);
}

frmSqlEditor &frmSqlEditor::load()
{
    QPointer<frmSqlEditor> &window = loadedWindow();
    if (!window) {
        // Held by the unique_ptr until Form_Load has succeeded: if that raises, the half-loaded
        // window is deleted, loadedWindow() stays empty and the next call starts afresh. After
        // release() the window has no parent, and unload() is what frees it.
        auto fresh = std::make_unique<frmSqlEditor>();
        fresh->Form_Load();
        window = fresh.release();
    }
    return *window;
}

frmSqlEditor *frmSqlEditor::loaded()
{
    return loadedWindow().data();
}

void frmSqlEditor::unload()
{
    if (frmSqlEditor *window = loadedWindow().data()) {
        // Cleared first, so that load() can make a new window while this one still waits for its
        // deletion. deleteLater is needed because mnuExit_Click and reject() call this from inside
        // the window's own methods.
        loadedWindow().clear();
        window->hide();
        window->deleteLater();
    }
}

void frmSqlEditor::buildWindow()
{
    // Turns a member function into a slot that runs under trapped(), which is given the handler's
    // name as the place.
    const auto trap = [this](const QString &place, auto member) {
        return trapped(place, [this, member] { (this->*member)(); });
    };

    menuBar = new QMenuBar(this);
    QMenu *mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    const auto action = [&](const QString &name, const QString &text, void (frmSqlEditor::*m)()) {
        QAction *a = mnuFile->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, trap(name + QStringLiteral("_Click"), m));
        return a;
    };
    mnuNew = action(QStringLiteral("mnuNew"), QStringLiteral("&New"), &frmSqlEditor::mnuNew_Click);
    mnuFile->addSeparator();
    mnuLoad =
        action(QStringLiteral("mnuLoad"), QStringLiteral("&Load"), &frmSqlEditor::mnuLoad_Click);
    mnuImport = action(QStringLiteral("mnuImport"), QStringLiteral("&Import"),
                       &frmSqlEditor::mnuImport_Click);
    mnuSave = action(QStringLiteral("mnuSave"), QStringLiteral("&Save As ..."),
                     &frmSqlEditor::mnuSave_Click);
    mnuFile->addSeparator();
    mnuExit = action(QStringLiteral("mnuExit"), QStringLiteral("&Save and Exit"),
                     &frmSqlEditor::mnuExit_Click);

    const auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default otherwise, and Enter could then press one of them.
        b->setAutoDefault(false);
        return b;
    };

    Label1 = heading(QStringLiteral("Saved SQL Statements"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ImageCombo1 = new QComboBox(this);
    ImageCombo1->setObjectName(QStringLiteral("ImageCombo1"));
    ImageCombo1->setIconSize(QSize(96, 23));
    // activated is sent for the user's choices only, so the setCurrentIndex calls in rebuildPicker
    // and mnuNew_Click do not replace the text in the editor.
    connect(ImageCombo1, &QComboBox::activated, this, [this](int index) {
        trapErrors(QStringLiteral("ImageCombo1_Click"), [&] { ImageCombo1_Click(index); });
    });

    fraParameters = new ParameterPanel(m_report.parameters, this);
    // These members point at the panel's own widgets: lvwParameters here and in the panel are one
    // and the same list.
    Label2 = fraParameters->Label2;
    lvwParameters = fraParameters->lvwParameters;
    cmdAddParameter = fraParameters->cmdAddParameter;
    cmdModifyParameter = fraParameters->cmdModifyParameter;
    cmdRemoveParameter = fraParameters->cmdRemoveParameter;
    cmdInsert = button(QStringLiteral("cmdInsert"), QStringLiteral("Insert"));
    connect(cmdInsert, &QPushButton::clicked, this,
            trap(QStringLiteral("cmdInsert_Click"), &frmSqlEditor::cmdInsert_Click));

    Label3 = heading(QStringLiteral("Current SQL Statement"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    rtfSQL = new QTextEdit(this);
    rtfSQL->setObjectName(QStringLiteral("rtfSQL"));
    // Pasted text loses its formatting, so the statement stays plain text.
    rtfSQL->setAcceptRichText(false);
    declareTextBox(rtfSQL);
    rtfSQL->setMinimumSize(519, 262); // 7785 x 3930 twips
    // The filter notes the cursor position when the editor loses the focus; cmdInsert_Click
    // depends on it.
    rtfSQL->installEventFilter(this);

    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("Save"));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Command1"));
    cmdCheckSQL = button(QStringLiteral("cmdCheckSQL"), QStringLiteral("Check SQL"));
    cmdPreview = button(QStringLiteral("cmdPreview"), QStringLiteral("Preview"));
    cmdExport = button(QStringLiteral("cmdExport"), QStringLiteral("Export"));
    connect(cmdSave, &QPushButton::clicked, this,
            trap(QStringLiteral("cmdSave_Click"), &frmSqlEditor::cmdSave_Click));
    // Command1 shares its handler with the menu's Save and Exit.
    connect(Command1, &QPushButton::clicked, this,
            trap(QStringLiteral("Command1_Click"), &frmSqlEditor::mnuExit_Click));
    connect(cmdCheckSQL, &QPushButton::clicked, this,
            trap(QStringLiteral("cmdCheckSQL_Click"), &frmSqlEditor::cmdCheckSQL_Click));
    connect(cmdPreview, &QPushButton::clicked, this,
            trap(QStringLiteral("cmdPreview_Click"), &frmSqlEditor::cmdPreview_Click));
    connect(cmdExport, &QPushButton::clicked, this,
            trap(QStringLiteral("cmdExport_Click"), &frmSqlEditor::cmdExport_Click));

    Label4 = heading(QStringLiteral("Results Preview"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblRecordCount = new QLabel(QStringLiteral("RecordCount: 0"), this);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    fraExport = new QGroupBox(QStringLiteral("Export Progress"), this);
    fraExport->setObjectName(QStringLiteral("fraExport"));
    ProgressBar1 = new QProgressBar(fraExport);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 10000);
    ProgressBar1->setTextVisible(false);
    lblPercent = new QLabel(QStringLiteral("100.00"), fraExport);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    auto *exportRow = new QHBoxLayout(fraExport);
    exportRow->addWidget(ProgressBar1, 1);
    exportRow->addWidget(lblPercent);
    // Hidden until cmdExport_Click receives its first progress report.
    fraExport->hide();

    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(ImageCombo1);
    auto *parameters = new QHBoxLayout;
    parameters->addWidget(fraParameters, 1);
    auto *insertColumn = new QVBoxLayout;
    insertColumn->addStretch();
    insertColumn->addWidget(cmdInsert);
    parameters->addLayout(insertColumn);
    left->addLayout(parameters);
    left->addWidget(Label3);
    left->addWidget(rtfSQL, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdSave, Command1, cmdCheckSQL, cmdPreview, cmdExport})
        buttons->addWidget(b);
    left->addLayout(buttons);

    auto *right = new QVBoxLayout;
    right->addWidget(Label4);
    right->addWidget(DataGrid1, 1);
    right->addWidget(lblRecordCount);
    right->addWidget(fraExport);

    auto *whole = new QHBoxLayout(this);
    whole->setMenuBar(menuBar);
    whole->addLayout(left, 1);
    whole->addLayout(right, 1);
    resize(1069, 574); // 16035 x 8610 twips

    // Needs rtfSQL to exist, and must itself exist before Form_Load, because CreateDBReferenceFile
    // hands it the path of the reference file. Taking a name from the pop-up colours the text
    // again.
    m_popup = new NamePopup(rtfSQL, this, this);
    m_popup->setStyle(QStringLiteral("MIX"));
    m_popup->setPlacer(NamePopup::windowPlacer(rtfSQL, this));
    m_popup->setNameTaken([this] { CheckSyntax(); });
}

void frmSqlEditor::reject()
{
    // The close box discards the work: the next loading reads the working
    // copy again.
    QDialog::reject();
    // A window that load() did not make is only hidden by QDialog::reject and stays with whoever
    // created it.
    if (loadedWindow() == this)
        unload();
}

void frmSqlEditor::keyPressEvent(QKeyEvent *event)
{
    // Escape belongs to the name pop-up, not to closing the window.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Watches the editor without swallowing anything: the event goes on to QDialog's filter in each
// case.
bool frmSqlEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rtfSQL && event->type() == QEvent::FocusOut) {
        // Where Insert puts a parameter's label.
        const int start = rtfSQL->textCursor().selectionStart();
        // The position is held in 16 bits, so it is capped at 32767; a cursor at 40000 gives
        // 32767. With a selection the start counts, and an insert goes in front of the selected
        // text.
        m_insertPosition = qint16(qMin(start, int(std::numeric_limits<qint16>::max())));
    }
    return QDialog::eventFilter(watched, event);
}

void frmSqlEditor::Form_Load()
{
    // The names come first, then an empty report, then the working copy, because LoadReportFile
    // adds to what is already there. Without a working file the window opens with the placeholder
    // alone.
    CreateDBReferenceFile(clsData::shared().RDDataConnectionString(),
                          newTempPath(QStringLiteral(".tmp")));
    // Set only after the file was written; from here on the destructor removes it.
    m_ownReferenceFile = true;
    mnuNew_Click();
    const QString working = quilletState().workingSqlFile();
    if (QFileInfo::exists(working))
        LoadReportFile(working);
}

QVariant frmSqlEditor::CreateDBReferenceFile(const QString &, const QString &RefFileName)
{
    // Emptied before the writing, so that a failure does not leave names from an earlier database.
    // The first argument is not used: the connection is taken from clsData.
    m_dbTables.clear();
    m_dbFields.clear();
    clsData &data = clsData::shared();
    ReferenceFile::Contents contents;
    if (db::Connection *c = data.database())
        contents = ReferenceFile::write(*c, RefFileName);
    else if (!data.RDDataConnectionString().isEmpty())
        contents = ReferenceFile::write(data.RDDataConnectionString(), RefFileName);
    else
        TextFile::write(RefFileName, QString()); // no database: no names
    m_dbTables = contents.tables;
    m_dbFields = contents.fields;
    m_referenceFilePath = RefFileName;
    m_popup->setReferenceFilePath(RefFileName);
    return QVariant();
}

// Only colours the text, using the table and field names gathered by CreateDBReferenceFile; it
// gives no verdict on the statement.
void frmSqlEditor::CheckSyntax()
{
    KeywordColouring::apply(rtfSQL, m_dbTables, m_dbFields);
}

QString frmSqlEditor::statementText() const
{
    // Statements are kept with CR LF line ends, while the editor works with bare line feeds;
    // showStatement turns them back.
    return toCrLf(rtfSQL->toPlainText());
}

// At 15 twips to the pixel, 7770 x 1860 gives the 518 x 124 used here. Text beyond the picture is
// cut off, and an empty text gives a plain white picture.
QIcon frmSqlEditor::thumbnail(const QString &text) const
{
    // Picture1: 7770 x 1860 twips of white with the statement in black
    // Verdana 8 point from the top left corner.
    QPixmap picture(518, 124);
    picture.fill(Qt::white);
    if (!text.isEmpty()) {
        QPainter p(&picture);
        p.setFont(QFont(QStringLiteral("Verdana"), 8));
        p.setPen(Qt::black);
        p.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignTop, fromCrLf(text));
    }
    return QIcon(picture);
}

// Outside the placeholder state, the icon's index must equal that of its statement, since
// rebuildPicker pairs the two by position.
void frmSqlEditor::addImage(const QIcon &icon)
{
    m_images.append(icon);
}

void frmSqlEditor::rebuildPicker()
{
    ImageCombo1->clear();
    const int count = int(m_images.size());
    for (int k = 0; k < count; ++k) {
        const QString name =
            k < m_report.statements.size() ? m_report.statements.at(k).name : QString();
        // Inserting at 0 puts the newest on top: three statements give SQL2, SQL1, SQL0 from top
        // to bottom. ImageCombo1_Click reverses this order to find the statement.
        ImageCombo1->insertItem(0, m_images.at(k), name, QStringLiteral("SQL%1").arg(k));
    }
    // A combo box selects the first item put into an empty list by itself; this takes that choice
    // back.
    ImageCombo1->setCurrentIndex(-1);
}

QStringList frmSqlEditor::pickerKeys() const
{
    QStringList keys;
    for (int i = 0; i < ImageCombo1->count(); ++i)
        keys << ImageCombo1->itemData(i).toString();
    return keys;
}

void frmSqlEditor::AddStatement(const QString &Name)
{
    const QString text = statementText();
    const QIcon picture = thumbnail(text);
    // The placeholder has a thumbnail but no statement. It must go before the new icon is added,
    // or each later icon would sit one place too far along.
    if (m_placeholderShown) {
        m_images.clear();
        m_placeholderShown = false;
    }
    addImage(picture);
    m_report.AddStatement(Name, text);
    rebuildPicker();
}

void frmSqlEditor::statementsAdded(int firstNew)
{
    // Each statement read goes through the editor and AddStatement, as if
    // the user had saved it; the editor shows the last one.
    const QList<ReportStatement> added = m_report.statements.mid(firstNew);
    // The new statements are cut off and added again one by one, since AddStatement makes the
    // thumbnail as well. With firstNew 2 and five statements, 2 to 4 are taken off and come back
    // in the same order.
    m_report.statements = m_report.statements.mid(0, firstNew);
    for (const ReportStatement &s : added) {
        showStatement(s.text);
        AddStatement(s.name);
        // The text as the file held it, not as the editor gave it back.
        m_report.statements.last().text = s.text;
    }
    // Done last and even when no statement was added, because a file or an import may have brought
    // parameters.
    refreshParameters();
}

void frmSqlEditor::showStatement(const QString &text)
{
    // setPlainText also drops the undo history and the colouring of the former text.
    rtfSQL->setPlainText(fromCrLf(text));
}

bool frmSqlEditor::LoadReportFile(const QString &path)
{
    // Statements already in the report stay; those from this index on are the ones the file added.
    const int before = int(m_report.statements.size());
    // The report's work file is read only as a file of its own; a file the
    // user names is read where it is.
    const bool working = QFileInfo(path).absoluteFilePath()
                         == QFileInfo(quilletState().workingSqlFile()).absoluteFilePath();
    const bool ok =
        ReportFile::load(path, m_report, true,
                         working ? ReportFile::Access::Private : ReportFile::Access::Shared)
        == ReportFile::Status::Loaded;
    // Runs whatever the status was, so statements read before a failure still get their thumbnails
    // and picker entries. The caller learns of the failure from the result.
    statementsAdded(before);
    return ok;
}

bool frmSqlEditor::SaveReportFile(const QString &path)
{
    // The report's work file is its owner's alone; a file the user names is
    // written as any of the user's files.
    const bool working = QFileInfo(path).absoluteFilePath()
                         == QFileInfo(quilletState().workingSqlFile()).absoluteFilePath();
    // The answer is false when the writer refuses; mnuExit_Click relies on it to keep the window
    // open.
    return ReportFile::save(m_report, path, quilletState().devMode,
                            working ? ReportFile::Access::Private : ReportFile::Access::Shared);
}

void frmSqlEditor::refreshParameters()
{
    fraParameters->refresh();
}

// Leaves an empty report, with a blank picture under the placeholder's name in the picker.
// m_placeholderShown tells AddStatement to drop that picture and ImageCombo1_Click that no
// statement stands behind it.
void frmSqlEditor::mnuNew_Click()
{
    m_images.clear();
    ImageCombo1->clear();
    m_report.clear();
    lvwParameters->clear();
    rtfSQL->clear();
    addImage(thumbnail(QString()));
    ImageCombo1->insertItem(0, m_images.first(), placeholderText, QStringLiteral("SQL0"));
    m_placeholderShown = true;
    ImageCombo1->setCurrentIndex(0);
}

void frmSqlEditor::mnuLoad_Click()
{
    FileDialogRequest request;
    request.filter = lxrFilter;
    const QString path = messages().openFileName(request);
    // An empty path means that no file was chosen. The statements of a chosen file are added to
    // those already in the editor.
    if (!path.isEmpty())
        LoadReportFile(path);
}

void frmSqlEditor::mnuImport_Click()
{
    mnuNew_Click();
    // Read into a report of its own, so an import that does not succeed leaves m_report as
    // mnuNew_Click made it.
    SqlReport imported;
    if (TnrImport::importWithDialog(imported)) {
        m_report.parameters = imported.parameters;
        m_report.statements = imported.statements;
        // From index 0 each imported statement counts as new. The parameters must be in place by
        // now, as this call also refreshes their panel.
        statementsAdded(0);
    }
}

void frmSqlEditor::mnuSave_Click()
{
    FileDialogRequest request;
    request.filter = lxrFilter;
    request.overwritePrompt = true;
    const QString path = messages().saveFileName(request);
    // Written whole over the old file, never after deleting it: a refused
    // or failed save leaves the old file as it was.
    if (!path.isEmpty())
        SaveReportFile(path);
}

void frmSqlEditor::mnuExit_Click()
{
    const QString working = quilletState().workingSqlFile();
    // The folder has to exist before the file can be written; when it cannot be made, the error
    // leaves this handler before anything is saved.
    quilletState().makeWorkingFolder();
    // When the writer refuses, the window stays open with the work in it;
    // the writer has said why.
    if (!SaveReportFile(working))
        return;
    // The window from load() is unloaded; any other one is closed with accept(), so its caller
    // sees it as accepted.
    if (loadedWindow() == this)
        unload();
    else
        accept();
}

void frmSqlEditor::cmdSave_Click()
{
    // A line beginning "tablename=" would read back as a new statement.
    const QStringList lines = rtfSQL->toPlainText().split(u'\n');
    for (const QString &line : lines) {
        // Only the very start of a line counts, and in this exact case: the mark further along in
        // a line is let through.
        if (line.startsWith(frmsqleditorSectionMark)) {
            MsgBox(QStringLiteral("A line of the statement may not begin with \"tablename=\"."),
                   vbExclamation);
            return;
        }
    }
    // Asks until a usable name is given or the user declines to retry. A cancelled InputBox gives
    // an empty text, as in Visual Basic, and so leads to the same question as an empty name.
    for (;;) {
        const QString name = InputBox(QStringLiteral("Please enter a name for this table"));
        QString problem;
        if (name.isEmpty())
            problem = QStringLiteral("A Valid Name must be entered before the table can be saved");
        else if (name == endName)
            problem = QStringLiteral("The name endreport marks the end of a report file; "
                                     "please enter another name");
        if (problem.isEmpty()) {
            AddStatement(name);
            return;
        }
        if (MsgBox(problem, vbRetryCancel) != vbRetry)
            return;
    }
}

void frmSqlEditor::cmdInsert_Click()
{
    QListWidgetItem *item = lvwParameters->currentItem();
    if (!item)
        return;
    const QString text = rtfSQL->toPlainText();
    // The text may have changed since the position was taken.
    const int p = qBound(0, int(m_insertPosition), int(text.size()));
    // m_insertPosition stays the same until the editor next loses the focus, so a second insert
    // lands in front of the first: at 1 in ab, X and then Y give aYXb.
    rtfSQL->setPlainText(text.left(p) + item->text() + text.mid(p));
}

void frmSqlEditor::ImageCombo1_Click(int index)
{
    const int count = ImageCombo1->count();
    // The picker runs newest first: of three entries, index 0 is statement 2 and index 2 is
    // statement 0.
    const int statement = count - (index + 1);
    // The placeholder, or an index without a statement, empties the editor instead of reading
    // outside the list.
    if (m_placeholderShown || index < 0 || statement < 0
        || statement >= m_report.statements.size()) {
        rtfSQL->clear();
        return;
    }
    showStatement(m_report.statements.at(statement).text);
}

void frmSqlEditor::cmdCheckSQL_Click()
{
    CheckSyntax();
    // Makes the last parameter the current one, which is also the one cmdInsert_Click would insert
    // next.
    if (lvwParameters->count() > 0)
        lvwParameters->setCurrentRow(lvwParameters->count() - 1);
    std::unique_ptr<db::UserSql> road;
    try {
        road = openRoad();
    } catch (const VbError &e) {
        // Without a connection the message reads 3704, a dash and the description, and nothing is
        // checked.
        MsgBox(QString::number(e.number()) + QStringLiteral(" - ") + e.description(), vbInformation,
               QStringLiteral("SQL Error"));
        return;
    }
    SqlTools::checkSqlAndReport(statementText(), m_report.parameters, *road, Clock::today(),
                                quilletState().devMode);
}

// Runs the editor's text as it stands, saved or not, and shows the rows in the grid.
void frmSqlEditor::cmdPreview_Click()
{
    if (lvwParameters->count() > 0)
        lvwParameters->setCurrentRow(lvwParameters->count() - 1);
    std::unique_ptr<db::UserSql> road;
    try {
        road = openRoad();
    } catch (const VbError &e) {
        MsgBox(QStringLiteral("Error Previewing Results: ") + QString::number(e.number())
                   + QStringLiteral(" - ") + e.description(),
               vbOKOnly);
        return;
    }
    SqlTools::Outcome outcome;
    // Called back when the preview needs parameter values; the dialog gets this window as its
    // parent.
    const auto prompter = [this](ReportParameterPrompt &prompt) {
        return frmReportParameters::ask(prompt, this);
    };
    if (!SqlTools::previewAndReport(statementText(), m_report.parameters, *road, prompter,
                                    Clock::today(), ReportQueryState::current(), &outcome))
        return; // the grid keeps what it showed
    // Kept for cmdExport_Click, which exports these rows and does not run the statement again,
    // even if the text has changed since.
    m_previewRows = outcome.rows;
    DataGrid1->clear();
    // The column count must be set before the labels, and the row count before the cells, because
    // the table takes neither outside its size.
    DataGrid1->setColumnCount(int(outcome.columns.size()));
    DataGrid1->setHorizontalHeaderLabels(outcome.columns);
    DataGrid1->setRowCount(int(outcome.rows.size()));
    for (int r = 0; r < outcome.rows.size(); ++r) {
        const QVariantList &row = outcome.rows.at(r);
        for (int c = 0; c < row.size(); ++c)
            DataGrid1->setItem(r, c, new QTableWidgetItem(row.at(c).toString()));
    }
    lblRecordCount->setText(SqlTools::recordCountText(outcome.rows.size()));
}

void frmSqlEditor::cmdExport_Click()
{
    // The first report of progress brings the frame into view, so it stays hidden if the export
    // ends before reporting any.
    const auto progress = [this](int value, const QString &percent) {
        fraExport->show();
        ProgressBar1->setValue(value);
        lblPercent->setText(percent);
    };
    SqlTools::exportWithDialog(m_previewRows, progress);
    // Reached once the export has returned, whatever its outcome; the frame is then out of the way
    // for the next one.
    fraExport->hide();
}

} // namespace qelm::quillet
