#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTextEdit;
class QWidget;

namespace qelm::quillet {

class LookupData;
class LookupSetupState;

// "Lookup Parameter Setup": the basic page picks a table and two of its
// columns, the advanced page takes free SQL and two column names. OK
// checks the query and hides the window; a failure keeps it open.
class frmLookupSetup : public QDialog
{
    Q_OBJECT

public:
    explicit frmLookupSetup(LookupData &data, QWidget *parent = nullptr);
    ~frmLookupSetup() override;

    qint16 Mode() const;
    void setMode(qint16 mode);
    QString SQL() const;
    void setSQL(const QString &sql);
    QString DisplayField() const;
    void setDisplayField(const QString &field);
    QString ReturnField() const;
    void setReturnField(const QString &field);

    // True when the query was accepted and the window hidden.
    bool cmdOK_Click();
    void cmbTable_Click(int index);

    QTabBar *tabSetup;
    QWidget *fraBasic;
    QWidget *fraAdvanced;
    QComboBox *cmbTable;
    QComboBox *cmbDisplayField;
    QComboBox *cmbReturnField;
    QTextEdit *rtfSQL;
    QLineEdit *txtDisplayField;
    QLineEdit *txtReturnField;
    QPushButton *cmdOK;

private:
    // The widgets into the state and back.
    void take();
    void show_();
    void showPage();

    std::unique_ptr<LookupSetupState> m_state;
    bool m_filling = false;
};

} // namespace qelm::quillet
