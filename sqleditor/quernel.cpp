/*
 * Puts a text editor, a hidden check button and a name pop-up together into one control.
 * CheckSyntax passes the editor's plain text and the colours from the settings to checkSyntax, and
 * applyColouring lays the result back onto the editor. The pop-up reads names from the file that
 * CreateDBReferenceFile writes, and runs CheckSyntax after a name is taken. The application name
 * behind the colours is shared by all controls in the process, so it should be set before the
 * first check.
 */
#include "quernel.h"

#include "coloursettings.h"
#include "sqleditor/keywordcolouring.h"
#include "popupplacement.h"

#include "platform/numberbox.h"

#include <namepopup.h>
#include <referencefile.h>

#include <platform/colors.h>
#include <platform/core/componentregistry.h>
#include <platform/core/connectionstring.h>
#include <platform/errortrap.h>
#include <platform/core/vberror.h>
#include <platform/twips.h>

#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

QELM_REGISTER_COMPONENT("QuernelOCX.Quernel", qelm::sqleditor::Quernel)

namespace qelm::sqleditor {

namespace {

// A static inside a function is built on first use, so the name can be reached whatever the order
// of start-up.
QString &applicationName()
{
    static QString name;
    return name;
}

} // namespace

Quernel::Quernel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Quernel"));

    m_rtfSQL = new QTextEdit(this);
    m_rtfSQL->setObjectName(QStringLiteral("rtfSQL"));
    declareTextBox(m_rtfSQL);
    // Pasted text arrives without its formatting, so colours come from the keyword check alone.
    m_rtfSQL->setAcceptRichText(false);
    QFont editorFont(QStringLiteral("Verdana"));
    editorFont.setPointSizeF(9.75);
    m_rtfSQL->setFont(editorFont);
    // Mouse events of a QTextEdit arrive at its viewport, so a filter on the editor itself would
    // miss the clicks.
    m_rtfSQL->viewport()->installEventFilter(this);

    // Hidden: the host runs the check through CheckSyntax.
    m_command1 = new QPushButton(QStringLiteral("Command1"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->hide();
    connect(m_command1, &QPushButton::clicked, this,
            trapped(QStringLiteral("Command1_Click"), [this] { CheckSyntax(); }));

    // The report generator's pop-up and keys, with this control's placement
    // and look. Escape closes it from the list only: the editor has no key
    // handler of its own for it.
    m_popup = new quillet::NamePopup(m_rtfSQL, this, this);
    m_popup->setEscapeInEditor(false);
    m_popup->setPlacer([this](const QPoint &caret, double fontPoints, const QSize &box) {
        // The control's size is in pixels, while popupPlacement compares in twips.
        return popupPlacement(caret, fontPoints, box,
                              QSize(int(std::nearbyint(width() * screenTwipsPerPixelX())),
                                    int(std::nearbyint(height() * screenTwipsPerPixelY()))));
    });
    // A failed check after a name was taken leaves the name in place.
    m_popup->setNameTaken([this] {
        try {
            CheckSyntax();
        } catch (const VbError &) {
        }
    });

    m_popupStyle = Classic;
    m_popup->setStyle(styleText());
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
    applyColouring(m_rtfSQL, checkSyntax(m_rtfSQL->toPlainText(), readKeywordColours(tAppName())));
}

void Quernel::applyColouring(QTextEdit *editor, const ColouredText &result)
{
    if (result.textReset)
        editor->setPlainText(result.text);
    // The runs count positions in result.text, so the text has to be in place first. Merging
    // changes only the foreground and keeps the font. A run of start 0 and length 6 covers
    // characters 0 to 5.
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
    // The file test comes first, so an existing file with "=" in its path is still opened as a
    // file. A name without "=" is taken as a file even if none exists.
    if (QFileInfo(DBName).isFile() || !DBName.contains(u'='))
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"
                              "Persist Security Info=False")
            .arg(db::ConnectionString::quoted(DBName));
    return DBName;
}

QVariant Quernel::CreateDBReferenceFile(const QString &DBName, const QString &RefFileName)
{
    // Writing comes first: if it raises, the control and the pop-up both keep the previous path.
    quillet::ReferenceFile::write(referenceConnectionString(DBName), RefFileName);
    m_referenceFilePath = RefFileName;
    m_popup->setReferenceFilePath(RefFileName);
    return QVariant();
}

QListWidget *Quernel::nameList() const
{
    return m_popup->list();
}

QFrame *Quernel::popupFrame() const
{
    return m_popup->box();
}

QFrame *Quernel::popupShadow() const
{
    return m_popup->shadow();
}

void Quernel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_rtfSQL->setGeometry(0, 0, width(), height());
}

bool Quernel::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the editor handles the press, and the event is then passed on, so the
    // click still moves the caret.
    if (watched == m_rtfSQL->viewport() && event->type() == QEvent::MouseButtonPress)
        trapErrors(QStringLiteral("rtfSQL_Click"), [this] { m_popup->ShowNamePopup(false); });
    return QWidget::eventFilter(watched, event);
}

QString Quernel::styleText() const
{
    switch (m_popupStyle) {
    case Office:
        return QString();
    case Both:
        return QStringLiteral("MIX");
    // Leaves the switch for the return below, which also catches a value outside the enum.
    case Classic:
        break;
    }
    return QStringLiteral("CLASSIC");
}

} // namespace qelm::sqleditor
