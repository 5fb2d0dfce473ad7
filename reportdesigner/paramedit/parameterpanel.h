#pragma once

#include "parameterediting.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace qelm::quillet {

class ParameterModel;

// The kind dialog shown modally with a kind selected; none when closed by
// its close box.
std::optional<ParamKind> chooseParameterKind(ParamKind initial, QWidget *parent);
// The lookup set-up window over the report's shared connection, fresh or
// filled from a detail row (SQL, Mode, ReturnField, DisplayField in that
// order); none when closed without OK.
std::optional<LookupSetup> editLookupSetup(const std::optional<LookupSetup> &initial,
                                           QWidget *parent);

// The SQL editor's "Parameters" block: the parameter list lvwParameters
// and the Add, Modify and Remove buttons over the editor's parameter model.
// The list shows each label and carries its key.
class ParameterPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ParameterPanel(ParameterModel &model, QWidget *parent = nullptr);
    ~ParameterPanel() override;

    ParameterEditing &editing() { return *m_editing; }
    // Fills the list from the model, keeping the selected key.
    void refresh();
    // The selected entry's key; empty with none selected.
    QString selectedKey() const;

    void cmdAddParameter_Click();
    void cmdModifyParameter_Click();
    void cmdRemoveParameter_Click();

    QLabel *Label2;
    QListWidget *lvwParameters;
    QPushButton *cmdAddParameter;
    QPushButton *cmdModifyParameter;
    QPushButton *cmdRemoveParameter;

signals:
    // The parameters changed (the editor marks its file changed).
    void parametersChanged();

private:
    void select(const QString &key);

    ParameterModel &m_model;
    std::unique_ptr<ParameterEditing> m_editing;
};

} // namespace qelm::quillet
