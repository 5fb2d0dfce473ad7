#include "appfont.h"

#include <QCoreApplication>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace qelm {

QFont applicationFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"), 8);
    // Where the face is missing, the nearest sans-serif face stands in.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace qelm

namespace {

void setQelmApplicationFont()
{
    // Runs while the application object is made; programs without a GUI
    // have no font to set.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // The windows name Verdana and MS Sans Serif, the faces their layouts were
    // measured in, which a Linux desktop lacks; its stand-in for them (a wide
    // face) would cut their texts.
    const QString family = qelm::applicationFont().family();
    for (const char *face : {"Verdana", "MS Sans Serif", "Microsoft Sans Serif", "Tahoma"})
        QFont::insertSubstitution(QString::fromLatin1(face), family);
    QGuiApplication::setFont(qelm::applicationFont());
    // The style's blue behind a chosen row is too light for its white text.
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x7B, 0xAD));
    QGuiApplication::setPalette(palette);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setQelmApplicationFont)
