/*
 * Turns a page layout into "key=number" text and back, and decides whether a sheet can be laid out
 * from it. One table of keys drives the writing, the line parser and the copying, so these agree
 * on which fields make up a layout. Loading splits the text into lines and hands them in order to
 * the parser, which writes straight into the page and label objects. The load meant for sheets
 * runs the same steps on a temporary layout, checks the outcome and only then copies it over the
 * live one.
 */
#include "clslabellayout.h"

#include "clslabelitemprops.h"
#include "clslabelpageprops.h"

#include "platform/core/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/core/textfile.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_Cardola.clsLabelLayout", qelm::cardola::clsLabelLayout)

namespace qelm::cardola {

namespace {

// The twelve keys of the file in their written order, with the field each
// one stands for.
struct Key
{
    // Exactly one of the two member pointers is set in each row. The loops test page first and
    // otherwise use item untested, so a row with neither would go through a null member pointer.
    const char *name;
    qint32 clsLabelPageProps::*page;
    qint32 clsLabelItemProps::*item;
};

// The order matters for writing only, as reading goes by name. A number added to the page or label
// class is saved, loaded and copied only once it has a row here.
constexpr Key keys[] = {
    {"PageWidth", &clsLabelPageProps::Width, nullptr},
    {"PageHeight", &clsLabelPageProps::Height, nullptr},
    {"PageMarginLeft", &clsLabelPageProps::LeftMargin, nullptr},
    {"PageMarginRight", &clsLabelPageProps::RightMargin, nullptr},
    {"PageMarginTop", &clsLabelPageProps::TopMargin, nullptr},
    {"PageMarginBottom", &clsLabelPageProps::BottomMargin, nullptr},
    {"PageSpacingHorizontal", &clsLabelPageProps::HorizontalSpacing, nullptr},
    {"PageSpacingVertical", &clsLabelPageProps::VerticalSpacing, nullptr},
    {"ItemWidth", nullptr, &clsLabelItemProps::Width},
    {"ItemHeight", nullptr, &clsLabelItemProps::Height},
    {"ItemsWide", &clsLabelPageProps::ItemsWide, nullptr},
    {"ItemsHigh", &clsLabelPageProps::ItemsHigh, nullptr},
};

const QString clslabellayoutCrLf = QStringLiteral("\r\n");

} // namespace

clsLabelLayout::clsLabelLayout(QObject *parent) : QObject(parent) {}

clsLabelPageProps *clsLabelLayout::PageProps()
{
    // A QPointer turns null when its object is deleted, so a part destroyed elsewhere is made anew
    // with zero fields instead of being used after its end. The layout is the parent and deletes
    // the part with itself.
    if (!m_pageProps)
        m_pageProps = new clsLabelPageProps(this);
    return m_pageProps;
}

clsLabelItemProps *clsLabelLayout::ItemProps()
{
    if (!m_itemProps)
        m_itemProps = new clsLabelItemProps(this);
    return m_itemProps;
}

QString clsLabelLayout::layoutText()
{
    QStringList lines{QString::fromLatin1(FileHeader), QString::fromLatin1(Separator)};
    for (const Key &key : keys) {
        // Reading a part makes it if it is absent, which is why this method is not const. An
        // untouched layout therefore writes all its keys with the value 0, from "PageWidth=0" on.
        const qint32 value = key.page ? PageProps()->*key.page : ItemProps()->*key.item;
        lines.append(QString::fromLatin1(key.name) + QLatin1Char('=') + QString::number(value));
    }
    // The last line has no line end.
    return lines.join(clslabellayoutCrLf);
}

QVariant clsLabelLayout::SaveLayOutToFile(const QString &FileName)
{
    // The write comes first, so an error raised by it leaves before the success message is shown.
    TextFile::write(FileName, layoutText());
    MsgBox(QStringLiteral("Successfully Created\n\n") + FileName, vbOKOnly,
           QStringLiteral("Qelm_Cardola"));
    return QVariant();
}

QStringList clsLabelLayout::splitLayoutLines(const QString &text)
{
    // Files come from Linux editors as well: a line ends at CR LF, CR or LF.
    QStringList lines;
    // Here start is the first character of a line and end the first one past its text. Blank lines
    // are kept as empty strings so that list positions match the file's line numbers, but a line
    // end at the very end adds no further line: "A\r\n\r\nB\r\n" gives "A", "" and "B".
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\r')
               && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        // Steps over the LF of a CR LF pair. Without this the pair would count as two line ends
        // and yield an extra empty line, which the parser rejects for holding no "=".
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}

void clsLabelLayout::copyFrom(clsLabelLayout &other)
{
    // Assigns number by number into this layout's own parts, so pointers already obtained from
    // PageProps or ItemProps stay valid and see the new values. The label's item lists have no key
    // and stay as they are.
    for (const Key &key : keys) {
        if (key.page)
            PageProps()->*key.page = other.PageProps()->*key.page;
        else
            ItemProps()->*key.item = other.ItemProps()->*key.item;
    }
}

QString clsLabelLayout::sheetProblem(const clsLabelPageProps &page, const clsLabelItemProps &item)
{
    const auto mm = [](qint64 tenths) {
        return QString::number(double(tenths) / 10.0, 'f', 1) + QStringLiteral(" mm");
    };
    // At real size 5779 tenths make about 32763 twips, just within the signed 16-bit limit of
    // 32767; 5780 would make about 32768. The first test that fails supplies the answer, so later
    // ones can rely on the earlier ones.
    if (page.Width <= 0 || page.Height <= 0 || page.Width > MaxPaperSide
        || page.Height > MaxPaperSide) {
        return QStringLiteral("the paper must be larger than 0 and at most %1 a side (it is %2 "
                              "by %3)")
            .arg(mm(MaxPaperSide), mm(page.Width), mm(page.Height));
    }
    if (item.Width <= 0 || item.Height <= 0) {
        return QStringLiteral("a label must be larger than 0 (it is %1 by %2)")
            .arg(mm(item.Width), mm(item.Height));
    }
    // The counts must be settled before the sums below: a count of 0 would make the number of gaps
    // -1 and take a gap off the length.
    if (page.ItemsWide < 1 || page.ItemsWide > MaxItemsWide || page.ItemsHigh < 1
        || page.ItemsHigh > MaxItemsHigh) {
        return QStringLiteral("a sheet holds 1 to %1 labels across and 1 to %2 down (this one "
                              "asks for %3 across and %4 down)")
            .arg(MaxItemsWide)
            .arg(MaxItemsHigh)
            .arg(page.ItemsWide)
            .arg(page.ItemsHigh);
    }
    if (page.LeftMargin < 0 || page.RightMargin < 0 || page.TopMargin < 0 || page.BottomMargin < 0
        || page.HorizontalSpacing < 0 || page.VerticalSpacing < 0)
        return QStringLiteral("margins and gaps cannot be negative");
    // 64-bit sums: the counts are small, the lengths any 32-bit value.
    const qint64 across = qint64(page.LeftMargin) + qint64(item.Width) * page.ItemsWide
                          + qint64(page.HorizontalSpacing) * (page.ItemsWide - 1);
    // This is the lower edge of the last label, without the bottom margin. A top margin of 100,
    // three labels of 500 and gaps of 20 give 100 + 1500 + 2 x 20 = 1640, or 164.0 mm.
    const qint64 down = qint64(page.TopMargin) + qint64(item.Height) * page.ItemsHigh
                        + qint64(page.VerticalSpacing) * (page.ItemsHigh - 1);
    // Labels past the paper are the page layout window's question; a sheet
    // holds them as long as they stay within its 16-bit twip positions.
    if (across > MaxPaperSide) {
        return QStringLiteral("the labels reach %1 across, beyond the %2 a sheet can hold")
            .arg(mm(across), mm(MaxPaperSide));
    }
    if (down > MaxPaperSide) {
        return QStringLiteral("the labels reach %1 down, beyond the %2 a sheet can hold")
            .arg(mm(down), mm(MaxPaperSide));
    }
    return QString();
}

QVariant clsLabelLayout::LoadLayOutFromFile(const QString &FileName)
{
    // The whole text is read before the first line is applied, so an error in reading the file
    // leaves the layout as it was.
    applyLines(splitLayoutLines(TextFile::read(FileName)));
    return QVariant();
}

void clsLabelLayout::applyLines(const QStringList &lines)
{
    const QString source = QStringLiteral("clsLabelLayout::LoadLayOutFromFile");
    // Each line is applied as it is read: a failing line stops the reading,
    // and what the lines before it set stays set.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            LoadPropertyFromString(lines.at(i));
        } catch (const VbError &e) {
            // What is wrong is told of the file and its line.
            throw VbError(
                e.number(), source,
                QStringLiteral("Line %1 of the file: %2").arg(i + 1).arg(e.description()));
        }
    }
}

void clsLabelLayout::loadForSheets(const QString &FileName)
{
    // Read into a copy: the sheets are laid out from whole files only.
    clsLabelLayout staged;
    // Starting from the current values lets keys the file lacks keep them, and the check below
    // then judges the mixture: a file with only "PageWidth=2100" is tested with the height in use.
    staged.copyFrom(*this);
    const QStringList lines = splitLayoutLines(TextFile::read(FileName));
    staged.applyLines(lines);
    const QString problem = sheetProblem(*staged.PageProps(), *staged.ItemProps());
    if (!problem.isEmpty()) {
        // Every line was read, so the keys the file gives are its lines'.
        QStringList given;
        // Takes the text before the first "=", just as the parser does, so both see the same keys.
        // The header lines hold no "=" and drop out.
        for (const QString &line : lines) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals >= 0)
                given.append(line.left(equals));
        }
        QStringList missing;
        // Unknown keys raise nothing, so a file made up of them alone can get this far. This flag
        // tells such a file from one that lacks only some keys.
        bool any = false;
        for (const Key &k : keys) {
            if (given.contains(QLatin1String(k.name)))
                any = true;
            else
                missing.append(QString::fromLatin1(k.name));
        }
        QString text =
            QStringLiteral("No sheet can be laid out from this page layout: %1.").arg(problem);
        if (!any) {
            // The earlier text becomes the second half of this sentence, so its first letter is
            // lowered: "No sheet" turns into "no sheet".
            text = QStringLiteral("The file holds no page layout values (lines such as "
                                  "\"PageWidth=2100\"), so %1")
                       .arg(text.at(0).toLower() + text.mid(1));
        } else if (!missing.isEmpty()) {
            text += QStringLiteral(" The file does not give %1; those keep the values of the "
                                   "layout in use.")
                        .arg(missing.join(QStringLiteral(", ")));
        }
        throw VbError(vberr::InvalidPropertyValue, QStringLiteral("clsLabelLayout::loadForSheets"),
                      text);
    }
    // The live layout's numbers are first changed here, after every step that can raise on the
    // file's content.
    copyFrom(staged);
}

void clsLabelLayout::LoadPropertyFromString(const QString &PropString)
{
    // Both header lines must match exactly and must be skipped before the search for "=", which
    // they do not hold.
    if (PropString == QLatin1String(FileHeader) || PropString == QLatin1String(Separator))
        return;
    const QString source = QStringLiteral("clsLabelLayout::LoadPropertyFromString");
    const qsizetype equals = PropString.indexOf(QLatin1Char('='));
    if (equals < 0) {
        throw VbError(vberr::InvalidProcedureCall, source,
                      QStringLiteral("Invalid procedure call or argument: the page layout line "
                                     "\"%1\" holds no \"=\"")
                          .arg(PropString));
    }
    const QString key = PropString.left(equals);
    for (const Key &k : keys) {
        // The comparison is exact in case and spaces, so "pagewidth=1" counts as unknown. The
        // value of an unknown key is never converted, and "Other=abc" passes without an error.
        if (key != QLatin1String(k.name))
            continue;
        qint32 value = 0;
        try {
            // Conversion goes through a local value, so a failure leaves the field untouched.
            // Negative and zero numbers are accepted here; sheetProblem is what judges ranges. The
            // message quotes at most 80 characters of the line.
            value = vb::CLng(PropString.mid(equals + 1));
        } catch (const VbError &e) {
            throw VbError(e.number(), source,
                          QStringLiteral("%1: the page layout line \"%2\"")
                              .arg(e.description(), PropString.left(80)));
        }
        if (k.page)
            PageProps()->*k.page = value;
        else
            ItemProps()->*k.item = value;
        return;
    }
}

} // namespace qelm::cardola
