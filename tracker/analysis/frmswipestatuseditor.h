#pragma once

#include "swipestatusstore.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qelm {

class TypedNumber;

class RtvBanner;
class txt;

// Edits one swipe status type: name, description, colour, nominal length
// and tolerance in minutes (the table keeps length plus tolerance as the
// limit) and whether the pause counts as hours worked. The boxes are filled
// once, when the window is first shown, so a colour just picked stays. Save
// stores nothing unless length and tolerance are whole numbers.
class frmSwipeStatusEditor : public QDialog
{
    Q_OBJECT

public:
    enum Mode { NewStatus = 1, EditStatus = 2 };

    Q_INVOKABLE explicit frmSwipeStatusEditor(QWidget *parent = nullptr);

    // Set before the window is shown.
    int EditorMode = NewStatus;
    QString tStatusName;

    RtvBanner *banner = nullptr;
    QLineEdit *txtStatusName = nullptr;
    QPlainTextEdit *txtStatusDescription = nullptr;
    txt *txtStatusColor = nullptr;
    QLineEdit *txtStatusLength = nullptr;
    QLineEdit *txtStatusLimit = nullptr;
    QCheckBox *chkWorkHours = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

    static constexpr int DescriptionLength = 255;
    // What the minute boxes take: whole minutes, at most a day's.
    static constexpr int MostMinutes = 24 * 60;
    static TypedNumber lengthGate();
    static TypedNumber toleranceGate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void save();

    bool m_filled = false;
    std::optional<SwipeStatusStore::Status> m_row;
};

} // namespace qelm
