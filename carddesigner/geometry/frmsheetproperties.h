#pragma once

#include <QDialog>

namespace qelm::cardola {

class PageProperties;

// The "Page Properties" dialog that holds the sheet geometry editor.
// Cancelled stays True unless the editor saved the page layout; the owner
// reads it after the modal show and then deletes the dialog.
class frmSheetProperties : public QDialog
{
    Q_OBJECT

public:
    explicit frmSheetProperties(QWidget *parent = nullptr);

    bool Cancelled = true;
    PageProperties *pageProperties() const { return m_editor; }

protected:
    void changeEvent(QEvent *event) override;

private:
    PageProperties *m_editor = nullptr;
};

} // namespace qelm::cardola
