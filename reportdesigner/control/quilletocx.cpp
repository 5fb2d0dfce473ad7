/*
 * Lets a host design, preview, print and save reports in one control, where a designer page lies
 * over a preview picture. FlipMode switches between designing, previewing and printing; render
 * does the drawing for it and for GenerateOutput, with rows from a data source made for each run.
 * OpenLayout stages a file first, and only then clears the old report, fills the working files and
 * rebuilds the page. Working files and parameters are reached through state shared beyond this
 * control, so a change here is seen elsewhere too.
 */
#include "quilletocx.h"

#include "querydatasource.h"

#include "designer/designerhooks.h"
#include "designer/designerpage.h"
#include "designer/pagedesigner.h"
#include "designer/qelmsizer.h"

#include "formulaedit/frmformulaeditor.h"
#include "layout/layoutarchive.h"
#include "layout/layoutfile.h"
#include "options/designermodal.h"
#include "options/frmoptions.h"
#include "options/frmwizard.h"
#include "query/reportdatacontext.h"
#include "query/reportquerystate.h"
#include "render/formulaevaluator.h"
#include "render/quilletstate.h"
#include "render/reportdatasource.h"
#include "platform/core/recordsetobject.h"
#include "render/reportrenderer.h"
#include "sqlwindow/frmsqleditor.h"
#include "reportdesigner/datawizard/frmextdata.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionstring.h"
#include "platform/errortrap.h"
#include "platform/imagesurface.h"
#include "platform/lateboundsurface.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"
#include "platform/picturebox.h"
#include "platform/printersurface.h"
#include "platform/core/programlog.h"
#include "platform/recordingsurface.h"
#include "platform/core/settings.h"
#include "platform/surfaceobject.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Quillet.QuilletOCX", qelm::quillet::QuilletOCX)

namespace qelm::quillet {

namespace {

constexpr int IconPixels = 70; // 1050 twips, the size hosts give the control

const QString AppName = QStringLiteral("Report Designer");

// Held in a function-local static, so it can be set before the first control exists and then
// serves all of them. While it is empty, render uses makeQueryDataSource.
QuilletOCX::DataSourceFactory &dataSourceFactory()
{
    static QuilletOCX::DataSourceFactory factory;
    return factory;
}

// At least one pixel, so a tiny length does not resize a widget to nothing: at 15 twips per pixel,
// 5 twips round to 0 and give 1.
int pixels(double twips)
{
    return std::max(1, twipsToScreenX(twips));
}

QVariantList asList(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString &text : value.toStringList())
            list.append(text);
        return list;
    }
    return value.toList();
}

QStringList asStrings(const QVariant &value)
{
    QStringList names;
    for (const QVariant &name : asList(value))
        names.append(name.toString());
    return names;
}

// The setting is kept as text. A missing entry and one that readNumber refuses both end in the
// fallback, so a spoiled setting does not stop the constructor.
double settingNumber(const QString &key, double fallback)
{
    const QString text = GetSetting(AppName, QStringLiteral("Options"), key);
    if (text.isEmpty())
        return fallback;
    try {
        return LayoutFile::readNumber(text);
    } catch (const VbError &) {
        return fallback; // a value that is not a number keeps the default
    }
}

// A page side from the settings; one no page can have is logged and the
// default kept.
void requirePageSide(const QString &member, qint32 twips)
{
    // The property setters call this before they touch the layout, so a refused side leaves the
    // page as it was. A bad side in the settings goes through pageSideSetting instead, which does
    // not throw.
    if (!ReportLayout::pageSideAllowed(twips))
        throw VbError(vberr::InvalidPropertyValue, QStringLiteral("QuilletOCX::") + member,
                      QStringLiteral("Invalid property value (a page side runs from 1 to %1 "
                                     "twips)")
                          .arg(ReportLayout::MaxPageSide));
}

double pageSideSetting(const QString &key, double fallback)
{
    const double twips = settingNumber(key, fallback);
    if (ReportLayout::pageSideAllowed(twips))
        return twips;
    writeProgramLog(QStringLiteral("%1 %2=%3 in the settings is not a page size (1 to %4 twips); "
                                   "%5 is used.")
                        .arg(AppName, key, GetSetting(AppName, QStringLiteral("Options"), key))
                        .arg(ReportLayout::MaxPageSide)
                        .arg(fallback));
    return fallback;
}

// A file that is not there is no error. One that cannot be removed stops NewLayout before it has
// dropped any box.
void deleteIfPresent(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        throw VbError(vberr::PermissionDenied, QStringLiteral("QuilletOCX::NewLayout"),
                      QStringLiteral("Permission denied: %1").arg(path));
    }
}

} // namespace

QuilletOCX::QuilletOCX(QWidget *parent) : QWidget(parent)
{
    // The order of construction matters: the designer is given the preview, readRegistry ends in
    // applyPageSize and so needs the designer, the page and the preview, and applyMode needs the
    // icon.
    m_preview = new PictureBox(ReportLayout::DefaultWidth, ReportLayout::DefaultHeight, this);
    m_preview->setObjectName(QStringLiteral("repPreview"));
    m_designer = new PageDesigner(m_layout, this, m_preview);
    m_page = m_designer->page();
    m_sizer = m_designer->sizer();
    // The preview goes to the bottom of the stack, so it comes into sight only once FlipMode hides
    // the page above it.
    m_preview->lower();
    connect(m_designer, &PageDesigner::MousePos, this,
            [this](qint32 x, qint32 y) { emit MousePos(x, y); });
    m_icon = new QLabel(QStringLiteral("Report"), this);
    m_icon->setObjectName(QStringLiteral("picIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFrameShape(QFrame::Box);
    m_icon->resize(IconPixels, IconPixels);
    readRegistry();
    // Without an open connection the control starts with no statement names and no grid;
    // setRepDataConnection brings both later.
    if (clsData::shared().isOpen()) {
        loadStatementNames();
        LoadGrid();
    }
    applyMode();
}

QuilletOCX::~QuilletOCX()
{
    // The parameter objects handed out for this control's layout go with
    // it: the shared state must not keep them for the next control to meet.
    QVariantList &held = quilletState().reportParameters;
    held.erase(std::remove_if(held.begin(), held.end(),
                              [this](const QVariant &v) {
                                  // The parent tells whose object it is, as loadReportParameters
                                  // passes this control as owner. QWidget deletes its children
                                  // after this body has run, so an entry left in the list would
                                  // point at a deleted object. Entries with another parent stay.
                                  const QObject *object = v.value<QObject *>();
                                  return object && object->parent() == this;
                              }),
               held.end());
}

void QuilletOCX::setDataSourceFactory(DataSourceFactory factory)
{
    dataSourceFactory() = std::move(factory);
}

// --- Properties ----------------------------------------------------------

void QuilletOCX::readRegistry()
{
    const double grid = settingNumber(QStringLiteral("GridSize"), 2.0);
    // The range is tested before the narrowing, since converting a double that does not fit in
    // qint16 is undefined. NaN fails the comparisons and gives 2 as well; 4.5 gives 4, halves
    // going to even.
    m_gridSize = (grid >= -32768.0 && grid <= 32767.0) ? qint16(std::nearbyint(grid)) : 2;
    m_layout.pageWidth = pageSideSetting(QStringLiteral("PageWidth"), ReportLayout::DefaultWidth);
    m_layout.pageHeight =
        pageSideSetting(QStringLiteral("PageHeight"), ReportLayout::DefaultHeight);
    m_dbPath = GetSetting(AppName, QStringLiteral("Options"), QStringLiteral("DBPath"));
    applyPageSize();
}

// Brings the designer, the preview widget and the preview's surface in line with the sides in
// m_layout. Code that changes those sides has to call this afterwards, as nothing watches them.
void QuilletOCX::applyPageSize()
{
    m_designer->setPageSize(m_layout.pageWidth, m_layout.pageHeight);
    // The widget copies the page's size in pixels, so the designer must have been given the new
    // sides first. The surface takes them in twips.
    m_preview->resize(m_page->size());
    m_preview->surface().setSize(m_layout.pageWidth, m_layout.pageHeight);
}

// Reading a write-only property throws instead of giving an empty value, which a host could take
// for the real one. The three getters below keep the same rule.
QVariant QuilletOCX::writeOnlyParamFields() const
{
    throw VbError(vberr::PropertyWriteOnly, QStringLiteral("QuilletOCX::ParamFieldCollection"),
                  QStringLiteral("Property is write-only"));
}

QVariant QuilletOCX::writeOnlyParamValues() const
{
    throw VbError(vberr::PropertyWriteOnly, QStringLiteral("QuilletOCX::ParamValueCollection"),
                  QStringLiteral("Property is write-only"));
}

bool QuilletOCX::writeOnlyDevMode() const
{
    throw VbError(vberr::PropertyWriteOnly, QStringLiteral("QuilletOCX::DevMode"),
                  QStringLiteral("Property is write-only"));
}

QString QuilletOCX::writeOnlyAppPath() const
{
    throw VbError(vberr::PropertyWriteOnly, QStringLiteral("QuilletOCX::rdAppPath"),
                  QStringLiteral("Property is write-only"));
}

// Names and values land in the shared ReportQueryState as two separate lists. FlipMode empties
// both before a preview or a print, so what a host sets here counts for GenerateOutput but not for
// those two modes.
void QuilletOCX::setParamFieldCollection(const QVariant &names)
{
    ReportQueryState::current().ParamFieldCollection = asStrings(names);
}

void QuilletOCX::setParamValueCollection(const QVariant &values)
{
    ReportQueryState::current().ParamValueCollection = asList(values);
}

void QuilletOCX::setCurrentMode(qint32 mode)
{
    m_currentMode = mode;
    applyMode();
}

// Component mode shrinks the control to its icon and puts that on top of the page and the preview.
// Designer mode only hides the icon and leaves the size to the host; any other value changes
// nothing on screen.
void QuilletOCX::applyMode()
{
    if (m_currentMode == ComponentMode) {
        m_icon->move(0, 0);
        resize(m_icon->size());
        m_icon->raise();
        m_icon->show();
    } else if (m_currentMode == DesignerMode) {
        m_icon->hide();
    }
}

void QuilletOCX::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A host that stretches the control in component mode has it pulled back to the icon's size.
    // The comparison ends the loop: the resize made here brings another event, in which the sizes
    // match.
    if (m_currentMode == ComponentMode && size() != m_icon->size())
        resize(m_icon->size());
}

QString QuilletOCX::OCXVersion() const
{
    return QStringLiteral("1.0.0");
}

qint32 QuilletOCX::PageWidth() const
{
    // The sides are doubles and the settings may hold a fraction, so the host is given the nearest
    // whole twip: 11905.6 reads as 11906.
    return qint32(std::nearbyint(m_layout.pageWidth));
}

void QuilletOCX::setPageWidth(qint32 width)
{
    requirePageSide(QStringLiteral("PageWidth"), width);
    m_layout.pageWidth = width;
    applyPageSize();
}

qint32 QuilletOCX::Pageheight() const
{
    return qint32(std::nearbyint(m_layout.pageHeight));
}

void QuilletOCX::setPageheight(qint32 height)
{
    requirePageSide(QStringLiteral("Pageheight"), height);
    m_layout.pageHeight = height;
    applyPageSize();
}

// Like the application path below, this goes to the shared QuilletState, so the last control to
// set it decides for the others too.
void QuilletOCX::setDevMode(bool value)
{
    quilletState().devMode = value;
}

void QuilletOCX::setRdAppPath(const QString &path)
{
    quilletState().appPath = path;
}

QObject *QuilletOCX::RepDataConnection() const
{
    return clsData::shared().RDDataConnection();
}

void QuilletOCX::setRepDataConnection(QObject *connection)
{
    // The connection has to be in place before the names and the grid are loaded; these are the
    // steps the constructor leaves out when nothing is open.
    clsData::shared().setRDDataConnection(connection);
    loadStatementNames();
    LoadGrid();
}

// --- Modes -------------------------------------------------------------

bool QuilletOCX::pageVisible() const
{
    // isHidden looks at the page's own flag, so the answer holds while the host's window is not on
    // screen, when isVisible would be false.
    return !m_page->isHidden();
}

void QuilletOCX::loadStatementNames()
{
    m_statements = statementNamesOfWorkingFile();
    m_designer->setStatements(m_statements);
}

void QuilletOCX::Reload(bool ShowGrid)
{
    // The names are read again in both cases; the flag only decides whether the page ends with a
    // grid or with its drawing cleared.
    loadStatementNames();
    if (ShowGrid)
        LoadGrid();
    else
        m_designer->clearDrawing();
}

void QuilletOCX::LoadGrid()
{
    m_designer->LoadGrid(m_gridSize);
}

void QuilletOCX::ShowPreview()
{
    FlipMode(Preview);
}

void QuilletOCX::ShowDesign()
{
    FlipMode(Designer);
}

void QuilletOCX::PrintReport()
{
    FlipMode(Printing);
}

void QuilletOCX::FlipMode(qint32 selMode)
{
    qint32 mode = selMode;
    // The switch below works on the variable that went through the signal, not on selMode. A value
    // that has no case still sends the signal but changes nothing after it.
    emit ModeSwitch(mode);
    ReportQueryState &state = ReportQueryState::current();
    switch (mode) {
    case Designer:
        Reload(true);
        // Data boxes get their caption back from the tag without its first five characters: a tag
        // of twelve leaves the last seven, one of five or fewer leaves an empty caption. This
        // comes before rebuildBoxes so that the boxes are built with the restored captions.
        for (LayoutBox &box : m_layout.labels) {
            if (box.kind() == BoxKind::Data)
                box.caption = box.tag.mid(5);
        }
        m_designer->rebuildBoxes();
        m_page->show();
        m_page->raise();
        break;
    case Preview: {
        state.ParamFieldCollection.clear();
        state.ParamValueCollection.clear();
        state.GeneratingOutput = true;
        // Drawn before the page is hidden, so when render throws, the page and the sizer stay as
        // they were and the exception goes on to the caller.
        render(m_preview->surface(), true);
        m_preview->update();
        m_page->hide();
        m_sizer->hide();
        break;
    }
    case Printing: {
        state.ParamFieldCollection.clear();
        state.ParamValueCollection.clear();
        state.GeneratingOutput = true;
        const std::unique_ptr<PrinterSurface> printer = PrinterSurface::currentPrinter(AppName);
        // No picture, so the renderer gets no way to resize the surface. A failure leaves through
        // FlipMode as an exception, unlike in GenerateOutput, which can turn it into an answer.
        render(*printer, false);
        break;
    }
    default:
        break;
    }
}

// --- Rendering -----------------------------------------------------------

QString QuilletOCX::render(DrawingSurface &surface, bool picture)
{
    // Each rendering has its own source, so no result is carried over from the last one. It is
    // declared ahead of the renderer, which is given a reference to it, and so is destroyed after
    // it.
    std::unique_ptr<ReportDataSource> data =
        dataSourceFactory() ? dataSourceFactory()() : makeQueryDataSource();
    ReportRenderer renderer(m_layout, *data);
    ReportRenderer::Resize resize;
    if (picture) {
        // Lets the renderer set the size of a picture while it draws. The preview widget follows
        // its surface here, since FlipMode does not resize it; other picture boxes are resized in
        // renderTo. For printers and late-bound objects the function stays empty.
        resize = [&surface, this](double width, double height) {
            if (auto *image = dynamic_cast<ImageSurface *>(&surface))
                image->setSize(width, height);
            else if (auto *recording = dynamic_cast<RecordingSurface *>(&surface))
                recording->setSize(width, height);
            if (&surface == &m_preview->surface())
                m_preview->resize(pixels(width), pixels(height));
        };
    }
    try {
        renderer.render(surface, resize);
    } catch (...) {
        // The flag would otherwise stay set after the exception. The bare throw passes the same
        // exception on, so GenerateOutput still finds the VbError with its number.
        ReportQueryState::current().GeneratingOutput = false;
        // The half-drawn job is abandoned: nothing printed, no file written.
        if (surface.isPrinter())
            surface.killDoc();
        throw;
    }
    // A page whose queries found nothing still prints, with what it holds.
    if (auto *printer = dynamic_cast<PrinterSurface *>(&surface))
        printer->startPage();
    // Only a printer has a job to end. Errors that show up when the job is closed are caught here,
    // after the drawing itself went well.
    if (surface.isPrinter() && !surface.endDoc()) {
        // The cast gives null for a surface that calls itself a printer but is of another class;
        // such a failure is reported with the general text.
        const auto *printer = dynamic_cast<PrinterSurface *>(&surface);
        // A full disk says so; any other failure is the printer's.
        if (printer && printer->errorNumber() == vberr::DiskFull) {
            throw VbError(vberr::DiskFull, QStringLiteral("QuilletOCX::GenerateOutput"),
                          printer->errorString());
        }
        throw VbError(vberr::PrinterError, QStringLiteral("QuilletOCX::GenerateOutput"),
                      QStringLiteral("Printer error: %1")
                          .arg(printer ? printer->errorString()
                                       : QStringLiteral("the page was not printed")));
    }
    // Rows left out are no failure: a print job has been ended by now. The user is told and the
    // text is returned, so that GenerateOutput can pass it to the host.
    const QString leftOut = renderer.rowsNotPrintedText();
    if (!leftOut.isEmpty())
        MsgBox(leftOut, vbExclamation);
    return leftOut;
}

QString QuilletOCX::renderTo(QObject *destination)
{
    if (!destination) {
        throw VbError(vberr::ObjectNotSet, QStringLiteral("QuilletOCX::GenerateOutput"),
                      QStringLiteral("Object variable not set"));
    }
    // The destination is tried as a surface object, then as a picture box, and anything else is
    // drawn on through LateBoundSurface. Only a null pointer or a surface object without a surface
    // is refused here.
    if (auto *face = qobject_cast<SurfaceObject *>(destination)) {
        if (!face->surface()) {
            throw VbError(vberr::ObjectNotSet, QStringLiteral("QuilletOCX::GenerateOutput"),
                          QStringLiteral("Object variable not set"));
        }
        // The wrapped surface says itself whether it is a printer; if it is not, it counts as a
        // picture and may be resized.
        return render(*face->surface(), !face->surface()->isPrinter());
    }
    if (auto *box = dynamic_cast<PictureBox *>(destination)) {
        const QString leftOut = render(box->surface(), true);
        // The callback in render resizes only the control's own preview widget, so this box gets
        // its size here. At 96 dpi a side of 1050 twips becomes 70 pixels.
        box->resize(pixels(m_layout.pageWidth), pixels(m_layout.pageHeight));
        box->update();
        return leftOut;
    }
    LateBoundSurface surface(destination);
    return render(surface, false);
}

QString QuilletOCX::GenerateOutput(QObject *outDestination)
{
    // The host reads what went wrong in the answer: "" when the whole page
    // was drawn, else the failure or what the page left out.
    try {
        // Only a VbError becomes an answer; an exception of another type goes on to the host.
        return renderTo(outDestination);
    } catch (const VbError &e) {
        // The job was abandoned already; the host that says failures itself
        // has it raised.
        if (m_hostTakesFailures)
            throw;
        // Reported here, so that a host's print job never hangs half done.
        showFailure(QStringLiteral("GenerateOutput"), e.text());
        return e.text();
    }
}

QString QuilletOCX::AnalyseFunction(const QString &funcString, QObject *funcRS)
{
    // Null and an object of another class both come out of the cast as null, and so give the same
    // type mismatch.
    auto *records = qobject_cast<Recordset *>(funcRS);
    if (!records) {
        throw VbError(vberr::TypeMismatch, QStringLiteral("QuilletOCX::AnalyseFunction"),
                      QStringLiteral("Type mismatch: a report record set is needed"));
    }
    return FormulaEvaluator::evaluate(funcString, *records);
}

bool QuilletOCX::CheckForPrintOverlap(QObject *PrintObject, QVariant &returnLeft,
                                      QVariant &returnTop)
{
    if (!PrintObject) {
        throw VbError(vberr::ObjectNotSet, QStringLiteral("QuilletOCX::CheckForPrintOverlap"),
                      QStringLiteral("Object variable not set"));
    }
    // Top and Left are read by name, and one the object does not have counts as 0. The place that
    // checkForPrintOverlap leaves in these two goes back to the caller whether or not it reports a
    // move.
    qint32 left = 0;
    qint32 top = 0;
    // Outside a rendering there are no printed bands.
    const bool moved = ReportRenderer::checkForPrintOverlap(
        PrintObject->property("Top").toDouble(), PrintObject->property("Left").toDouble(), {}, {},
        left, top);
    returnLeft = left;
    returnTop = top;
    return moved;
}

// --- Layout --------------------------------------------------------------

void QuilletOCX::NewLayout()
{
    QuilletState &state = quilletState();
    // The files go first because removing them can throw, and the layout's boxes are still there
    // then.
    deleteIfPresent(state.workingSqlFile());
    deleteIfPresent(state.workingConnectionFile());
    // The SQL editor kept the old report's statements; the next showing
    // loads the new working copy.
    frmSqlEditor::unload();
    ReportQueryState::current().CurrentReportSQL.clear();
    m_layout.labels.clear();
    m_layout.pictures.clear();
    m_sizer->hide();
    m_statements.clear();
    // Comes last, as it reads the statement names from the working file, now gone, and rebuilds
    // the designer from the emptied layout. The page keeps its sides.
    FlipMode(Designer);
}

void QuilletOCX::OpenLayout(const QString &rptFile)
{
    QuilletState &state = quilletState();
    // The host's connection stays open: reports read through their own
    // read-only road.
    QString path = rptFile;
    // Named only once the layout is open: a failed open keeps the last name.
    QString opened = rptFile;
    if (path.isEmpty()) {
        FileDialogRequest request;
        if (QFileInfo(state.reportsFolder()).isDir())
            request.initialDir = state.reportsFolder();
        request.filter = QStringLiteral("Report Designer Files (*.kvz);;All Files (*)");
        // An empty answer is a cancelled dialog and leaves everything as it is.
        path = messages().openFileName(request);
        if (path.isEmpty())
            return;
        // A file picked in the dialog is remembered by its bare name, reports/sales.kvz as
        // sales.kvz, while a path the host passed is kept whole.
        opened = QFileInfo(path).fileName();
    }
    // A working folder that cannot be made says why, and the open layout
    // stays as it is.
    state.makeWorkingFolder();
    StagedLayout staged;
    try {
        // The archive is read into staged before anything is replaced, so a file that cannot be
        // read leaves the open layout and the working files untouched.
        staged = LayoutArchive::open(path, m_layout.pageWidth, m_layout.pageHeight);
    } catch (const VbError &e) {
        if (state.devMode)
            MsgBox(QStringLiteral("Error in mnuOpenLayout %1: %2")
                       .arg(e.number())
                       .arg(e.description()));
        MsgBox(QStringLiteral("An error occurred while opening layout file.\r\n\r\n"
                              "Please check that it is a valid layout file and try again."));
        return;
    }
    try {
        // This deletes the working files, so it has to run before the new ones are written. It
        // also ends in design mode on an empty page, which rebuildBoxes fills further down.
        NewLayout();
        if (staged.sqlFile)
            writePrivateFile(state.workingSqlFile(), *staged.sqlFile,
                             QStringLiteral("QuilletOCX::OpenLayout"));
        if (staged.connectionText) {
            // A password in the archived text must not reach the working file, so it is taken out
            // before the bytes are written.
            const QString connection =
                db::ConnectionString::withoutPassword(QString::fromUtf8(*staged.connectionText));
            writeOwnerOnlyFile(state.workingConnectionFile(), connection.toUtf8(),
                               QStringLiteral("QuilletOCX::OpenLayout"));
        }
        // The layout comes first, since applyPageSize takes the sides from it; the boxes are then
        // rebuilt on a page that already has its new size.
        m_layout = staged.layout;
        applyPageSize();
        m_designer->rebuildBoxes();
        // Reads the working report file, so it must follow the writing above. It also lets go of
        // the previous layout's objects.
        state.reportParameters = loadReportParameters();
        state.reportParametersSet = true;
    } catch (const VbError &e) {
        if (state.devMode)
            MsgBox(QStringLiteral("Error in mnuOpenLayout %1: %2")
                       .arg(e.number())
                       .arg(e.description()));
        MsgBox(QStringLiteral("An error occurred while opening layout file.\r\n\r\n"
                              "Please check that it is a valid layout file and try again."));
        return;
    }
    m_curOpenFile = opened;
    // The host is offered the parameter objects, and the list the variable holds after the signal
    // is the one kept; asList takes it as a string list or as a list of variants. This is outside
    // the try, so an error in a host's slot is not reported as a bad layout file.
    QVariant parameters = QVariant::fromValue(state.reportParameters);
    emit ProcessorSending(parameters);
    state.reportParameters = asList(parameters);
}

bool QuilletOCX::saveLayoutTo(const QString &path, bool withConnection)
{
    QuilletState &state = quilletState();
    try {
        // The statements come from the working file, not from m_layout. Without the user's consent
        // the connection goes in as an empty string.
        LayoutArchive::save(path, m_layout, state.workingSqlFile(),
                            withConnection ? clsData::shared().RDDataConnectionString()
                                           : QString());
    } catch (const VbError &e) {
        // Every failure is said, so a layout is never thought saved when it is not.
        MsgBox(QStringLiteral("Error in mnuSaveLayout %1: %2").arg(e.number()).arg(e.description()),
               vbExclamation);
        // Tells SaveLayout not to announce a success after the error was shown.
        return false;
    }
    return true;
}

void QuilletOCX::SaveLayout()
{
    const QuilletState &state = quilletState();
    FileDialogRequest request;
    if (QFileInfo(state.reportsFolder()).isDir())
        request.initialDir = state.reportsFolder();
    request.filter = QStringLiteral("Report Designer Files (*.kvz);;All Files (*)");
    request.overwritePrompt = true;
    const QString path = messages().saveFileName(request);
    if (path.isEmpty())
        return;
    bool withConnection = false;
    // The question is put only when there is a connection to save; otherwise the layout is written
    // without one.
    if (!clsData::shared().RDDataConnectionString().isEmpty()) {
        withConnection =
            MsgBox(
                QStringLiteral("Would you like to save the data connection details in this file ?"),
                vbYesNo)
            == vbYes;
    }
    if (saveLayoutTo(path, withConnection))
        MsgBox(QStringLiteral("Successfully saved the layout file"));
}

// --- Designer windows ----------------------------------------------------

void QuilletOCX::CreateBox()
{
    m_designer->CreateBox();
}

void QuilletOCX::ShowWizard()
{
    // The answers are copied out so that the wizard is destroyed at the end of the inner block,
    // before the SQL editor can open. If both are set, the report designer wins.
    bool designer = false;
    bool sqlEditor = false;
    {
        frmWizard wizard(this);
        runDesignerModal(&wizard);
        designer = wizard.ReportDesignerChosen;
        sqlEditor = wizard.SQLEditorChosen;
    }
    if (designer) {
        loadStatementNames();
        LoadGrid();
        emit ShowMe();
    } else if (sqlEditor) {
        ShowSQLEditor();
    }
}

void QuilletOCX::ShowSQLEditor()
{
    // The same window, kept loaded between showings, until it is unloaded.
    trapErrors(QStringLiteral("ShowSQLEditor"), [] { execModal(&frmSqlEditor::load()); });
    // The statements may have been edited in the window, so the names are read again and the grid
    // is drawn anew.
    Reload(true);
}

void QuilletOCX::ShowOptions()
{
    frmOptions options;
    options.OptionsTarget = this;
    runDesignerModal(&options);
}

void QuilletOCX::InsertExternalData()
{
    // Tests stand in for the window through the page's hook.
    if (!designerHooks().showExternalData)
        showExternalDataWindow();
    // Runs with or without the window: a hook only replaces the showing, and the insertion still
    // takes place.
    m_designer->InsertExternalData(m_dbPath);
}

void QuilletOCX::showExternalDataWindow()
{
    QuilletState &state = quilletState();
    frmExtData window(ExtDataOptions::reportGenerator(clsData::shared().RDDataConnectionString(),
                                                      state.dataCnnString, m_dbPath,
                                                      state.workingConnectionFile(), state.devMode),
                      this);
    // The connection text is taken over only when the window ended with Saved; any other end keeps
    // the earlier one for the next showing.
    if (window.run() == frmExtData::Saved)
        state.dataCnnString = window.DataCnnString();
}

void QuilletOCX::InsertDataField()
{
    m_designer->InsertDataField();
}

void QuilletOCX::InsertFormula()
{
    QString formula;
    {
        frmFormulaEditor editor(this);
        runDesignerModal(&editor);
        formula = editor.FormulaText();
    }
    if (formula.isEmpty())
        return;
    // The formula goes in twice, bare and behind its mark: A+B is passed as A+B and as
    // FORMULA:A+B.
    m_designer->insertTextBox(formula, QStringLiteral("FORMULA:") + formula);
}

void QuilletOCX::InsertPicture()
{
    m_designer->InsertPicture();
}

void QuilletOCX::InsertLabel()
{
    m_designer->InsertLabel();
}

QVariantList QuilletOCX::loadReportParameters()
{
    // The objects handed out for the previous layout go with it.
    for (const QVariant &old : std::as_const(quilletState().reportParameters)) {
        // Only this control's own objects are let go, since the shared list may hold those of
        // another one. deleteLater puts the deletion off until the event loop runs, so code
        // further up the call stack can still finish with them.
        QObject *object = old.value<QObject *>();
        if (object && object->parent() == this)
            object->deleteLater();
    }
    return reportParametersOfWorkingFile(this);
}

void QuilletOCX::showFailure(const QString &place, const QString &text)
{
    MsgBox(QStringLiteral("Error in %1: %2").arg(place, text), vbCritical);
}

} // namespace qelm::quillet
