/*
 * Shows the report's parameters in a list with Add, Modify and Remove buttons, and opens the two
 * dialogs those need. A click goes to ParameterEditing, which calls back through its hooks into
 * chooseParameterKind() and editLookupSetup(), and then changes the model. The list is only a copy
 * of the model's entries, each item carrying its key as user data, so it is rebuilt after every
 * successful change. parametersChanged() is sent after that rebuild, and not at all when the user
 * gave up.
 */
#include "parameterpanel.h"

#include "frmaddreportparameter.h"
#include "frmlookupsetup.h"
#include "lookupdata.h"

#include "options/designermodal.h"
#include "render/quilletstate.h"

#include "platform/errortrap.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace qelm::quillet {

std::optional<ParamKind> chooseParameterKind(ParamKind initial, QWidget *parent)
{
    frmAddReportParameter dialog(parent);
    dialog.setAddParameterType(static_cast<int>(initial));
    // Starts from Rejected so that only OK, which calls accept(), counts as a choice.
    dialog.setResult(QDialog::Rejected);
    runDesignerModal(&dialog);
    if (dialog.result() != QDialog::Accepted)
        return std::nullopt;
    return static_cast<ParamKind>(dialog.AddParameterType());
}

std::optional<LookupSetup> editLookupSetup(const std::optional<LookupSetup> &initial,
                                           QWidget *parent)
{
    // Declared before the window because the window's state keeps a reference to it; locals are
    // destroyed in reverse order, so the window goes first.
    const std::unique_ptr<LookupData> data = makeSharedLookupData();
    frmLookupSetup window(*data, parent);
    if (initial) {
        // Mode after SQL: it chooses the table the SQL names, whose columns
        // the two fields are then chosen from.
        window.setSQL(initial->sql);
        window.setMode(initial->mode);
        // The fields come last because choosing a table puts both back to its first column. For
        // "SELECT * FROM [Orders]" in mode 1, Orders is chosen first and the saved columns are
        // then picked from its list.
        window.setReturnField(initial->returnField);
        window.setDisplayField(initial->displayField);
    }
    window.setResult(QDialog::Rejected);
    runDesignerModal(&window);
    if (window.result() != QDialog::Accepted)
        return std::nullopt;
    // The window is only hidden at this point, so its boxes can still be read. In basic mode OK
    // has copied the table's statement and the two columns into the advanced boxes, which makes
    // these getters right for either page.
    return LookupSetup{window.Mode(), window.DisplayField(), window.ReturnField(), window.SQL()};
}

ParameterPanel::ParameterPanel(ParameterModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("fraParameters"));
    Label2 = new QLabel(QStringLiteral("Parameters"));
    Label2->setObjectName(QStringLiteral("Label2"));
    lvwParameters = new QListWidget;
    lvwParameters->setObjectName(QStringLiteral("lvwParameters"));
    auto button = [](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        return b;
    };
    cmdAddParameter = button(QStringLiteral("Add"), QStringLiteral("cmdAddParameter"));
    cmdModifyParameter = button(QStringLiteral("Modify"), QStringLiteral("cmdModifyParameter"));
    cmdRemoveParameter = button(QStringLiteral("Remove"), QStringLiteral("cmdRemoveParameter"));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label2, 0, 0);
    // The list spans rows 1 to 4 beside buttons in rows 1 to 3; the stretch on row 4 takes the
    // spare height and keeps the buttons together at the top.
    layout->addWidget(lvwParameters, 1, 0, 4, 1);
    layout->addWidget(cmdAddParameter, 1, 1);
    layout->addWidget(cmdModifyParameter, 2, 1);
    layout->addWidget(cmdRemoveParameter, 3, 1);
    layout->setRowStretch(4, 1);

    // The hooks capture this panel as the dialogs' parent. The panel owns m_editing, so they do
    // not outlive it.
    m_editing = std::make_unique<ParameterEditing>(
        m_model, [this](ParamKind initial) { return chooseParameterKind(initial, this); },
        [this](const std::optional<LookupSetup> &initial) {
            return editLookupSetup(initial, this);
        });

    connect(cmdAddParameter, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmSqlEditor::cmdAddParameter_Click"),
                    [this] { cmdAddParameter_Click(); }));
    connect(cmdModifyParameter, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmSqlEditor::cmdModifyParameter_Click"),
                    [this] { cmdModifyParameter_Click(); }));
    connect(cmdRemoveParameter, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmSqlEditor::cmdRemoveParameter_Click"),
                    [this] { cmdRemoveParameter_Click(); }));
    refresh();
}

ParameterPanel::~ParameterPanel() = default;

void ParameterPanel::refresh()
{
    // clear() drops the selection, so the key is noted first and looked up again afterwards. A row
    // number would not do, as rows can shift when an entry is removed.
    const QString key = selectedKey();
    lvwParameters->clear();
    for (const ParameterEntry &entry : m_model.entries()) {
        auto *item = new QListWidgetItem(entry.label, lvwParameters);
        item->setData(Qt::UserRole, entry.key);
    }
    select(key);
}

// A key that is not in the list leaves the selection alone, as happens in refresh() when nothing
// was selected.
void ParameterPanel::select(const QString &key)
{
    for (int i = 0; i < lvwParameters->count(); ++i) {
        if (lvwParameters->item(i)->data(Qt::UserRole).toString() == key) {
            lvwParameters->setCurrentRow(i);
            return;
        }
    }
}

QString ParameterPanel::selectedKey() const
{
    const QListWidgetItem *item = lvwParameters->currentItem();
    // The current item need not be a selected one, for instance when only the keyboard focus is on
    // it, so both are tested before its key is used.
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

void ParameterPanel::cmdAddParameter_Click()
{
    // Read again at each click, so that a change of the developer mode counts while the panel is
    // open.
    m_editing->setDevMode(quilletState().devMode);
    const QString key = m_editing->Add();
    if (key.isEmpty())
        return;
    refresh();
    // refresh() restores the earlier selection, so the new entry has to be selected after it.
    select(key);
    emit parametersChanged();
}

void ParameterPanel::cmdModifyParameter_Click()
{
    const QString key = selectedKey();
    // Without a selection Modify does nothing and opens no dialog.
    if (key.isEmpty())
        return;
    m_editing->setDevMode(quilletState().devMode);
    if (m_editing->Modify(key)) {
        refresh();
        emit parametersChanged();
    }
}

void ParameterPanel::cmdRemoveParameter_Click()
{
    // With nothing selected a Yes removes nothing, as ever; the question is
    // still asked.
    if (m_editing->Remove(selectedKey())) {
        // The removed key is no longer found, so no row is selected afterwards and a second click
        // on Remove does not fall on a neighbouring entry.
        refresh();
        emit parametersChanged();
    }
}

} // namespace qelm::quillet
