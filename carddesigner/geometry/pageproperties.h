#pragma once

#include <QHash>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qelm::cardola {

class PictureBox;
class UpDown;

// The sheet geometry editor (ProgID Qelm_Cardola.PageProperties): fields in
// millimetres for the label size and spacing, the labels across and down,
// the margins and the paper, with a live diagram of the sheet's corner.
// It reads the library's page layout when made and writes it on Save, after
// checking that every length is given and warning when the labels need more
// than the paper.
class PageProperties : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit PageProperties(QWidget *parent = nullptr);

    // Redraws the diagram from the fields.
    Q_INVOKABLE void ReloadPreview();
    // The Save button: checks, warns, writes the page layout and raises
    // RequestUnload; false when it stopped short.
    bool Save();
    // Picks a paper entry as the user does: its size goes into the fields.
    void choosePaper(int index);

    QLineEdit *field(const QString &name) const;
    UpDown *spinner(const QString &name) const;
    QComboBox *cmbPaperSize() const { return m_paper; }
    PictureBox *picLayout() const { return m_diagram; }
    QPushButton *cmdSave() const { return m_save; }

signals:
    void RequestUnload();

private:
    void build();
    void readLayout();
    void fillPaperSizes();
    void spin(const QString &fieldName, qint32 by, qint32 minimum, qint32 maximum);
    // The field's number as its box reads it; nothing while it holds none.
    std::optional<double> numberIn(const QString &fieldName) const;

    QHash<QString, QLineEdit *> m_fields;
    QHash<QString, UpDown *> m_spinners;
    QComboBox *m_paper = nullptr;
    PictureBox *m_diagram = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_preview = nullptr;
};

} // namespace qelm::cardola
