/*
 * Converts a report layout to its line-based text and back. write puts out two heading lines, the
 * two counts, the page size, then 16 lines per label and 5 per picture. read takes the same
 * sequence through a LineCursor, whose typed calls each consume one line and drop its key. The
 * order of the calls in read is thus the file format, and must change together with write. Bad
 * values and missing lines end the read with a VbError.
 */
#include "layoutfile.h"

#include "platform/core/programlog.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QLocale>

#include <cmath>

namespace qelm::quillet {

namespace {

const QString layoutfileSource = QStringLiteral("QuilletOCX::OpenLayout");

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

[[noreturn]] void malformed(const QString &what)
{
    throw VbError(vberr::TypeMismatch, layoutfileSource,
                  QStringLiteral("Type mismatch (%1)").arg(what));
}

// Walks the lines once, forward only. It keeps a reference to the list, which must outlive it, and
// peek needs a line to be left, so atEnd is asked first.
class LineCursor
{
public:
    explicit LineCursor(const QStringList &lines) : m_lines(lines) {}
    bool atEnd() const { return m_at >= m_lines.size(); }
    const QString &peek() const { return m_lines.at(m_at); }
    QString next()
    {
        if (atEnd()) {
            throw VbError(
                62, layoutfileSource,
                QStringLiteral("Input past end of file (line %1 is missing)").arg(m_at + 1));
        }
        return m_lines.at(m_at++);
    }
    QString value() { return LayoutFile::textAfterEquals(next()); }
    double number() { return LayoutFile::readNumber(value()); }
    qint16 whole16()
    {
        // Rounds before the range test, with halves going to the even number in the default
        // rounding mode: 2.5 gives 2, 32767.4 gives 32767, and 32767.5 becomes 32768 and
        // overflows.
        const double n = std::nearbyint(number());
        if (n < -32768.0 || n > 32767.0)
            throw VbError(vberr::Overflow, layoutfileSource, QStringLiteral("Overflow"));
        return qint16(n);
    }
    qint32 whole32()
    {
        const double n = std::nearbyint(number());
        if (n < -2147483648.0 || n > 2147483647.0)
            throw VbError(vberr::Overflow, layoutfileSource, QStringLiteral("Overflow"));
        return qint32(n);
    }
    // Accepts the words in any case, or a number where anything but zero is true, so "-1" is true.
    // Other text raises the type mismatch of readNumber.
    bool boolean()
    {
        const QString text = value().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return LayoutFile::readNumber(text) != 0.0;
    }

private:
    const QStringList &m_lines;
    qsizetype m_at = 0;
};

} // namespace

// Splits at the first "=" only, so a caption may contain more: "Label(1).Caption=a=b" gives "a=b".
QString LayoutFile::textAfterEquals(const QString &line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : line.mid(at + 1);
}

QString LayoutFile::singleText(double value)
{
    // Narrowing to float first means the text shows single precision: 1234567.8 becomes "1234568",
    // and 10000000 is written "1E+07".
    const float single = float(value);
    QString text = QString::number(double(single), 'g', 7);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

double LayoutFile::readNumber(const QString &text)
{
    QString plain = text.trimmed();
    // Every comma becomes a decimal point, so "1,5" is 1.5, while "1.234,5" turns into "1.234.5"
    // and is refused.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // The parser accepts "inf" and "nan", which no size or count can use, hence the finite test.
    if (!ok || !std::isfinite(value))
        malformed(text.isEmpty() ? QStringLiteral("empty value") : text);
    return value;
}

// Rejects separators, ".." and ":" so that a name cannot form a path; a single dot inside a name
// is allowed.
bool LayoutFile::isSafePictureName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char(':'));
}

QByteArray LayoutFile::write(const ReportLayout &layout)
{
    QStringList lines;
    lines << QStringLiteral("QelmLayoutFile") << QStringLiteral("###########");
    lines << QStringLiteral("NumberOfLabels=%1").arg(layout.labels.size());
    lines << QStringLiteral("NumberOfPictures=%1").arg(layout.pictures.size());
    lines << QStringLiteral("PageHeight=") + singleText(layout.pageHeight);
    lines << QStringLiteral("PageWidth=") + singleText(layout.pageWidth);
    for (qsizetype i = 0; i < layout.labels.size(); ++i) {
        const LayoutBox &b = layout.labels.at(i);
        const QString key = QStringLiteral("Label(%1).").arg(i + 1);
        lines << key + QStringLiteral("Top=") + singleText(b.top)
              << key + QStringLiteral("Left=") + singleText(b.left)
              << key + QStringLiteral("Height=") + singleText(b.height)
              << key + QStringLiteral("Width=") + singleText(b.width)
              << key + QStringLiteral("Caption=") + b.caption
              << key + QStringLiteral("FontName=") + b.fontName
              << key + QStringLiteral("FontSize=") + singleText(b.fontSize)
              << key + QStringLiteral("FontBold=") + boolText(b.fontBold)
              << key + QStringLiteral("FontItalic=") + boolText(b.fontItalic)
              << key + QStringLiteral("FontUnderline=") + boolText(b.fontUnderline)
              << key + QStringLiteral("FontStrikeThru=") + boolText(b.fontStrikethru)
              << key + QStringLiteral("ForeColor=") + QString::number(b.foreColor)
              << key + QStringLiteral("BackColor=") + QString::number(b.backColor)
              << key + QStringLiteral("Alignment=") + QString::number(b.alignment)
              << key + QStringLiteral("Border=") + QString::number(b.borderStyle)
              << key + QStringLiteral("Tag=") + b.tag;
    }
    for (qsizetype j = 0; j < layout.pictures.size(); ++j) {
        const LayoutPicture &p = layout.pictures.at(j);
        // Numbers start at 1, and the name must match the "Picture<j>.bmp" file that
        // LayoutArchive::save writes for the same position.
        const QString key = QStringLiteral("Pic(%1).").arg(j + 1);
        lines << key + QStringLiteral("Top=") + singleText(p.top)
              << key + QStringLiteral("Left=") + singleText(p.left)
              << key + QStringLiteral("Height=") + singleText(p.height)
              << key + QStringLiteral("Width=") + singleText(p.width)
              << key + QStringLiteral("PictureName=Picture%1").arg(j + 1);
    }
    QByteArray bytes;
    for (const QString &line : std::as_const(lines)) {
        // A line break inside a value would shift every later line.
        QString oneLine = line;
        // The pair goes first so that it becomes one space; replacing the single characters first
        // would leave two. Breaks are not restored on reading.
        oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        bytes += oneLine.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

ReportLayout LayoutFile::read(const QStringList &lines, double pageWidth, double pageHeight,
                              const PictureLoader &loadPicture)
{
    ReportLayout layout;
    layout.pageWidth = pageWidth;
    layout.pageHeight = pageHeight;
    LineCursor in(lines);
    // Skips the two heading lines without testing them.
    in.next();
    in.next();
    // Counts are 16-bit, so more than 32767 labels or pictures raises Overflow.
    const qint16 n = in.whole16();
    const qint16 m = in.whole16();
    if (n < 0 || m < 0)
        malformed(QStringLiteral("negative count"));
    // The page size is optional, and this is the one place where a key matters:
    // "PageHeight=16839.9" has no "Label" and is read as a page side, while "Label(1).Top=0" is
    // left for the loop below.
    if (!in.atEnd() && !in.peek().contains(QLatin1String("Label"), Qt::CaseInsensitive)) {
        // Both lines are consumed before the sides are judged, so a refused size still leaves the
        // cursor at the next entry. 16839.9 is rounded to 16840.
        const qint16 height = in.whole16();
        const qint16 width = in.whole16();
        // A side no page can have keeps the control's own, and says so in the log.
        if (ReportLayout::pageSideAllowed(height) && ReportLayout::pageSideAllowed(width)) {
            layout.pageHeight = height;
            layout.pageWidth = width;
        } else {
            writeProgramLog(QStringLiteral("Layout.qelm: the page %1 x %2 twips is not a page "
                                           "size; %3 x %4 is used.")
                                .arg(width)
                                .arg(height)
                                .arg(pageWidth)
                                .arg(pageHeight));
        }
    }
    for (int i = 0; i < n; ++i) {
        LayoutBox b;
        b.top = in.number();
        b.left = in.number();
        b.height = in.number();
        b.width = in.number();
        // Taken untrimmed; an empty value replaces the struct's default, as with the font name.
        b.caption = in.value();
        b.fontName = in.value();
        b.fontSize = in.number();
        b.fontBold = in.boolean();
        b.fontItalic = in.boolean();
        b.fontUnderline = in.boolean();
        b.fontStrikethru = in.boolean();
        b.foreColor = in.whole32();
        b.backColor = in.whole32();
        b.alignment = in.whole16();
        b.borderStyle = in.whole16();
        b.tag = in.value();
        layout.labels.append(b);
    }
    for (int j = 0; j < m; ++j) {
        LayoutPicture p;
        p.top = in.number();
        p.left = in.number();
        p.height = in.number();
        p.width = in.number();
        const QString name = in.value();
        // Tested before the loader sees the name, since the loader builds a file name from it.
        if (!isSafePictureName(name)) {
            throw VbError(
                vberr::InvalidFileFormat, layoutfileSource,
                QStringLiteral("The picture name '%1' is not a file of the layout").arg(name));
        }
        // Whatever the loader throws ends the read, and the partly filled layout is dropped. The
        // loader must be callable when the picture count is above zero.
        p.image = loadPicture(name);
        layout.pictures.append(p);
    }
    return layout;
}

} // namespace qelm::quillet
