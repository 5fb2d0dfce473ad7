#pragma once

#include <QDialog>

class QRadioButton;
class QPushButton;

namespace qelm::quillet {

// The kind dialog Add and Modify share: four options, Date to Lookup, and
// OK, which hides it.
class frmAddReportParameter : public QDialog
{
    Q_OBJECT

public:
    explicit frmAddReportParameter(QWidget *parent = nullptr);

    // The index of the first option that is on; 0 (Date) with none on.
    int AddParameterType() const;
    void setAddParameterType(int type);

    QRadioButton *optParameterType[4];
    QPushButton *cmdOK;
};

} // namespace qelm::quillet
