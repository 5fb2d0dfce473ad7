#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qelm {

// What the printed roster includes (statistics, legend, a watermark) and
// whether a preview follows, kept in the printing settings.
class frmPrintOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrintOptions(QWidget *parent = nullptr);
    ~frmPrintOptions() override;

    void LoadOptions();
    void SaveOptions();

    QCheckBox *chkStats = nullptr;
    QCheckBox *chkLegend = nullptr;
    QCheckBox *chkWatermark = nullptr;
    QLineEdit *txtWatermark = nullptr;
    QCheckBox *chkPreview = nullptr;
    QPushButton *cmdPrint = nullptr;
};

} // namespace qelm
