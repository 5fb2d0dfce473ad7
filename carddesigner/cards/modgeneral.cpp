/*
 * Small helpers for the card windows: centring a window, taking the file name from a path, looking
 * a value up in a list and turning a pointer number into a Qt cursor. They share no state, and the
 * first two pass straight on to platform functions.
 */
#include "carddesigner/cards/modgeneral.h"

#include "platform/modalwindow.h"
#include "platform/core/appfolder.h"

#include <QWidget>

namespace qelm::cardola::modGeneral {

void CentreForm(QWidget *Window)
{
    centreOnScreen(Window);
}

QString GetFileName(const QString &Path)
{
    return fileNameOfPath(Path);
}

namespace {

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// Bool counts as a number here, so true matches 1 in IsInCollection.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

// Two values are compared only when both are texts or both are numbers; a pair of any other types,
// two nulls included, never matches. With the list {"7", 7} and the value 7.0, the text is passed
// over and the integer matches. Numbers meet as doubles, so 64-bit integers beyond 2^53 can lose
// their last digits.
bool IsInCollection(const QVariantList &Collection, const QVariant &Value)
{
    for (const QVariant &item : Collection) {
        if (isText(item) && isText(Value)) {
            if (item.toString() == Value.toString())
                return true;
        } else if (isNumber(item) && isNumber(Value)) {
            if (item.toDouble() == Value.toDouble())
                return true;
        }
    }
    return false;
}

} // namespace qelm::cardola::modGeneral

namespace qelm::cardola {

void applyMousePointer(QWidget *widget, int shape)
{
    switch (shape) {
    case 0:
        // Unsetting lets the widget take its parent's cursor again, whereas shape 1 falls to the
        // default below and fixes an arrow.
        widget->unsetCursor();
        return;
    case 2:
        widget->setCursor(Qt::CrossCursor);
        return;
    case 3:
        widget->setCursor(Qt::IBeamCursor);
        return;
    case 5:
    case 15:
        widget->setCursor(Qt::SizeAllCursor);
        return;
    case 6:
        widget->setCursor(Qt::SizeBDiagCursor);
        return;
    case 7:
        widget->setCursor(Qt::SizeVerCursor);
        return;
    case 8:
        widget->setCursor(Qt::SizeFDiagCursor);
        return;
    case 9:
        widget->setCursor(Qt::SizeHorCursor);
        return;
    case 10:
        widget->setCursor(Qt::UpArrowCursor);
        return;
    case 11:
        widget->setCursor(Qt::WaitCursor);
        return;
    case 12:
        widget->setCursor(Qt::ForbiddenCursor);
        return;
    case 13:
        widget->setCursor(Qt::BusyCursor);
        return;
    case 14:
        widget->setCursor(Qt::WhatsThisCursor);
        return;
    default:
        widget->setCursor(Qt::ArrowCursor);
        return;
    }
}

} // namespace qelm::cardola
