#pragma once

#include "barcodesettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qelm {

class txt;

// The modal dialog in which a user edits a barcode's four settings. Its
// owner sets the public values, calls load() and shows it; a successful OK
// stores the entries back in the values and hides it. There is no Cancel.
class frmProperties : public QDialog
{
    Q_OBJECT

public:
    explicit frmProperties(QWidget *parent = nullptr);

    bool IncludeText = false;
    QString BarcodeString;
    qint16 BarcodeHeight = 0;
    QString BarcodeType;
    // Shown under the OK button when not empty, the dialog growing to hold
    // it.
    QString Note;

    void setSettings(const BarcodeSettings &settings);
    BarcodeSettings settings() const;

    // Shows the values in the controls.
    void load();
    // OK: checks the entries; refused entries show a critical message and
    // leave the dialog open as it is.
    bool applyEntries();

    QComboBox *cmbBarcodeType() const { return m_type; }
    txt *txtText() const { return m_text; }
    txt *txtHeight() const { return m_height; }
    QCheckBox *chkIncludeText() const { return m_includeText; }
    QPushButton *cmdOK() const { return m_ok; }
    QLabel *picNoText() const { return m_picNoText; }
    QLabel *picWithTezt() const { return m_picWithText; }
    QLabel *lblNote() const { return m_note; }

public slots:
    // Escape and the window manager cannot dismiss it: only OK closes it.
    void reject() override {}

private:
    void showSample(bool withText);

    QGroupBox *m_frame = nullptr;
    QComboBox *m_type = nullptr;
    txt *m_text = nullptr;
    txt *m_height = nullptr;
    QCheckBox *m_includeText = nullptr;
    QPushButton *m_ok = nullptr;
    QLabel *m_picNoText = nullptr;
    QLabel *m_picWithText = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace qelm
