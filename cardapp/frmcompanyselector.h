#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace qelm::cardapp {

// Asks which company to work with, listing the staff database's companies
// (deleted ones too) by name with the first chosen. It only closes with a
// choice.
class frmCompanySelector : public QDialog
{
    Q_OBJECT

public:
    explicit frmCompanySelector(QWidget *parent = nullptr);

    QString CompanyID;

    void Activate();
    void cmdOpen_Click();

    QComboBox *cmbCompany = nullptr;
    QPushButton *cmdOpen = nullptr;

    // Shows the selector over the application's connection and answers the choice.
    static QString ask(QWidget *parent);

    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_ids;
    bool m_filled = false;
};

} // namespace qelm::cardapp
