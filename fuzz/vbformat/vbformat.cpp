// Format pictures from layouts and report statements: the value's text, then
// a line break, then the picture. Any picture gives a text or is refused.

#include "fuzzsupport.h"

#include "platform/core/vbrt.h"

#include <QDateTime>

using namespace qelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString input = fuzz::text(data, size);
    const qsizetype cut = input.indexOf(QLatin1Char('\n'));
    const QString value = cut < 0 ? QString() : input.left(cut);
    const QString picture = cut < 0 ? input : input.mid(cut + 1);
    bool number = false;
    const double d = value.toDouble(&number);
    const QList<QVariant> values{QVariant(value), QVariant(number ? d : 1234.5678),
                                 QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
                                 QVariant(true), QVariant()};
    for (const QVariant &v : values)
        fuzz::refusalIsClean([&] { vb::Format(v, picture); });
    return 0;
}
