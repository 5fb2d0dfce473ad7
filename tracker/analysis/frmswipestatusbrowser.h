#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace qelm {

class RtvBanner;

// The list of swipe status types (the kinds of pause a day's analysis
// recognises) with Add, Edit and Remove. Remove hides the type's rows; they
// stay in the table with their codes.
class frmSwipeStatusBrowser : public QDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit frmSwipeStatusBrowser(QWidget *parent = nullptr);

    // 1 lists only internal types, 2 only the others, any other value all.
    int BrowserState = 0;

    // Fills the list again from the database; the buttons keep their state.
    void fillList();

    RtvBanner *banner = nullptr;
    QListWidget *lstStatus = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdModify = nullptr;
    QPushButton *cmdRemove = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addClick();
    void modifyClick();
    void removeClick();
    QString selectedName() const;

    bool m_filled = false;
};

} // namespace qelm
