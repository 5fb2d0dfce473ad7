/*
 * Loads a report definition, builds one entry box per parameter, fills the values into the
 * report's SQL and shows the resulting rows in a grid. LoadReport drives loadOnce, which clears
 * the panel, reads the header and then the parameters, since the boxes are built from what was
 * read. Edited boxes, heading clicks and the Apply Values button all lead to UpdateActualSQL,
 * which refreshes m_actual and passes it to RunQuery. An output report skips the grid query and
 * goes through cmdDoCRXClick and RunReport instead. The methods share m_def, m_actual, m_sortOrder
 * and the lazily created database road.
 */
#include "ctlreporter.h"

#include "gridprintdata.h"
#include "modprintgrid.h"
#include "recordlookups.h"
#include "reportgridmodel.h"
#include "reportoutput.h"

#include "platform/core/componentregistry.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"
#include "platform/core/csvtext.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"
#include "platform/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.ctlReporter", qelm::ctlReporter)

namespace qelm {

namespace {

constexpr double ParamLabelHeight = 300.0; // lblParam(0)
constexpr double TextBoxWidth = 1635.0;    // txtParam(0)
constexpr double DateBoxWidth = 1635.0;    // GTmskDateParam(0)
constexpr double ParamRowStep = ParamLabelHeight * 1.3;

// Where the parameter frame's inside begins, below its title and border,
// in twips: the boxes start there, so none sits on the frame.
double frameInsideTop(const QGroupBox *frame)
{
    // The title has to be in the option because the style reserves room for it above the contents;
    // without it the first box could overlap the title. A negative top counts as 0.
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect inside = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxContents, frame);
    return std::max(0, inside.top()) * screenTwipsPerPixelY();
}

// The top of parameter i's entry box; its caption sits 100 twips lower.
double paramRowTop(const QGroupBox *frame, int i)
{
    // Rows count from 1 and lie 390 twips apart (300 * 1.3), so row 1 starts 60 twips below the
    // inside top and row 3 starts 840 below it (60 + 2 * 390).
    return frameInsideTop(frame) + 60 + (i - 1) * ParamRowStep;
}

int px(double twips)
{
    return twipsToScreenX(twips);
}

double tw(int pixels)
{
    return pixels * screenTwipsPerPixelX();
}

void place(QWidget *w, double left, double top, double width, double height)
{
    // The coordinates are relative to the widget's parent. At 15 twips per pixel a width of 4560
    // comes to 304 pixels.
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QString refusalText()
{
    // No error is pending when the first line is wrong.
    return QStringLiteral("Unable to load report. Please contact Vantrel for more "
                          "information.\r\n\r\n0 : ");
}

} // namespace

ctlReporter::ctlReporter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctlReporter"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The hex value in the trailing comment holds blue, green and red from high to low, so its
    // bytes appear in reverse order here: 36 is red, B9 green and 86 blue.
    pal.setColor(QPalette::Window, QColor(0x36, 0xB9, 0x86)); // &H0086B936
    setPalette(pal);
    // The widgets must exist before the two calls below: ShowControls uses them directly, and a
    // resize event ends in UserControl_Resize, which reads SSTab1 and fraFields without a null
    // check.
    buildWindow();
    resize(px(12600), px(10080));
    ShowControls(true, false);
}

ctlReporter::~ctlReporter() = default;

void ctlReporter::buildWindow()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The pages are created without a parent; addTab hands them to SSTab1, which then owns them
    // together with everything placed on them.
    tabReport = new QWidget;
    tabSql = new QWidget;
    tabHelp = new QWidget;
    // ShowControls addresses the tabs by index (0 Report, 1 SQL, 2 Help), so the order of these
    // three calls must not change.
    SSTab1->addTab(tabReport, QStringLiteral("Report"));
    SSTab1->addTab(tabSql, QStringLiteral("SQL"));
    SSTab1->addTab(tabHelp, QStringLiteral("Help"));

    fraReportButtons = new QGroupBox(tabReport);
    fraReportButtons->setObjectName(QStringLiteral("fraReportButtons"));
    place(fraReportButtons, 30, 0, 4560, 825);
    cmdPrint = new QPushButton(QStringLiteral("Print"), fraReportButtons);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    place(cmdPrint, 120, 270, 1900, 360);
    cmdExport = new QPushButton(QStringLiteral("Export"), fraReportButtons);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    place(cmdExport, 2160, 270, 1900, 360);
    cmdSetup = new QPushButton(QStringLiteral("Select Printer"), fraReportButtons);
    cmdSetup->setObjectName(QStringLiteral("cmdSetup"));
    place(cmdSetup, 3300, 480, 1380, 360);
    cmdSetup->hide();

    const QString tip =
        QStringLiteral("Enter your parameters if required and click this button to Print.");
    cmdDoCRX = new QPushButton(QStringLiteral("Print Re&port"), tabReport);
    cmdDoCRX->setObjectName(QStringLiteral("cmdDoCRX"));
    cmdDoCRX->setToolTip(tip);
    place(cmdDoCRX, 90, 90, 4485, 645);
    cmdDoCRX->hide();
    cmdDoExe = new QPushButton(QStringLiteral("Execute All Selected Commands"), tabReport);
    cmdDoExe->setObjectName(QStringLiteral("cmdDoExe"));
    cmdDoExe->setToolTip(tip);
    place(cmdDoExe, 60, 90, 4485, 645);
    cmdDoExe->hide();

    lblNumber_Of_matches = new QLabel(tabReport);
    lblNumber_Of_matches->setObjectName(QStringLiteral("lblNumber_Of_matches"));
    lblNumber_Of_matches->setAlignment(Qt::AlignCenter);
    lblNumber_Of_matches->setWordWrap(true);
    place(lblNumber_Of_matches, 4650, 90, 1605, 855);

    fraFields = new QGroupBox(QStringLiteral("Parameters"), tabReport);
    fraFields->setObjectName(QStringLiteral("fraFields"));
    // The height of 0 is only a start: UserControl_Resize sets it from the number of parameters,
    // and the grid and the command frame are placed below the result.
    place(fraFields, 90, 945, 5595, 0);
    Command1 = new QPushButton(QStringLiteral("Apply Values"), fraFields);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 4170, 180, 1305, 315);
    Command1->hide();

    m_model = new ReportGridModel(this);
    grdReport = new QTableView(tabReport);
    grdReport->setObjectName(QStringLiteral("grdReport"));
    grdReport->setModel(m_model);
    grdReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReport->horizontalHeader()->setSectionsClickable(true);

    fraExecuteCommands = new QGroupBox(QStringLiteral("Available Commands"), tabReport);
    fraExecuteCommands->setObjectName(QStringLiteral("fraExecuteCommands"));
    place(fraExecuteCommands, 150, 945, 7725, 3045);
    lstCommands = new QListWidget(fraExecuteCommands);
    lstCommands->setObjectName(QStringLiteral("lstCommands"));
    place(lstCommands, 90, 240, 2835, 2085);
    TXTOUTPUT = new QPlainTextEdit(fraExecuteCommands);
    TXTOUTPUT->setObjectName(QStringLiteral("TXTOUTPUT"));
    declareTextBox(TXTOUTPUT);
    place(TXTOUTPUT, 3030, 240, 4545, 2085);
    txtDebug = new QPlainTextEdit(fraExecuteCommands);
    txtDebug->setObjectName(QStringLiteral("txtDebug"));
    declareTextBox(txtDebug);
    place(txtDebug, 90, 2370, 7485, 615);
    fraExecuteCommands->hide();

    txtSQL = new QPlainTextEdit(tabSql);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    txtSQL->setReadOnly(true);
    txtSQL->setToolTip(QStringLiteral("Report Text"));
    txtSQLActual = new QPlainTextEdit(tabSql);
    txtSQLActual->setObjectName(QStringLiteral("txtSQLActual"));
    txtSQLActual->setReadOnly(true);
    txtSQLActual->setToolTip(QStringLiteral("Generated SQL Query"));

    Label1 = new QLabel(QStringLiteral("What's this?"), tabHelp);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading(QStringLiteral("Arial"));
    heading.setPointSizeF(14.25);
    heading.setBold(true);
    heading.setItalic(true);
    Label1->setFont(heading);
    place(Label1, 90, 0, 1965, 450); // ends where lblInfo starts
    lblInfo = new QLabel(tabHelp);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    place(lblInfo, 0, 450, 100, 100);

    fraWordProg = new QGroupBox(QStringLiteral("Please wait while exporting to Word"), this);
    fraWordProg->setObjectName(QStringLiteral("fraWordProg"));
    place(fraWordProg, 90, 0, 5145, 735);
    fraWordProg->hide();

    // An exception must not leave a slot. cmdPrintClick catches VbError itself and cmdDoCRXClick
    // runs its work through trapErrors, so these two are connected directly; the other handlers
    // let errors out and are therefore wrapped here.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrintClick(); });
    connect(cmdExport, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdExport_Click"), [this] { cmdExportClick(); }));
    connect(cmdDoCRX, &QPushButton::clicked, this, [this] { cmdDoCRXClick(); });
    connect(Command1, &QPushButton::clicked, this,
            trapped(QStringLiteral("Command1_Click"), [this] { UpdateActualSQL(); }));
    connect(grdReport->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int k) {
        trapErrors(QStringLiteral("grdReport_HeadClick"), [&] { sortByColumn(k); });
    });
}

void ctlReporter::setConnectionString(const QString &text)
{
    // Dropping the road makes the next call of road() build one from the new string. Setting the
    // same text again keeps the current one.
    if (text != m_connectionString)
        m_road.reset();
    m_connectionString = text;
}

db::UserSql &ctlReporter::road()
{
    // The reference stays valid until setConnectionString receives a different string or
    // LoadReport resets the road, so callers should fetch it for each use instead of keeping it.
    if (!m_road)
        m_road = std::make_unique<db::UserSql>(m_connectionString);
    return *m_road;
}

QString ctlReporter::matchCountText() const
{
    return lblNumber_Of_matches->text();
}

QWidget *ctlReporter::parameterBox(int i) const
{
    // Parameters count from 1 and slot 0 of m_boxes stays unused, so both 0 and numbers past the
    // end answer null. A parameter that has only a caption, or whose boxes were removed, also
    // gives null, because the QPointer members are then empty.
    if (i < 1 || i >= m_boxes.size())
        return nullptr;
    const ParamBoxes &b = m_boxes.at(i);
    if (b.date)
        return b.date;
    if (b.text)
        return b.text;
    return b.combo;
}

void ctlReporter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

// Lays the panel out from top to bottom: the parameter frame takes the height its rows need and
// the grid gets the rest of the page. It reads m_def.ParamCount, so it has to run again whenever
// that count changes, as ClearReport and loadOnce do.
void ctlReporter::UserControl_Resize()
{
    const double th = SSTab1->tabBar()->sizeHint().height() * screenTwipsPerPixelY();
    const double height = tw(this->height());
    const double width = tw(this->width());
    const double tabHeight = height - 50;
    // Down to the last caption, which sits below its box, and a margin.
    const double fieldsHeight = m_def.ParamCount > 0 ? paramRowTop(fraFields, m_def.ParamCount)
                                                           + 100 + ParamLabelHeight + 120
                                                     : 0.0;
    const double fieldsTop = tw(fraFields->y());
    fraFields->resize(fraFields->width(), px(fieldsHeight));
    const double gridTop = fieldsTop + fieldsHeight;
    const double tabWidth = width - 100;
    SSTab1->setGeometry(px(-30), 0, px(tabWidth), px(tabHeight));
    const double pageHeight = tabHeight - th;
    // With a page height of 9000 and the grid's top at 945, the first step leaves 8005 and the
    // second 7755 twips.
    double gridHeight = std::abs(pageHeight - gridTop - 50);
    gridHeight = std::abs(gridHeight - 250);
    place(grdReport, 60, gridTop, tabWidth - 150, gridHeight);
    const double sqlHeight = (tabHeight - th) / 2;
    place(txtSQL, 60, 0, tabWidth - 150, sqlHeight);
    const double actualTop = sqlHeight + th / 4;
    place(txtSQLActual, 60, actualTop, tabWidth - 150, std::max(0.0, pageHeight - 50 - actualTop));
    lblInfo->resize(px(tabWidth - 150), px(std::abs(pageHeight - tw(lblInfo->y()) * 1.1)));
    fraWordProg->move(px(90), px(gridTop + th + 1245 + 50));
    // This reads the height fraFields has now, so it must come after the resize of that frame
    // above.
    fraExecuteCommands->move(fraExecuteCommands->x(),
                             fraFields->y() + fraFields->height() + px(50));
}

void ctlReporter::ShowControls(bool tVal, bool ExecuteOnlyMode)
{
    // A command list overrides tVal: whatever its value, the grid, its buttons and the SQL and
    // Help tabs are hidden. In the other branch tVal is true for a grid report and false for an
    // output report, which shows the Print Report button in place of the grid.
    if (ExecuteOnlyMode) {
        grdReport->hide();
        fraReportButtons->hide();
        lblNumber_Of_matches->hide();
        cmdDoCRX->hide();
        SSTab1->setTabVisible(1, false);
        SSTab1->setTabText(0, QStringLiteral("Commands"));
        SSTab1->setTabVisible(2, false);
        fraExecuteCommands->show();
    } else {
        grdReport->setVisible(tVal);
        fraReportButtons->setVisible(tVal);
        lblNumber_Of_matches->setVisible(tVal);
        cmdDoCRX->setVisible(!tVal);
        SSTab1->setTabVisible(1, tVal);
        // The caption has to be set back here because an earlier command list may have changed it
        // to Commands.
        SSTab1->setTabText(0, QStringLiteral("Report"));
        SSTab1->setTabVisible(2, true);
        fraExecuteCommands->hide();
    }
    // Three controls share one place: the one the mode needs goes on top.
    cmdDoExe->setVisible(ExecuteOnlyMode);
    if (ExecuteOnlyMode)
        cmdDoExe->raise();
    else if (tVal)
        fraReportButtons->raise();
    else
        cmdDoCRX->raise();
    fraExecuteCommands->move(fraExecuteCommands->x(),
                             fraFields->y() + fraFields->height() + px(50));
}

void ctlReporter::removeParameterBoxes(int count)
{
    // Deleting an empty QPointer does nothing, so this also works after a load that failed before
    // all its boxes were built. Assigning a fresh ParamBoxes empties returnValues too; otherwise
    // the next list's entries would be paired with old values.
    for (int i = 1; i <= count && i < m_boxes.size(); ++i) {
        ParamBoxes &b = m_boxes[i];
        delete b.label;
        delete b.text;
        delete b.combo;
        delete b.date;
        b = ParamBoxes();
    }
}

void ctlReporter::ClearReport()
{
    // This comes before m_def.clear() because the number of boxes to remove is taken from the
    // definition that built them.
    removeParameterBoxes(m_def.ParamCount);
    fraFields->setTitle(QStringLiteral("Parameters"));
    txtSQL->clear();
    txtSQLActual->clear();
    m_actual = FilledSql();
    m_def.clear();
    m_model->clear();
    // The layout follows the clearing of m_def, since the height of the parameter frame is
    // computed from its parameter count.
    UserControl_Resize();
    // A sort column left over from the previous report would otherwise be appended to the next
    // report's SQL, which may not have that column.
    m_sortOrder.clear();
}

// Builds the caption and entry box of parameter i from m_def.Params, so readParam(i) must have run
// first. The number must lie between 1 and ReportDefinition::MaxParams, because m_boxes has
// exactly MaxParams + 1 slots.
void ctlReporter::buildParameterBox(int i)
{
    const ReportParam &p = m_def.Params.at(i);
    ParamBoxes &b = m_boxes[i];
    const double labelTop = paramRowTop(fraFields, i) + 100;
    b.label = new QLabel(p.Caption, fraFields);
    b.label->setObjectName(QStringLiteral("lblParam%1").arg(i));
    place(b.label, 75, labelTop, 2295, 300);
    b.label->show();
    // Each call moves the button to its own row, so after the last parameter it stands beside the
    // lowest caption.
    Command1->move(Command1->x(), px(labelTop));
    Command1->setVisible(!m_def.info.IsOutputReport);
    // Run after each edit by the user. Errors are trapped here because the lambda is called as a
    // slot. For an output report it does nothing: the boxes are read later, when RunReport calls
    // OpenAllRecordSets.
    const auto runGrid = [this] {
        trapErrors(QStringLiteral("ctlReporter::UpdateActualSQL"), [this] {
            if (!m_def.info.IsOutputReport)
                UpdateActualSQL();
        });
    };
    switch (p.ParamKind) {
    case 0:
        b.date = new QDateEdit(QDate::currentDate(), fraFields);
        b.date->setObjectName(QStringLiteral("GTmskDateParam%1").arg(i));
        b.date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        b.date->setCalendarPopup(true);
        place(b.date, DateBoxWidth * 1.3, labelTop - 100, 1635, 300);
        b.date->show();
        // Connected only after the box has received today's date, so building it does not start a
        // query. The other kinds likewise connect last.
        connect(b.date, &QDateEdit::dateChanged, this, runGrid);
        break;
    case 1:
    case 2:
    case 4:
        b.text = new QLineEdit(fraFields);
        b.text->setObjectName(QStringLiteral("txtParam%1").arg(i));
        // A text parameter: the report's statement quotes it as typed.
        declareTextBox(b.text);
        if (p.ParamKind == 4)
            b.text->setProperty("Tag", QStringLiteral("MEMOFIELD"));
        place(b.text, TextBoxWidth * 1.3, labelTop - 100, 1635, 300);
        b.text->show();
        connect(b.text, &QLineEdit::editingFinished, this, runGrid);
        break;
    case 3: {
        b.combo = new QComboBox(fraFields);
        b.combo->setObjectName(QStringLiteral("cmbParam%1").arg(i));
        b.combo->setEditable(true);
        declareTextBox(b.combo);
        place(b.combo, TextBoxWidth * 1.3, labelTop - 100, 1695, 315);
        const QString t = p.TableName;
        const QString sql =
            QStringLiteral("Select %1.%2 , %1.%3 from %1").arg(t, p.DisplayField, p.ReturnField);
        const db::UserSqlResult rows = road().run(sql);
        // The first column is what the user sees and the second is the value handed to the SQL.
        // Both are appended in the same pass, so entry n of the combo belongs to returnValues[n].
        // A null in either column throws, and LoadReport then offers Retry or Cancel.
        for (const QVariantList &row : rows.rows) {
            if (row.value(0).isNull() || row.value(1).isNull())
                throw VbError(vberr::InvalidUseOfNull, QStringLiteral("ctlReporter::LoadReport"),
                              QStringLiteral("Invalid use of Null"));
            b.combo->addItem(row.value(0).toString());
            b.returnValues.append(row.value(1));
        }
        // Adding the first item to an empty combo selects it. Without this reset the first entry
        // would count as chosen before the user picked anything.
        b.combo->setCurrentIndex(-1);
        b.combo->show();
        // The activated signal comes from the user's choice and not from setCurrentIndex, so the
        // reset above cannot trigger a query.
        connect(b.combo, &QComboBox::activated, this, runGrid);
        break;
    }
    default:
        break; // a caption alone
    }
}

bool ctlReporter::LoadReport(const QString &ReportPathTitle, bool PrintReport, bool UseParameters,
                             const QVariant &p1, const QVariant &P2, const QVariant &P3,
                             const QVariant &P4, const QVariant &)
{
    const QString path = ReportPathTitle;
    const QString fileName = modGeneral::GetFileName(path);
    // The title is the file name without its last four characters, so stock.txt becomes stock; a
    // name shorter than that cannot be cut. The error is thrown outside the retry loop below and
    // therefore reaches the caller.
    if (fileName.size() < 4)
        throw VbError(5, QStringLiteral("ctlReporter::LoadReport"),
                      QStringLiteral("Invalid procedure call or argument"));
    m_reportFolder = modGeneral::GetFolderFromPath(path);
    m_reportTitle = fileName.left(fileName.size() - 4);
    m_useParameters = UseParameters;
    // Each load starts with a new road built from the current connection string, whatever the
    // previous report used.
    m_road.reset();
    road();
    // Without UseParameters the old values stay in m_argValues but have no effect, because
    // AddParametersToSQL and layoutParameters test m_useParameters before reading them.
    if (UseParameters)
        m_argValues = {modGeneral::NullToEmpty(p1), modGeneral::NullToEmpty(P2),
                       modGeneral::NullToEmpty(P3), modGeneral::NullToEmpty(P4)};

    bool result = false;
    bool cancelled = false;
    // Each retry runs loadOnce from its beginning, which clears whatever the failed attempt had
    // built. A file refused by its header is not an error here: loadOnce returns false and the
    // loop ends without offering a retry.
    for (;;) {
        try {
            result = loadOnce(path);
            break;
        } catch (const VbError &e) {
            const QString text = QStringLiteral("Error %1: %2\r\n\r\nwhile loading report: "
                                                "\r\n\r\n%3")
                                     .arg(e.number())
                                     .arg(e.description(), path);
            if (messages().msgBox(text, vbCritical | vbRetryCancel, QStringLiteral("Rotavo"))
                == vbRetry)
                continue;
            cancelled = true;
            break;
        }
    }
    if (cancelled)
        return false;
    // A report run with values answers whether its output was made.
    if (UseParameters && !cmdDoCRXClick())
        result = false;
    if (PrintReport && !m_def.info.IsOutputReport)
        cmdPrintClick();
    return result;
}

// Makes one attempt at loading. It returns false when the header is refused, after telling the
// user; a VbError from reading the file or filling a list goes up to LoadReport, which asks
// whether to try again.
bool ctlReporter::loadOnce(const QString &path)
{
    ClearReport();
    const QStringList lines = ReportDefinition::readLines(path);
    if (!m_def.readHeader(lines)) {
        messages().msgBox(refusalText(), vbOKOnly, QStringLiteral("Rotavo"));
        return false;
    }
    const bool output = m_def.info.IsOutputReport;
    ShowControls(!output, m_def.IsCommandList);
    // Lets the changed controls be painted before the lookup queries of list parameters run, which
    // may take a while.
    QApplication::processEvents();
    m_def.readParamCount();
    fraFields->setTitle(QStringLiteral("Parameters(%1)").arg(m_def.ParamCount));
    for (int i = 1; i <= m_def.ParamCount; ++i) {
        m_def.readParam(i);
        buildParameterBox(i);
    }
    if (!output) {
        txtSQL->setPlainText(m_def.plainSql());
        m_actual = AddParametersToSQL(txtSQL->toPlainText());
        txtSQLActual->setPlainText(m_actual.shown());
        // A report without parameters has nothing to wait for and is queried at once. With
        // parameters, this step only shows the filled SQL, and the grid query waits for an edited
        // box or Apply Values.
        if (m_def.ParamCount < 1)
            UpdateActualSQL();
    }
    UserControl_Resize();
    if (m_def.IsCommandList) {
        LoadTableInfo();
        LoadCommandsToCheckListBox();
    }
    ShowControls(!output, m_def.IsCommandList);
    // Set only at the end, so a refused or failed load leaves the previous name in place, unlike
    // the folder and title, which LoadReport sets beforehand.
    m_reportFileName = path;
    return true;
}

void ctlReporter::LoadTableInfo()
{
    m_def.LoadTableInfo();
}

void ctlReporter::LoadCommandsToCheckListBox()
{
    lstCommands->clear();
    // Queries are numbered from 1 and the loop also stops at MaxQueries, so a larger QueryCount
    // cannot run past the table.
    for (int s = 1; s <= m_def.info.QueryCount && s <= ReportInfo::MaxQueries; ++s) {
        // Passing the list to the constructor both appends the item and makes the list its owner,
        // so nothing has to delete it here.
        auto *item = new QListWidgetItem(m_def.info.Queries.at(s).TableName, lstCommands);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void ctlReporter::layoutParameters(QStringList &fields, QVariantList &values) const
{
    for (int i = 1; i <= m_def.ParamCount && i < m_def.Params.size(); ++i) {
        const ReportParam &p = m_def.Params.at(i);
        // Values passed to LoadReport are matched by position: parameter 1 takes the first. There
        // are four of them, so from parameter 5 on value() gives an empty string and the test
        // below leaves the parameter out.
        const QVariant value = m_useParameters ? QVariant(m_argValues.value(i - 1)) : p.Value;
        if (!value.isValid() || value.isNull() || value.toString().isEmpty())
            continue;
        fields.append(p.ParamKind == 3 ? p.ReturnField : p.Caption);
        values.append(value);
    }
}

FilledSql ctlReporter::AddParametersToSQL(const QString &sql) const
{
    // Passed values are filled in by position alone; otherwise the values kept in m_def.Params are
    // used, which UpdateActualSQL refreshes from the boxes.
    if (m_useParameters)
        return ReportPlaceholders::fillArguments(sql, m_argValues);
    return ReportPlaceholders::fillBoxes(sql, m_def.Params, m_def.ParamCount);
}

// Brings the SQL up to date in a fixed order: box values into m_def.Params, those into the
// report's SQL, then the sort clause, then the query. When values were passed to LoadReport the
// boxes are not read, so editing them does not change the statement.
void ctlReporter::UpdateActualSQL()
{
    if (!m_useParameters) {
        for (int i = 1; i <= m_def.ParamCount && i < m_boxes.size(); ++i) {
            ReportParam &p = m_def.Params[i];
            const ParamBoxes &b = m_boxes.at(i);
            switch (p.ParamKind) {
            case 0:
                if (b.date)
                    p.Value = b.date->date();
                break;
            case 1:
            case 2:
                if (b.text)
                    p.Value = b.text->text();
                break;
            case 3:
                if (b.combo) {
                    const int at = b.combo->currentIndex();
                    // Text typed without choosing an entry is not a value.
                    p.Value = (at >= 0 && b.combo->currentText() == b.combo->itemText(at))
                                  ? b.returnValues.value(at)
                                  : QVariant();
                }
                break;
            default:
                break;
            }
        }
    }
    m_actual = AddParametersToSQL(txtSQL->toPlainText());
    // The SQL is refilled from txtSQL on each call, so clauses from earlier clicks do not pile up.
    // A sort order of Name Desc adds " order by Name Desc".
    if (!m_sortOrder.trimmed().isEmpty())
        m_actual.append(QStringLiteral(" order by ") + m_sortOrder);
    txtSQLActual->setPlainText(m_actual.shown());
    // A command list shows its filled SQL but does not run it.
    if (!m_def.IsCommandList)
        RunQuery();
}

void ctlReporter::RunQuery()
{
    if (m_def.info.IsOutputReport)
        return;
    // Clearing first means that an empty statement or a failed query leaves an empty grid, not the
    // rows of the previous run under a new message.
    m_model->clear();
    QString text = m_actual.statement();
    // Line breaks, tabs and other control characters in the statement become spaces one for one,
    // so its length does not change. The values in params() are passed on as they are.
    for (QChar &c : text)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    if (text.trimmed().isEmpty()) {
        lblNumber_Of_matches->setText(QStringLiteral("No Records"));
        return;
    }
    try {
        const db::UserSqlResult result = road().run(text, m_actual.params());
        lblNumber_Of_matches->setText(
            result.rows.isEmpty() ? QStringLiteral("No Records")
                                  : QStringLiteral("%1 Record(s) Found.").arg(result.rows.size()));
        m_model->setRows(result.columns, result.rows);
    } catch (const VbError &e) {
        // A query that fails says why instead of claiming there are no rows.
        lblNumber_Of_matches->setText(
            QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description()));
    }
}

void ctlReporter::sortByColumn(int column)
{
    // A column outside the model gives an empty name through value(), and the click is then
    // ignored.
    const QString name = m_model->columns().value(column);
    if (name.isEmpty())
        return;
    // Clicks on the same heading alternate: the first sets Name, the second Name Desc, and the
    // third finds no equal text and returns to Name. Another heading starts ascending again.
    if (m_sortOrder.trimmed().isEmpty())
        m_sortOrder = name;
    else if (name.trimmed() == m_sortOrder.trimmed())
        m_sortOrder = name + QStringLiteral(" Desc");
    else
        m_sortOrder = name;
    UpdateActualSQL();
}

void ctlReporter::OpenAllRecordSets()
{
    // For an output report this refreshes the parameter values and the filled SQL; RunQuery
    // returns at once for such a report, so no grid rows are fetched here.
    UpdateActualSQL();
}

QString ctlReporter::pageTitle() const
{
    QString name = m_reportFileName;
    // Either kind of slash may separate folders, so the later one counts: a/b/x.txt is cut at 3
    // and gives x.txt. Without a slash both searches give -1 and the whole name remains.
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    return name.mid(cut + 1);
}

// Runs the statement again instead of printing the rows on screen, so the page and the grid both
// get the current data. If no rows come back it returns without printing and leaves the grid
// unchanged.
void ctlReporter::cmdPrintClick()
{
    try {
        QString text = m_actual.statement();
        for (QChar &c : text)
            if (c.unicode() < 32)
                c = QLatin1Char(' ');
        const db::UserSqlResult result = road().run(text, m_actual.params());
        if (result.rows.isEmpty())
            return;
        m_model->setRows(result.columns, result.rows);
        // Row 0 holds the headings and column 0 gets no text, so both counts are one larger than
        // the model's: 10 rows of 3 columns need 11 by 4, and model cell (r, c) goes to (r + 1, c
        // + 1).
        GridPrintData grid(m_model->rowCount() + 1, m_model->columnCount() + 1);
        grid.fontName = QStringLiteral("Arial");
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const int width = grdReport->columnWidth(c);
            // A hidden column reports a width of 0 and is given 1500 twips, which is 100 pixels at
            // 15 twips per pixel.
            grid.setColWidth(c + 1, width > 0 ? width * screenTwipsPerPixelX() : 1500.0);
            grid.setText(0, c + 1, m_model->columns().at(c));
            for (int r = 0; r < m_model->rowCount(); ++r)
                grid.setText(r + 1, c + 1, m_model->text(r, c));
        }
        QString title = pageTitle();
        modPrintGrid::PrintGrid(grid, modPrintGrid::ToPrinter, nullptr, false, title, 1, false);
        grdReport->clearSelection();
    } catch (const VbError &e) {
        messages().msgBox(QStringLiteral("%1\r\n\r\n%2").arg(e.number()).arg(e.description()),
                          vbOKOnly, QStringLiteral("Rotavo"));
    }
}

void ctlReporter::cmdExportClick()
{
    // The test is on columns, not rows. Unlike printing, the export does not query again but
    // writes what the model holds now.
    if (m_model->columnCount() == 0) {
        messages().msgBox(QStringLiteral("There are no rows to export."), vbInformation,
                          QStringLiteral("Export"));
        return;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Export");
    request.initialDir = m_reportFolder;
    request.fileName = m_reportTitle + QStringLiteral(".csv");
    request.filter = QStringLiteral("CSV files (*.csv);;All files (*)");
    const QString path = messages().saveFileName(request);
    // An empty path means that the user closed the dialog without choosing a file.
    if (path.isEmpty())
        return;
    const QLatin1String lineEnd(CsvText::LineEnd);
    QString text = CsvText::line(m_model->columns()) + lineEnd;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < m_model->columnCount(); ++c)
            fields << m_model->text(r, c);
        text += CsvText::line(fields) + lineEnd;
    }
    writeWholeFile(path, text.toUtf8(), QStringLiteral("ctlReporter::cmdExport_Click"));
}

void ctlReporter::setWordProgress(const QString &caption)
{
    if (caption.isEmpty()) {
        fraWordProg->hide();
        return;
    }
    fraWordProg->setTitle(caption);
    fraWordProg->show();
    fraWordProg->raise();
    // Lets the frame be painted before the caller goes on with its work. Other waiting events,
    // clicks included, can be handled during this call as well.
    QApplication::processEvents();
}

bool ctlReporter::cmdDoCRXClick()
{
    // Keeps a second click from starting the same output again if events are processed while the
    // first is still running.
    cmdDoCRX->setEnabled(false);
    bool made = false;
    // trapErrors keeps an exception from leaving the click handler and answers false for it, which
    // is reported as output not made. The button can therefore be enabled again below after a
    // failure too.
    if (!trapErrors(QStringLiteral("cmdDoCRX_Click"), [this, &made] { made = RunReport(); }))
        made = false;
    cmdDoCRX->setEnabled(true);
    return made;
}

bool ctlReporter::RunReport()
{
    // A grid report has no output to make: its rows are already in the grid
    // (LoadReport with values clicks here for every report), so nothing failed.
    if (!m_def.info.IsOutputReport)
        return true;
    // The order matters: the table details and the current parameter values must be in place
    // before the output step, which receives this panel and reads the report through it.
    LoadTableInfo();
    OpenAllRecordSets();
    return runReportOutput(*this);
}

} // namespace qelm
