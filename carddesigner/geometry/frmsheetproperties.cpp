/*
 * Wraps the page editor in a fixed-size tool window. The editor's unload request clears Cancelled
 * and hides the dialog, which ends its modal loop; closing it by the title bar leaves Cancelled
 * set.
 */
#include "frmsheetproperties.h"

#include "pageproperties.h"

#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/modgeneral.h"

#include "platform/errortrap.h"

#include <QEvent>

namespace qelm::cardola {

frmSheetProperties::frmSheetProperties(QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Page Properties"));
    m_editor = new PageProperties(this);
    m_editor->setObjectName(QStringLiteral("PageProperties"));
    m_editor->move(1, -1);
    Extender::resize(this, 4680, 7830);
    // right() is the last pixel inside, so adding 1 gives the size that just holds the editor.
    setFixedSize(size().expandedTo(
        QSize(m_editor->geometry().right() + 1, m_editor->geometry().bottom() + 1)));
    modGeneral::CentreForm(this);
    connect(m_editor, &PageProperties::RequestUnload, this,
            trapped(QStringLiteral("PageProperties_RequestUnload"), [this] {
                // Set before hide(), since the owner reads it once the modal show returns.
                Cancelled = false;
                hide();
            }));
}

void frmSheetProperties::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event also comes when the window loses activation; only gaining it reloads.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        trapErrors(QStringLiteral("Form_Activate"), [this] { m_editor->ReloadPreview(); });
}

} // namespace qelm::cardola
