/*
 * Builds a floating panel with two lists, laid out in twips, and turns mouse input into moving,
 * closing or dragging a field. The labels and the fields list's viewport report through
 * eventFilter, while the panel's bare surface uses its own mouse handlers; both ways of moving it
 * end in pressAt and dragTo. A press on the fields list is remembered until the pointer has gone
 * far enough; then prepareDragBox must run before startFieldDrag, which takes its drag picture
 * from that box. The field's name travels as UTF-8 under the format the page accepts.
 */
#include "fieldpanel.h"

#include "designerpage.h"
#include "pagescale.h"

#include "platform/colors.h"
#include "platform/errortrap.h"
#include "platform/numberbox.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>

#include <cmath>

namespace qelm::quillet {

namespace {

void place(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(PageScale::pixels(QRectF(left, top, width, height)));
}

QLabel *titleLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, toQColor(vbActiveTitleBar));
    palette.setColor(QPalette::WindowText, toQColor(vbTitleBarText));
    label->setPalette(palette);
    return label;
}

} // namespace

FieldPanel::FieldPanel(QWidget *page) : QFrame(page)
{
    setObjectName(QStringLiteral("fraDBFields"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    place(this, m_left, m_top, 4455, 3555);

    m_title = titleLabel(this, QStringLiteral("Label1"), QString());
    place(m_title, 30, 120, 4380, 375);
    m_titleText = titleLabel(this, QStringLiteral("Label2"), QStringLiteral("Database Fields"));
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setPointSizeF(9.75);
    m_titleText->setFont(titleFont);
    place(m_titleText, 1485, 180, 1515, 240);
    m_close = new QLabel(QStringLiteral("\u00D7"), this);
    m_close->setObjectName(QStringLiteral("imgFieldsClose"));
    m_close->setAlignment(Qt::AlignCenter);
    m_close->setCursor(Qt::PointingHandCursor);
    place(m_close, 4065, 150, 315, 315);
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("lstDBTables"));
    place(m_tables, 0, 510, 2145, 2985);
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("lstDBFields"));
    place(m_fields, 2160, 510, 2250, 2985);

    // Only the thing dragged from the fields list: never shown as a field.
    m_dragBox = new QLineEdit(page);
    // A child of the page, not of the panel, so its position is in page coordinates and does not
    // follow the panel by itself.
    m_dragBox->setObjectName(QStringLiteral("txtDragBox"));
    declareTextBox(m_dragBox);
    m_dragBox->setEnabled(false);
    m_dragBox->hide();
    place(m_dragBox, 0, 0, 100, 285);

    for (QWidget *part : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_titleText),
                          static_cast<QWidget *>(m_close)}) {
        part->installEventFilter(this);
    }
    // A list's mouse events arrive at its viewport; a filter on the list itself would miss them.
    m_fields->viewport()->installEventFilter(this);
    connect(m_tables, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        // Clearing the list can report an empty text, which is no choice.
        if (!text.isEmpty())
            emit statementChosen(text);
    });
    hide();
}

QString FieldPanel::selectedStatement() const
{
    const QListWidgetItem *item = m_tables->currentItem();
    // An item can be current without being selected; that counts as no selection and gives an
    // empty string.
    return item && item->isSelected() ? item->text() : QString();
}

QString FieldPanel::selectedField() const
{
    const QListWidgetItem *item = m_fields->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void FieldPanel::setStatements(const QStringList &names)
{
    // Keeps the refill from sending statementChosen for a row nobody picked.
    const QSignalBlocker quiet(m_tables);
    m_tables->clear();
    m_tables->addItems(names);
}

void FieldPanel::setFields(const QStringList &names)
{
    m_fields->clear();
    m_fields->addItems(names);
}

void FieldPanel::moveTo(double left, double top)
{
    // The exact twips are kept and the pixels derived from them, so rounding does not build up
    // over a long drag.
    m_left = left;
    m_top = top;
    move(PageScale::pixelsX(left), PageScale::pixelsY(top));
}

void FieldPanel::pressAt(double x, double y)
{
    // Relative to the widget that was pressed, which must also be the one that reports the moves.
    m_anchor = QPoint(int(std::nearbyint(x)), int(std::nearbyint(y)));
}

void FieldPanel::dragTo(double x, double y)
{
    // Pressed at 300 and now at 450, a panel at 1000 goes to 1150. The pressed widget moves along
    // with the panel, so the next position is measured against the same anchor, which therefore
    // stays unchanged.
    moveTo(m_left + (x - m_anchor.x()), m_top + (y - m_anchor.y()));
}

void FieldPanel::prepareDragBox(double y)
{
    const QString text = selectedField();
    m_dragBox->setText(text);
    const double textWidth =
        QFontMetricsF(m_dragBox->font()).horizontalAdvance(text) * PageScale::twipsPerPixelX();
    const double height = 285;
    // Centres the box on the pointer's height. The 510 here and the 2160 below repeat the fields
    // list's place in the panel and must change with it. With y at 300 and the panel's top at
    // 1000, the result is 300 - 142.5 + 510 + 1000 = 1667.5.
    const double top = y - height / 2 + 510 + m_top;
    const double left = m_left + 2160;
    place(m_dragBox, left, top, textWidth + 100, height);
}

void FieldPanel::startFieldDrag()
{
    const QString field = selectedField();
    auto *mime = new QMimeData;
    mime->setData(DesignerPage::FieldMimeType, field.toUtf8());
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt disposes of the drag itself afterwards.
    drag->setMimeData(mime);
    // grab renders the box even though it is hidden.
    drag->setPixmap(m_dragBox->grab());
    // Runs until the field is dropped or the drag is cancelled.
    drag->exec(Qt::CopyAction);
}

bool FieldPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Everything but these three types leaves here, since the cast below holds only for mouse
    // events.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease) {
        return QFrame::eventFilter(watched, event);
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF at = PageScale::twips(mouse->position());
    if (watched == m_close) {
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
            hide();
        // Swallows presses and moves as well; otherwise they would pass through the label to the
        // panel and start moving it.
        return true;
    }
    if (watched == m_title || watched == m_titleText) {
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            pressAt(at.x(), at.y());
        else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
            dragTo(at.x(), at.y());
        // Consumed so that the panel's own handlers do not process the same event again with
        // coordinates relative to the panel.
        return true;
    }
    if (watched == m_fields->viewport()) {
        // Any button starts a field drag, once the pointer has moved a little.
        if (type == QEvent::MouseButtonPress) {
            // The press still goes on to the list, which can select the row before a drag asks for
            // selectedField.
            m_fieldPressed = true;
            m_fieldPress = mouse->position().toPoint();
            if (mouse->button() == Qt::RightButton) {
                if (QListWidgetItem *item = m_fields->itemAt(m_fieldPress))
                    m_fields->setCurrentItem(item);
            }
        } else if (type == QEvent::MouseButtonRelease) {
            m_fieldPressed = false;
        } else if (m_fieldPressed && mouse->buttons() != Qt::NoButton
                   && (mouse->position().toPoint() - m_fieldPress).manhattanLength()
                          >= QApplication::startDragDistance()) {
            // Cleared before the drag begins, because the drag takes over the mouse and the
            // release may not arrive here.
            m_fieldPressed = false;
            trapErrors(QStringLiteral("lstDBFields_MouseDown"), [&] {
                // Uses the height of the press, not of the current pointer, so the box lines up
                // with the row that was picked.
                prepareDragBox(m_fieldPress.y() * PageScale::twipsPerPixelY());
                startFieldDrag();
            });
            // Kept from the list, which would otherwise treat the move as a change of selection.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FieldPanel::mousePressEvent(QMouseEvent *event)
{
    // Serves the bare parts of the panel; presses on the title labels are handled in eventFilter.
    if (event->button() == Qt::LeftButton) {
        const QPointF at = PageScale::twips(event->position());
        pressAt(at.x(), at.y());
    }
}

void FieldPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPointF at = PageScale::twips(event->position());
        dragTo(at.x(), at.y());
    }
}

} // namespace qelm::quillet
