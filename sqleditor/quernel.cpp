#include "quernel.h"

#include "coloursettings.h"
#include "keywordcolouring.h"

#include <platform/colors.h>
#include <platform/componentregistry.h>
#include <platform/connectionstring.h>
#include <platform/errortrap.h>
#include <platform/twips.h>

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

QELM_REGISTER_COMPONENT("QuernelOCX.Quernel", qelm::sqleditor::Quernel)

namespace qelm::sqleditor {

namespace {

// The pop-up's designed size, in twips; it is never resized.
constexpr int popupWidth = 2640;
constexpr int popupHeight = 1605;

QString &applicationName()
{
    static QString name;
    return name;
}

void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToScreenX(left), twipsToScreenY(top), twipsToScreenX(width),
                   twipsToScreenY(height));
}

} // namespace

Quernel::Quernel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Quernel"));

    m_rtfSQL = new QTextEdit(this);
    m_rtfSQL->setObjectName(QStringLiteral("rtfSQL"));
    m_rtfSQL->setAcceptRichText(false);
    QFont editorFont(QStringLiteral("Verdana"));
    editorFont.setPointSizeF(9.75);
    m_rtfSQL->setFont(editorFont);
    m_rtfSQL->viewport()->installEventFilter(this);

    // Hidden: the host runs the check through CheckSyntax.
    m_command1 = new QPushButton(QStringLiteral("Command1"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->hide();
    connect(m_command1, &QPushButton::clicked, this,
            trapped(QStringLiteral("Command1_Click"), [this] { CheckSyntax(); }));

    // The shadow first, so that the frame lies over it.
    m_picIntellisenseShadow = new QFrame(this);
    m_picIntellisenseShadow->setObjectName(QStringLiteral("picIntellisenseShadow"));
    m_picIntellisenseShadow->setFrameShape(QFrame::NoFrame);
    m_picIntellisenseShadow->setAutoFillBackground(true);
    QPalette shadow = m_picIntellisenseShadow->palette();
    shadow.setColor(QPalette::Window, toQColor(0xC0C0C0));
    m_picIntellisenseShadow->setPalette(shadow);
    placeTwips(m_picIntellisenseShadow, 0, 0, popupWidth, popupHeight);
    m_picIntellisenseShadow->hide();

    m_picIntellisense = new QFrame(this);
    m_picIntellisense->setObjectName(QStringLiteral("picIntellisense"));
    m_picIntellisense->setFrameShape(QFrame::NoFrame);
    placeTwips(m_picIntellisense, 0, 0, popupWidth, popupHeight);
    // Its raised face is the border of the classic look.
    m_popupFace = new QPushButton(m_picIntellisense);
    m_popupFace->setFocusPolicy(Qt::NoFocus);
    placeTwips(m_popupFace, 0, 0, popupWidth, popupHeight);
    m_picIListCont = new QFrame(m_picIntellisense);
    m_picIListCont->setObjectName(QStringLiteral("picIListCont"));
    m_picIListCont->setFrameShape(QFrame::NoFrame);
    m_lstIntellisense = new QListWidget(m_picIListCont);
    m_lstIntellisense->setObjectName(QStringLiteral("lstIntellisense"));
    QFont listFont(QStringLiteral("Verdana"));
    listFont.setPointSizeF(9);
    m_lstIntellisense->setFont(listFont);
    m_picIntellisense->hide();

    m_popupStyle = Classic;
}

Quernel::~Quernel() = default;

QString Quernel::tAppName()
{
    return applicationName();
}

void Quernel::settAppName(const QString &value)
{
    applicationName() = value;
}

void Quernel::CheckSyntax()
{
    applyColouring(m_rtfSQL,
                   checkSyntax(m_rtfSQL->toPlainText(), readKeywordColours(tAppName())));
}

void Quernel::applyColouring(QTextEdit *editor, const ColouredText &result)
{
    if (result.textReset)
        editor->setPlainText(result.text);
    QTextCursor cursor(editor->document());
    for (const ColourRun &run : result.runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(toQColor(run.colour));
        cursor.mergeCharFormat(format);
    }
    cursor.setPosition(result.selectionStart);
    cursor.setPosition(result.selectionStart + result.selectionLength, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

void Quernel::CloseScript()
{
    m_rtfSQL->hide();
}

void Quernel::OpenScript(const QString &ScriptFilePath)
{
    if (!ScriptFilePath.isEmpty())
        m_rtfSQL->show();
}

QString Quernel::referenceConnectionString(const QString &DBName)
{
    if (QFileInfo(DBName).isFile() || !DBName.contains(u'='))
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"
                              "Persist Security Info=False")
            .arg(db::ConnectionString::quoted(DBName));
    return DBName;
}

QVariant Quernel::CreateDBReferenceFile(const QString &DBName, const QString &RefFileName)
{
    Q_UNUSED(DBName);
    Q_UNUSED(RefFileName);
    return QVariant();
}

void Quernel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_rtfSQL->setGeometry(0, 0, width(), height());
}

bool Quernel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rtfSQL->viewport() && event->type() == QEvent::MouseButtonPress)
        trapErrors(QStringLiteral("rtfSQL_Click"), [this] { ShowIntellisense(false, 0, 0, {}); });
    return QWidget::eventFilter(watched, event);
}

QString Quernel::styleText() const
{
    switch (m_popupStyle) {
    case Office:
        return QString();
    case Both:
        return QStringLiteral("MIX");
    case Classic:
        break;
    }
    return QStringLiteral("Classic");
}

void Quernel::ShowIntellisense(bool Show, int Left, int Top, const QString &Style)
{
    if (!Show) {
        m_picIntellisense->hide();
        m_picIntellisenseShadow->hide();
        return;
    }
    const int w = popupWidth;
    const int h = popupHeight;
    placeTwips(m_picIntellisense, Left, Top, w, h);
    m_picIntellisense->show();
    m_picIntellisense->raise();
    placeTwips(m_picIListCont, 0, 0, w - 15, h - 15);
    placeTwips(m_lstIntellisense, 0, 0, w + 15, h + 15);
    placeTwips(m_picIntellisenseShadow, Left + 45, Top + 45, w, h);
    if (Style.isEmpty()) {
        m_picIntellisenseShadow->show();
    } else {
        placeTwips(m_picIListCont, 30, 30, w - 60, h - 60);
        placeTwips(m_lstIntellisense, -15, -15, w - 60 + 30, h - 60 + 30);
        if (Style == QLatin1String("MIX"))
            m_picIntellisenseShadow->show();
    }
    m_picIntellisenseShadow->stackUnder(m_picIntellisense);
    m_lstIntellisense->setFocus();
}

} // namespace qelm::sqleditor
