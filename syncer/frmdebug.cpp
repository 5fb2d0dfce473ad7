#include "frmdebug.h"

#include "diagnosticlog.h"

#include "platform/twips.h"

#include <QPlainTextEdit>
#include <QResizeEvent>

namespace qelm::fennix {

FrmDebug::FrmDebug(DiagnosticLog *log, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Diagnsotic Output"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFont(QStringLiteral("Courier New")));
    m_text->setStyleSheet(QStringLiteral("color: grey"));
    m_text->setPlainText(log->text());
    connect(log, &DiagnosticLog::lineWritten, m_text, &QPlainTextEdit::appendPlainText);
    resize(480, 320);
}

QString FrmDebug::shownText() const
{
    return m_text->toPlainText();
}

void FrmDebug::placeBeside(const QWidget *face, int widthFactor)
{
    const QRect f = face->frameGeometry();
    move(f.right() + 1, f.top());
    resize(face->width() * widthFactor, face->height());
}

void FrmDebug::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = twipsToScreenX(50);
    m_text->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin);
}

} // namespace qelm::fennix
