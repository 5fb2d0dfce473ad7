/*
 * Builds the dialog in which a formula is put together by dragging entries into a text box. A
 * click on a statement runs LoadJustDBFields, which fills the field list and a set of hidden
 * lists; function entries are loaded once at construction. A drag goes through eventFilter twice:
 * the mouse move calls beginDrag, which stores the entry in txtDragBox, and the drop calls
 * txtFormula_DragDrop, which reads it back from there. That hidden box is therefore state shared
 * by the two halves of a drag.
 */
#include "frmformulaeditor.h"

#include "formulaediting.h"

#include "paramedit/lookupdata.h"
#include "render/quilletstate.h"
#include "query/reportfile.h"

#include "platform/core/clock.h"
#include "platform/errortrap.h"
#include "platform/twips.h"
#include "platform/numberbox.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace qelm::quillet {

namespace {

const QString DragFormat = QStringLiteral("application/x-qelm-formula-entry");

QListWidget *hiddenList(QWidget *parent, const QString &name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->hide();
    return list;
}

} // namespace

frmFormulaEditor::frmFormulaEditor(QWidget *parent, LookupData *data)
    : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("frmFormulaEditor"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(twipsToScreenSize(8655, 4980));

    auto list = [this](const QString &name) {
        auto *l = new QListWidget;
        l->setObjectName(name);
        // Item views and text edits receive mouse and drop events on their viewport, so a filter
        // on the widget itself would miss them.
        l->viewport()->installEventFilter(this);
        return l;
    };
    lstDBTables = list(QStringLiteral("lstDBTables"));
    lstDBFields = list(QStringLiteral("lstDBFields"));
    lstFunctions = list(QStringLiteral("lstFunctions"));
    txtFormula = new QPlainTextEdit;
    txtFormula->setObjectName(QStringLiteral("txtFormula"));
    txtFormula->viewport()->installEventFilter(this);
    // Parented here because, unlike the visible lists, it never enters the layout that would adopt
    // it; the hidden lists below are parented for the same reason.
    txtDragBox = new QLineEdit(this);
    txtDragBox->setObjectName(QStringLiteral("txtDragBox"));
    txtDragBox->resize(twipsToScreenSize(1050, 285));
    txtDragBox->hide();
    declareTextBox(txtFormula);
    declareTextBox(txtDragBox);
    lstIndex = hiddenList(this, QStringLiteral("lstIndex"));
    lstMode = hiddenList(this, QStringLiteral("lstMode"));
    lstSQL = hiddenList(this, QStringLiteral("lstSQL"));
    lstDisplayField = hiddenList(this, QStringLiteral("lstDisplayField"));
    lstReturnField = hiddenList(this, QStringLiteral("lstReturnField"));
    lvwParameters = hiddenList(this, QStringLiteral("lvwParameters"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Database Tables")), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Database Fields")), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Functions")), 0, 2);
    layout->addWidget(lstDBTables, 1, 0);
    layout->addWidget(lstDBFields, 1, 1);
    layout->addWidget(lstFunctions, 1, 2);
    layout->addWidget(txtFormula, 2, 0, 1, 3);

    connect(lstDBTables, &QListWidget::itemClicked, this,
            trapped(QStringLiteral("frmFormulaEditor::lstDBTables_Click"),
                    [this] { lstDBTables_Click(); }));

    // Runs last because it fills lists created above.
    trapErrors(QStringLiteral("frmFormulaEditor::Form_Load"), [this] {
        lstDBTables->addItems(ReportFile::statementNames(quilletState().workingSqlFile()));
        LoadFunctionList();
    });
}

// Defined here, where LookupData is a complete type: the header only forward-declares it, and the
// unique_ptr member needs the full type to delete it.
frmFormulaEditor::~frmFormulaEditor() = default;

// Creates the shared connection on first need and keeps it in m_ownData. An object passed to the
// constructor is not owned and must outlive its use here.
LookupData &frmFormulaEditor::data()
{
    if (!m_data) {
        m_ownData = makeSharedLookupData();
        m_data = m_ownData.get();
    }
    return *m_data;
}

QString frmFormulaEditor::FormulaText() const
{
    return txtFormula->toPlainText();
}

void frmFormulaEditor::LoadFunctionList()
{
    lstFunctions->clear();
    lstFunctions->addItems(FormulaEditing::functionEntries());
}

void frmFormulaEditor::LoadJustDBFields(const QString &name, QListWidget *list)
{
    // Cleared before the load, so a statement that is not listed leaves these empty while the
    // visible list keeps its earlier entries.
    for (QListWidget *hidden :
         {lstIndex, lstMode, lstSQL, lstDisplayField, lstReturnField, lvwParameters})
        hidden->clear();
    const FormulaEditing::Fields fields = FormulaEditing::LoadJustDBFields(
        quilletState().workingSqlFile(), name, data(), Clock::today());
    if (!fields.listed)
        return;
    const ParameterModel &params = fields.report.parameters;
    for (const ParameterEntry &entry : params.entries()) {
        // Naming the list as parent both inserts the item and hands over its ownership.
        auto *item = new QListWidgetItem(entry.label, lvwParameters);
        item->setData(Qt::UserRole, entry.key);
    }
    // The five lists grow in step, so one row number addresses the same lookup row in each of
    // them.
    for (const LookupDetailRow &row : params.lookupRows()) {
        lstIndex->addItem(row.lstIndex);
        lstMode->addItem(row.lstMode);
        lstSQL->addItem(row.lstSQL);
        lstDisplayField->addItem(row.lstDisplayField);
        lstReturnField->addItem(row.lstReturnField);
    }
    list->clear();
    list->addItems(fields.names);
}

void frmFormulaEditor::lstDBTables_Click()
{
    if (const QListWidgetItem *item = lstDBTables->currentItem())
        LoadJustDBFields(item->text(), lstDBFields);
}

// y is relative to the list's viewport. With the list at 40, y at 60 and a box 19 high, the box is
// placed at 40 + 60 - 9 = 91, centred on the mouse.
void frmFormulaEditor::beginDrag(QListWidget *list, int y)
{
    const QListWidgetItem *item = list->currentItem();
    txtDragBox->setText(item ? item->text() : QString());
    // Measures the text just set, so it has to follow setText.
    txtDragBox->resize(fontMetrics().horizontalAdvance(txtDragBox->text()) + twipsToScreenX(100),
                       txtDragBox->height());
    txtDragBox->move(list->x(), list->y() + y - txtDragBox->height() / 2);
}

void frmFormulaEditor::txtFormula_DragDrop(double x)
{
    const QString text = txtFormula->toPlainText();
    const QListWidgetItem *table = lstDBTables->currentItem();
    // An item can stay current after losing its selection; it then counts as no statement.
    const QString statement = table && table->isSelected() ? table->text() : QString();
    const QFontMetricsF metrics(txtFormula->font());
    // The measuring function lets insertionPoint relate x to text widths in the formula's own
    // font.
    const int n = FormulaEditing::insertionPoint(
        text, x, [&metrics](const QString &part) { return metrics.horizontalAdvance(part); });
    // Replaces the whole text, which also resets the editor's undo history and cursor.
    txtFormula->setPlainText(FormulaEditing::dropInto(text, n, statement, txtDragBox->text()));
}

bool frmFormulaEditor::eventFilter(QObject *watched, QEvent *event)
{
    const bool fromList = watched == lstDBFields->viewport() || watched == lstFunctions->viewport();
    if (fromList && event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Moves without a pressed button are no drag and go on to the list.
        if (mouse->buttons() == Qt::NoButton)
            return false;
        QListWidget *list = watched == lstDBFields->viewport() ? lstDBFields : lstFunctions;
        if (!list->currentItem())
            return false;
        trapErrors(QStringLiteral("frmFormulaEditor::List_MouseDown"), [&] {
            beginDrag(list, int(mouse->position().y()));
            auto *drag = new QDrag(list);
            auto *mime = new QMimeData;
            mime->setData(DragFormat, txtDragBox->text().toUtf8());
            mime->setText(txtDragBox->text());
            drag->setMimeData(mime);
            // Blocks until the drag ends, so a drop on txtFormula is handled inside this call,
            // while txtDragBox still holds the entry.
            drag->exec(Qt::CopyAction);
        });
        // Consumed, so the list does not also treat the move as a selection change.
        return true;
    }
    if (watched == txtFormula->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves
            // both. Other formats fall through to the default handling.
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasFormat(DragFormat)) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasFormat(DragFormat)) {
                trapErrors(QStringLiteral("frmFormulaEditor::txtFormula_DragDrop"),
                           [&] { txtFormula_DragDrop(drop->position().x()); });
                drop->acceptProposedAction();
                // Stops the event here; otherwise the text edit would handle the drop too and
                // could insert the plain text itself.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qelm::quillet
