#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace qelm::quillet {

class LookupData;

// The formula editor: statements of the working report file, the chosen
// statement's fields and the function entries, dragged into the formula.
// Closing the window ends the editing; the formula then in txtFormula is
// the result.
class frmFormulaEditor : public QDialog
{
    Q_OBJECT

public:
    // data: where the statements run (the shared connection when null).
    explicit frmFormulaEditor(QWidget *parent = nullptr, LookupData *data = nullptr);
    ~frmFormulaEditor() override;

    QString FormulaText() const;

    void LoadFunctionList();
    void LoadJustDBFields(const QString &name, QListWidget *list);
    void lstDBTables_Click();
    // A drag from a list begins: the drag label takes the entry.
    void beginDrag(QListWidget *list, int y);
    // The drag label dropped on the formula at x (pixels from its left).
    void txtFormula_DragDrop(double x);

    QListWidget *lstDBTables;
    QListWidget *lstDBFields;
    QListWidget *lstFunctions;
    QPlainTextEdit *txtFormula;
    QLineEdit *txtDragBox;
    QListWidget *lstIndex;
    QListWidget *lstMode;
    QListWidget *lstSQL;
    QListWidget *lstDisplayField;
    QListWidget *lstReturnField;
    QListWidget *lvwParameters;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LookupData &data();

    LookupData *m_data = nullptr;
    std::unique_ptr<LookupData> m_ownData;
};

} // namespace qelm::quillet
