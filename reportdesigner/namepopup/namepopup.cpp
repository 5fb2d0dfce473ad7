/*
 * Runs a list of field names over an SQL editor, with the editor's selection as the working state.
 * The event filter turns a released "." into a prefix, looks it up in the reference file, selects
 * it and gives the list the focus. Characters typed in the list are written to the end of that
 * selection, which so holds prefix plus typed text and decides the highlighted row. Taking a name
 * replaces what follows the selection's first ".", returns the focus and hides the box. Focus
 * moves made here are counted in m_ownMoves, so they do not pass for the user leaving the list.
 */
#include "namepopup.h"

#include "popuptext.h"
#include "referencefile.h"

#include "platform/colors.h"
#include "platform/errortrap.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelm::quillet {

namespace {

int pixels(double twips)
{
    return twipsToScreenX(twips);
}

// The editors hand positions over as 16-bit twips.
int asShort(int twips)
{
    // Clamped rather than wrapped: 100000 becomes 32767 and -100000 becomes -32768.
    return std::clamp<int>(twips, std::numeric_limits<qint16>::min(),
                           std::numeric_limits<qint16>::max());
}

// The characters the list writes into the editor before it acts on them. "." and the blank belong
// here although they also close the list; "=" does not, so it reaches the text only as part of the
// suffix " = ".
bool typedCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
           || u == u'.' || u == u' ';
}

} // namespace

NamePopup::NamePopup(QTextEdit *editor, QWidget *host, QObject *parent)
    : QObject(parent), m_editor(editor)
{
    const QSize box(pixels(kBoxWidth), pixels(kBoxHeight));

    m_shadow = new QFrame(host);
    m_shadow->setObjectName(QStringLiteral("picIntellisenseShadow"));
    m_shadow->setFrameShape(QFrame::NoFrame);
    m_shadow->setAutoFillBackground(true);
    QPalette shade = m_shadow->palette();
    shade.setColor(QPalette::Window, toQColor(0xC0C0C0));
    m_shadow->setPalette(shade);
    m_shadow->resize(box);
    m_shadow->hide();

    m_box = new QFrame(host);
    m_box->setObjectName(QStringLiteral("picIntellisense"));
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->resize(box);
    // Its raised face is the border of the pop-up's raised looks.
    m_face = new QPushButton(m_box);
    // A click on the face must leave the focus in the list, where the keys are read.
    m_face->setFocusPolicy(Qt::NoFocus);
    m_face->setGeometry(QRect(QPoint(0, 0), box));
    m_listFrame = new QFrame(m_box);
    m_listFrame->setObjectName(QStringLiteral("picIListCont"));
    m_listFrame->setFrameShape(QFrame::NoFrame);
    m_list = new QListWidget(m_listFrame);
    m_list->setObjectName(QStringLiteral("lstIntellisense"));
    m_list->setFont(QFont(QStringLiteral("Verdana"), 9));
    QPalette ink = m_list->palette();
    ink.setColor(QPalette::Base, Qt::white);
    ink.setColor(QPalette::Text, Qt::black);
    m_list->setPalette(ink);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Hidden by a call, because Qt shows a child that was not explicitly hidden along with its
    // parent.
    m_box->hide();

    m_placer = windowPlacer(editor, host);

    m_editor->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            trapped(QStringLiteral("lstIntellisense_DblClick"), [this] { listDoubleClick(); }));
}

NamePopup::~NamePopup() = default;

bool NamePopup::isShown() const
{
    // Asks for the box's own state, so the answer holds even while the host itself is not on
    // screen.
    return !m_box->isHidden();
}

QStringList NamePopup::items() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->text();
    return names;
}

NamePopup::Placer NamePopup::windowPlacer(QTextEdit *editor, QWidget *window)
{
    // The returned function may outlive both widgets; guarded pointers let it answer (0, 0) then.
    QPointer<QTextEdit> ed(editor);
    QPointer<QWidget> win(window);
    return [ed, win](const QPoint &caret, double f, const QSize &box) {
        if (!ed || !win)
            return QPoint();
        const double tx = screenTwipsPerPixelX();
        const double ty = screenTwipsPerPixelY();
        // The editor's top left corner within the window, which turns a position in the editor
        // into one on the window.
        const QPoint pixelEdge = win->mapFromGlobal(ed->mapToGlobal(QPoint(0, 0)));
        const QPoint edge(int(std::nearbyint(pixelEdge.x() * tx)),
                          int(std::nearbyint(pixelEdge.y() * ty)));
        // Works in twips from the caret, moved right by 15 per font point. At 15 twips to the
        // pixel, a caret at pixel 100 in 10 point gives 1500 + 150 = 1650; a box of 2640 plus 45
        // ends at 4335 and fits a 9000 wide window. From pixel 500 it would end at 10335, so the
        // box goes to the left.
        const double x = caret.x() * tx + 15.0 * f;
        const double y = caret.y() * ty;
        const double innerWidth = win->width() * tx;
        const double innerHeight = win->height() * ty;
        const double left =
            x + box.width() + 45 < innerWidth ? x + 45 + edge.x() : x - box.width() - 45 + edge.x();
        // Below the line means 25 twips per font point under the caret's top, 250 for 10 point.
        // Above it the font plays no part: the box's bottom edge meets the caret's top.
        const double top = y + 25.0 * f + box.height() + 45 < innerHeight
                               ? y + 25.0 * f + edge.y()
                               : y - box.height() + edge.y();
        return QPoint(int(std::nearbyint(left)), int(std::nearbyint(top)));
    };
}

bool NamePopup::OpenNamePopup(const QString &refFileName, const QString &prefix)
{
    // Emptied before the lookup, so a prefix without names leaves no list and no current prefix
    // from an earlier opening.
    m_list->clear();
    m_currentPrefix.clear();
    const QStringList names = ReferenceFile::fieldsUnder(refFileName, prefix);
    if (names.isEmpty())
        return false;
    m_list->addItems(names);
    m_currentPrefix = prefix;

    // The caret must stand directly behind the prefix: with "Staff." and the caret at 6, positions
    // 0 to 6 are selected. The lower bound covers a prefix longer than the text before the caret.
    const int caret = m_editor->textCursor().position();
    const int length = int(prefix.size());
    select(qMax(caret - length, 0), length);

    // cursorRect() counts from the viewport, while the placer expects pixels from the editor's own
    // corner.
    const QPoint caretPixels =
        m_editor->viewport()->mapTo(m_editor, m_editor->cursorRect().topLeft());
    // A font sized in pixels reports a point size of -1, hence the fallback to the editor's font.
    double f = m_editor->currentFont().pointSizeF();
    if (f <= 0)
        f = m_editor->font().pointSizeF();
    const QPoint at = m_placer ? m_placer(caretPixels, f, QSize(kBoxWidth, kBoxHeight)) : QPoint();
    ShowNamePopup(true, at.x(), at.y(), m_style);
    return true;
}

void NamePopup::ShowNamePopup(bool show, int left, int top, const QString &style)
{
    if (!show) {
        hideBox();
        return;
    }
    left = asShort(left);
    top = asShort(top);
    const int w = kBoxWidth;
    const int h = kBoxHeight;
    m_box->setGeometry(pixels(left), pixels(top), pixels(w), pixels(h));
    // The flat look: the list is 15 twips larger than the box, so its right and bottom edges are
    // clipped by its parents. In pixels the box is 176 wide, the frame 175 and the list 177.
    m_listFrame->setGeometry(0, 0, pixels(w - 15), pixels(h - 15));
    m_list->setGeometry(0, 0, pixels(w + 15), pixels(h + 15));
    m_shadow->setGeometry(pixels(left + 45), pixels(top + 45), pixels(w), pixels(h));
    if (style.isEmpty()) {
        m_shadow->show();
    } else {
        // A margin inside the raised face, and the list's own border clipped.
        m_listFrame->setGeometry(pixels(30), pixels(30), pixels(w - 60), pixels(h - 60));
        // Starting one pixel outside the frame and ending one beyond it hides the list's border on
        // all four sides: a frame of 172 by 103 pixels holds a list of 174 by 105.
        m_list->setGeometry(pixels(-15), pixels(-15), m_listFrame->width() + pixels(30),
                            m_listFrame->height() + pixels(30));
        m_shadow->setVisible(style == QStringLiteral("MIX"));
    }
    // The order matters: the shadow rises above the host's other children first, then the box
    // above the shadow.
    m_shadow->raise();
    m_box->raise();
    m_box->show();
    ++m_ownMoves;
    m_list->setFocus(Qt::OtherFocusReason);
    --m_ownMoves;
}

// Called on release, when the "." is already in the text. Any other key released in the editor
// closes the box.
void NamePopup::editorKeyUp(int qtKey)
{
    if (qtKey == Qt::Key_Period)
        dotTyped();
    else
        ShowNamePopup(false);
}

void NamePopup::dotTyped()
{
    const int caret = selectionStart();
    const QString prefix = PopupText::prefixBeforeCaret(m_editor->toPlainText(), caret);
    // The caret is set before opening because OpenNamePopup measures the prefix back from it; if
    // nothing opens, it simply stays there.
    select(caret, 0);
    OpenNamePopup(m_referenceFilePath, prefix);
}

void NamePopup::escapePressed()
{
    hideBox();
    // Drops the selection but keeps the text: "Staff.I" selected from 0 leaves the caret at 7.
    select(selectionStart() + selectionLength(), 0);
    focusEditor();
}

// Works in two steps: a typed character is first added to the selection, then ".", Enter, blank,
// "=" and Backspace act on the result. So for a blank the selection already reads "Staff.n " when
// takeName replaces its tail with "Name ".
void NamePopup::listKeyPress(QChar key)
{
    if (typedCharacter(key)) {
        const int start = selectionStart();
        const int length = selectionLength();
        replaceSelection(selectedText() + key);
        // Inserting leaves nothing selected, so the selection is rebuilt one character longer for
        // the next key.
        select(start, length + 1);
        selectMatching();
    }
    if (key == u'.') {
        // A "." after a name may start the next table's names: close, and
        // look again from the new "." as the editor does.
        const QString rest = selectedText().mid(m_currentPrefix.size());
        // Puts the caret behind the new ".". The typed rest is taken beforehand because the lookup
        // below clears or replaces m_currentPrefix. If a table is found, its prefix is selected
        // and the last select moves behind it: in "Staff.Dept." from 6 by 5 to 11, with the box
        // open and the focus in the editor.
        select(selectionStart() + int(m_currentPrefix.size() + rest.size()), 0);
        hideBox();
        editorKeyUp(Qt::Key_Period);
        focusEditor();
        select(selectionStart() + int(rest.size()), 0);
        return;
    }
    if (key == u'\r') {
        takeName(QString(), false);
        if (m_nameTaken)
            m_nameTaken();
    } else if (key == u' ') {
        takeName(QStringLiteral(" "), false);
    } else if (key == u'=') {
        takeName(QStringLiteral(" = "), false);
    } else if (key == u'\b') {
        // Start, length and the final "." are read first, since the next two calls change the
        // selection. "Staff.N" loses its last character and "Staff." is selected again; a
        // selection already ending in "." loses it and the list closes.
        const int start = selectionStart();
        const int length = selectionLength();
        const bool onlyPrefix = selectedText().endsWith(u'.');
        select(start + length - 1, 1);
        replaceSelection(QString());
        if (onlyPrefix) {
            focusEditor();
            hideBox();
            return;
        }
        // Selected again from the prefix's start, also at the very start of
        // the text.
        select(start, qMax(length - 1, 0));
        selectMatching();
    }
}

void NamePopup::listDoubleClick()
{
    // Passes as Enter, so the nameTaken callback runs here as well.
    listKeyPress(u'\r');
}

// The user left the list for another control: the chosen name, or else the first, is taken, and
// takeName brings the focus back to the editor. Going to the editor or to a widget inside the box
// takes nothing.
void NamePopup::listLostFocus(QWidget *newFocus)
{
    if (m_ownMoves > 0 || !isShown())
        return;
    if (newFocus == m_editor || (newFocus && m_box->isAncestorOf(newFocus)))
        return;
    ++m_ownMoves;
    takeName(QString(), true);
    --m_ownMoves;
}

// Editor events are watched but passed on, so the editor still handles them. Keys the list acts on
// are swallowed, which keeps the list widget's own keyboard search from also answering them.
bool NamePopup::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_editor) {
        if (type == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            // A held key sends repeated releases; the real one alone counts.
            if (!key->isAutoRepeat()) {
                const int code = key->key();
                trapErrors(QStringLiteral("rtfSQL_KeyUp"), [&] { editorKeyUp(code); });
            }
        } else if (type == QEvent::KeyPress && m_escapeInEditor
                   && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            trapErrors(QStringLiteral("rtfSQL_KeyDown"), [&] { escapePressed(); });
        }
        return false;
    }
    if (watched == m_list) {
        if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape) {
                trapErrors(QStringLiteral("lstIntellisense_KeyDown"), [&] { escapePressed(); });
                return true;
            }
            // Both Enter keys and Backspace become control characters, the form listKeyPress
            // expects.
            QChar c;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                c = u'\r';
            else if (key->key() == Qt::Key_Backspace)
                c = u'\b';
            else if (key->text().size() == 1 && key->text().at(0).isPrint())
                c = key->text().at(0);
            else
                return false; // arrows and the like move through the list
            trapErrors(QStringLiteral("lstIntellisense_KeyPress"), [&] { listKeyPress(c); });
            return true;
        }
        if (type == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Switching to another window or opening a menu is not leaving the list, so no name is
            // taken.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // Relies on Qt having set the new focus widget before it sends the FocusOut; it is
                // null when nothing takes the focus.
                QWidget *next = QApplication::focusWidget();
                trapErrors(QStringLiteral("lstIntellisense_LostFocus"),
                           [&] { listLostFocus(next); });
            }
        }
    }
    return false;
}

int NamePopup::selectionStart() const
{
    return m_editor->textCursor().selectionStart();
}

int NamePopup::selectionLength() const
{
    const QTextCursor c = m_editor->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString NamePopup::selectedText() const
{
    // From the plain text, where a line break is a line break and not
    // QTextCursor's paragraph separator.
    return m_editor->toPlainText().mid(selectionStart(), selectionLength());
}

// Bounds both ends to the text, as QTextCursor refuses positions outside it. The anchor is at the
// start and the caret at the end, so position() afterwards gives the end.
void NamePopup::select(int start, int length)
{
    const int end = int(m_editor->toPlainText().size());
    start = qBound(0, start, end);
    const int stop = qBound(start, start + qMax(length, 0), end);
    QTextCursor c(m_editor->document());
    c.setPosition(start);
    c.setPosition(stop, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(c);
}

void NamePopup::replaceSelection(const QString &text)
{
    QTextCursor c = m_editor->textCursor();
    c.insertText(text);
    m_editor->setTextCursor(c);
}

// Without a match the row stays: after "N" has chosen "Name", typing "x" leaves it chosen.
void NamePopup::selectMatching()
{
    const int row = PopupText::matchingItem(items(), PopupText::typedPart(selectedText()));
    if (row >= 0)
        m_list->setCurrentRow(row);
}

QString NamePopup::chosenItem(bool firstWhenNone) const
{
    QListWidgetItem *item = m_list->currentItem();
    // A row can be current without being selected, and such a row was not chosen.
    if (item && item->isSelected())
        return item->text();
    if (firstWhenNone && m_list->count() > 0)
        return m_list->item(0)->text();
    // A null string, which takeName tells apart from a name.
    return QString();
}

// Replaces just the part behind the selection's first ".": "Staff.N" selected from 0 has 6 as its
// offset, so "N" becomes "Name". A selection ending in "." gets the name added behind it, and one
// without a "." is replaced whole.
void NamePopup::takeName(const QString &suffix, bool firstWhenNone)
{
    const QString sel = selectedText();
    const int start = selectionStart();
    const int length = int(sel.size());
    if (sel.endsWith(u'.')) {
        select(start + length, 0);
    } else {
        const int after = int(sel.indexOf(u'.')) + 1;
        select(start + after, length - after);
    }
    QString name = chosenItem(firstWhenNone);
    // With no name chosen, what was typed stays as it is.
    if (name.isNull())
        name = selectedText();
    replaceSelection(name + suffix);
    // The editor gets the focus before the box goes, so that Qt need not pick a widget for it.
    focusEditor();
    hideBox();
}

void NamePopup::focusEditor()
{
    // A count and not a flag, because the calls nest: listLostFocus still holds its own mark when
    // this one is released.
    ++m_ownMoves;
    m_editor->setFocus(Qt::OtherFocusReason);
    --m_ownMoves;
}

void NamePopup::hideBox()
{
    // Hiding the box while the list has the focus makes Qt move it; the count marks that as the
    // pop-up's own doing.
    ++m_ownMoves;
    m_box->hide();
    m_shadow->hide();
    --m_ownMoves;
}

} // namespace qelm::quillet
