#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace qelm {

class frmLinks;

// One company's details and the path of the nursery product's database its
// departments are linked to. Left only by Save or Cancel.
class frmCompany : public QDialog
{
    Q_OBJECT

public:
    explicit frmCompany(QWidget *parent = nullptr);

    QString CompanyID;

    QLineEdit *txtName = nullptr;
    QLineEdit *txtAddress1 = nullptr;
    QLineEdit *txtAddress2 = nullptr;
    QLineEdit *txtAddress3 = nullptr;
    QLineEdit *txtAddress4 = nullptr;
    QLineEdit *txtPostcode = nullptr;
    QLineEdit *txtTelephone = nullptr;
    QLineEdit *txtFax = nullptr;
    QLineEdit *txtTndwin32 = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdLinks = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Fills the boxes from the stored row; false when the company is gone.
    bool Activate();
    int exec() override;

    // The file chosen in the browse dialog, as the path box takes it.
    static QString withMdbExtension(const QString &chosen);
    // The folder the browse dialog starts in when the box is empty.
    static QString startFolder();
    static QString nameBlankText();

    // Tests drive the links window here instead of showing it.
    std::function<void(frmLinks &)> showLinks;

private:
    void updateLinksButton();
    void browse();
    void openLinks();
    void save();

    QString m_rememberedPath;
};

} // namespace qelm
