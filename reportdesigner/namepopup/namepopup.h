#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QEvent;
class QFrame;
class QListWidget;
class QPushButton;
class QTextEdit;
class QWidget;

namespace qelm::quillet {

// The name pop-up of an SQL editor: typing a table name and "." in the editor
// opens a list of that table's fields (read from the reference file) beside
// the caret; typing narrows it, Enter, a double click, the space bar or "="
// takes a name, Backspace steps back, Escape closes it.
//
// The pop-up's widgets are made on the host (the window or control that
// holds the editor) and carry the names the editors use: picIntellisense,
// picIListCont, lstIntellisense, picIntellisenseShadow. Positions are in
// twips of the host, 15 to the pixel, as the editors place it.
//
//     auto *popup = new NamePopup(rtfSQL, this);
//     popup->setReferenceFilePath(path);
//     popup->setPlacer(NamePopup::windowPlacer(rtfSQL, this));
//     popup->setNameTaken([this] { CheckSyntax(); });
class NamePopup : public QObject
{
    Q_OBJECT

public:
    // Where the box goes, in twips on the host, from the caret's position in
    // pixels within the editor, the font size in points at the caret and the
    // box's size in twips.
    using Placer =
        std::function<QPoint(const QPoint &caretPixels, double fontPoints, const QSize &box)>;

    static constexpr int kBoxWidth = 2640; // twips, never resized
    static constexpr int kBoxHeight = 1605;

    NamePopup(QTextEdit *editor, QWidget *host, QObject *parent = nullptr);
    ~NamePopup() override;

    QTextEdit *editor() const { return m_editor; }
    QFrame *box() const { return m_box; }
    QFrame *listFrame() const { return m_listFrame; }
    QListWidget *list() const { return m_list; }
    QFrame *shadow() const { return m_shadow; }

    // The reference file the pop-up reads; empty opens nothing.
    void setReferenceFilePath(const QString &path) { m_referenceFilePath = path; }
    QString referenceFilePath() const { return m_referenceFilePath; }
    // The look of ShowNamePopup: "" flat with a shadow, "MIX" raised with a
    // shadow, any other text raised without one. "MIX" unless set.
    void setStyle(const QString &style) { m_style = style; }
    QString style() const { return m_style; }
    // Unless set, the box opens just right of and below the caret.
    void setPlacer(Placer placer) { m_placer = std::move(placer); }
    // Run after a name was taken with Enter or a double click (the editors
    // colour their statement then).
    void setNameTaken(std::function<void()> nameTaken) { m_nameTaken = std::move(nameTaken); }
    // Escape pressed in the editor closes the pop-up as well (true unless
    // set).
    void setEscapeInEditor(bool on) { m_escapeInEditor = on; }

    // The header line ("Staff.") whose fields the list shows; empty while no
    // list has been filled.
    QString currentPrefix() const { return m_currentPrefix; }
    bool isShown() const;
    QStringList items() const;

    // The report window's placement: right of the caret when the box fits
    // in the window, else left of it; below the caret line when it fits,
    // else above it.
    static Placer windowPlacer(QTextEdit *editor, QWidget *window);

    // Fills the list with the fields under prefix and, when there are any,
    // selects the prefix in the editor and shows the box by the caret.
    // Answers whether it opened.
    bool OpenNamePopup(const QString &refFileName, const QString &prefix);
    // Show: places the box at (left, top) twips and gives the list the focus;
    // otherwise hides the box and its shadow.
    void ShowNamePopup(bool show, int left = 0, int top = 0, const QString &style = QString());

    // The editor's and list's events, callable directly by tests and hosts.
    void editorKeyUp(int qtKey);
    void dotTyped();
    void escapePressed();
    // A character typed in the list: '\r' Enter, '\b' Backspace, else the
    // character.
    void listKeyPress(QChar key);
    void listDoubleClick();
    void listLostFocus(QWidget *newFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int selectionStart() const;
    int selectionLength() const;
    QString selectedText() const;
    void select(int start, int length);
    void replaceSelection(const QString &text);
    void selectMatching();
    void takeName(const QString &suffix, bool firstWhenNone);
    QString chosenItem(bool firstWhenNone) const;
    void focusEditor();
    void hideBox();

    QTextEdit *m_editor;
    QFrame *m_shadow = nullptr;
    QFrame *m_box = nullptr;
    QPushButton *m_face = nullptr;
    QFrame *m_listFrame = nullptr;
    QListWidget *m_list = nullptr;
    QString m_referenceFilePath;
    QString m_style = QStringLiteral("MIX");
    QString m_currentPrefix;
    Placer m_placer;
    std::function<void()> m_nameTaken;
    bool m_escapeInEditor = true;
    // Set while the pop-up moves the focus itself, so that the list losing
    // it then takes no name.
    int m_ownMoves = 0;
};

} // namespace qelm::quillet
