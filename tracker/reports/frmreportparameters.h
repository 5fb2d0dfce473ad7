#pragma once

#include <QDialog>
#include <QVariant>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qelm {

// Asks one value of a report layout's parameter: a date, a number, a text
// or an entry of a lookup list.
class frmReportParameters : public QDialog
{
    Q_OBJECT

public:
    explicit frmReportParameters(QWidget *parent = nullptr);
    ~frmReportParameters() override;

    qint16 ReportParameterType() const { return m_type; }
    void setReportParameterType(qint16 type);
    void setInitialDate(const QDate &date);
    void setInitialNumber(qint32 number);
    void setInitialString(const QString &text);
    void setMessageTitle(const QString &title);
    void LoadLookupValues(const QStringList &display, const QVariantList &returnValues);

    QVariant ReturnData() const { return m_value; }
    // True after OK; false while shown and after Cancel.
    bool Proceed = false;

    // OK: the value by kind; false when the entry is refused.
    bool cmdOKClick();
    void cmdCancelClick();

    QLabel *lblTitle = nullptr;
    QDateEdit *dtpDate = nullptr;
    QComboBox *cmbLookup = nullptr;
    QLineEdit *txtNumber = nullptr;
    QLineEdit *txtString = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint16 m_type = 0;
    QVariant m_value;
    QVariantList m_lookupReturnValues;
};

} // namespace qelm
