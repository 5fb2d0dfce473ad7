#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QPushButton;

namespace qelm::cardola {

class ControlArray;
class PrintLayout;

// The position chooser ("Label Print Selector"): one grid of positions per
// sheet, a list to switch between the sheets, Print and Cancel. The chosen
// positions come back numbered across the sheets; with a staff count given,
// Print insists on as many positions as staff were selected.
class frmSheetPrintProperties : public QDialog
{
    Q_OBJECT

public:
    // Builds one grid per sheet of the library's PageCount.
    explicit frmSheetPrintProperties(QWidget *parent = nullptr);
    ~frmSheetPrintProperties() override;

    // Positions chosen, numbered across the sheets.
    QList<qint32> SelectionCollection;
    // True when the user chose Print.
    bool PrintLabels = false;
    // The number of staff the positions must match; 0 checks nothing.
    qint16 DataRecordCount = 0;

    void SetupForm(qint32 pItemsWide, qint32 pItemsHigh, qint16 DataCount = 0);

    ControlArray &Grids() const { return *m_grids; }
    PrintLayout *grid(int index) const;
    QComboBox *cmbPage() const { return m_pages; }
    QPushButton *cmdPrint() const { return m_print; }
    QPushButton *cmdCancel() const { return m_cancel; }

    // The button handlers.
    void printClicked();
    void cancelClicked();

private:
    void arrange();
    void showPage(int index);

    ControlArray *m_grids = nullptr;
    QComboBox *m_pages = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace qelm::cardola
