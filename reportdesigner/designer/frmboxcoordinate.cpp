/*
 * Binds four number boxes and, when the button is pressed, reads them into one array and draws the
 * rectangle on whichever target surfaces the caller has set. The targets must therefore be set
 * before the dialog is shown. The drawn signal tells the caller that its widgets need repainting.
 */
#include "frmboxcoordinate.h"

#include "platform/titlebar.h"
#include "platform/drawingsurface.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qelm::quillet {

frmBoxCoordinate::frmBoxCoordinate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBoxCoordinate"));
    setWindowTitle(QStringLiteral("Box Creator"));
    auto *form = new QFormLayout(this);
    const char *names[4] = {"txtX1", "txtY1", "txtX2", "txtY2"};
    const char *labels[4] = {"X1", "Y1", "X2", "Y2"};
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new QLineEdit(QStringLiteral("0"), this);
        m_fields[i]->setObjectName(QString::fromLatin1(names[i]));
        form->addRow(QString::fromLatin1(labels[i]), m_fields[i]);
        // A corner on a page of 16-bit twips.
        NumberBox::bind(m_fields[i],
                        TypedNumber(QString::fromLatin1(labels[i]),
                                    QStringLiteral("a whole number of twips"), 0, 32767, 0));
        NumberBox::show(m_fields[i], QVariant(qint64(0)));
    }
    m_go = new QPushButton(QStringLiteral("Create"), this);
    m_go->setObjectName(QStringLiteral("cmdGo"));
    form->addRow(m_go);
    connect(m_go, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmBoxCoordinate.cmdGo_Click"), [this] { create(); }));
    keepTitleWhole(this);
}

void frmBoxCoordinate::create()
{
    // Every corner is read before anything is drawn, so a refusal at Y2 leaves both surfaces as
    // they were.
    double v[4] = {};
    for (int i = 0; i < 4; ++i) {
        QString refusal;
        const std::optional<QVariant> typed = NumberBox::read(m_fields[i], &refusal);
        const std::optional<double> number =
            typed ? TypedNumber::storedNumber(*typed) : std::nullopt;
        if (!number) {
            MsgBox(refusal, vbExclamation);
            m_fields[i]->setFocus();
            return;
        }
        v[i] = *number;
    }
    // Either target may be null, as the preview is when the designer has none. The corners go on
    // as typed, in the order X1, Y1, X2, Y2, without sorting.
    for (DrawingSurface *target : {DrawTarget, PreviewTarget}) {
        if (target)
            target->box(v[0], v[1], v[2], v[3]);
    }
    emit drawn();
    hide();
}

} // namespace qelm::quillet
