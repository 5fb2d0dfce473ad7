/*
 * Offers a search box with a grey hint and a "Find Next" button, and passes both on as signals;
 * the searching itself is left to whoever listens. The hint is ordinary text in the box,
 * recognised by comparing it with Hint, and a mouse press on it clears it.
 */
#include "searcher.h"

#include "formbuilder.h"

#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

QELM_REGISTER_COMPONENT("Qelm_KdlCore.Searcher", qelm::kdl::Searcher)

namespace qelm::kdl {

const QString Searcher::Hint = QStringLiteral("Search for Staff");

Searcher::Searcher(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Searcher"));
    FormBuilder::paintWhite(this);
    const FormBuilder form(this);
    m_text = form.edit("txtSearch", 45, 45, 3960, 375);
    m_text->setAlignment(Qt::AlignCenter);
    // Set before textChanged is connected, so the hint is not announced as a search when the
    // widget is built.
    m_text->setText(Hint);
    QPalette grey = m_text->palette();
    grey.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    m_text->setPalette(grey);
    m_text->installEventFilter(this);
    m_findNext = form.button("cmdFindNext", QStringLiteral("&Find Next"), 60, 495, 3945, 345);
    resize(FormBuilder::pixelsX(4065), FormBuilder::pixelsY(960));

    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &text) {
        trapErrors(QStringLiteral("txtSearch_Change"), [&] { emit SearchChanged(text); });
    });
    connect(m_findNext, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdFindNext_Click"), [this] { emit FindNext(); }));
}

bool Searcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::MouseButtonPress && m_text->text() == Hint) {
        trapErrors(QStringLiteral("txtSearch_Click"), [this] {
            // Clearing also raises SearchChanged with an empty text, so listeners must cope with
            // one.
            m_text->clear();
            QPalette black = m_text->palette();
            black.setColor(QPalette::Text, Qt::black);
            m_text->setPalette(black);
        });
    }
    // The press is passed on and not swallowed, so the box still takes the focus and places its
    // cursor.
    return QWidget::eventFilter(watched, event);
}

void Searcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int left = FormBuilder::pixelsX(50);
    // Leaves a margin of 50 on each side; a widget narrower than both margins gets width 0 and not
    // a negative one.
    const int width = std::max(0, this->width() - FormBuilder::pixelsX(100));
    m_text->setGeometry(left, m_text->y(), width, m_text->height());
    m_findNext->setGeometry(left, m_findNext->y(), width, m_findNext->height());
    const int height = FormBuilder::pixelsY(960);
    // The height is fixed. This call leads to a second resize event, which finds the height right
    // and so ends the chain.
    if (this->height() != height)
        resize(this->width(), height);
}

} // namespace qelm::kdl
