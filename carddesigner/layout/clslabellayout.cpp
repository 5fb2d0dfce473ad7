#include "clslabellayout.h"

#include "clslabelitemprops.h"
#include "clslabelpageprops.h"

#include "platform/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/textfile.h"
#include "platform/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_Cardola.clsLabelLayout", qelm::cardola::clsLabelLayout)

namespace qelm::cardola {

namespace {

// The twelve keys of the file in their written order, with the field each
// one stands for.
struct Key
{
    const char *name;
    qint32 clsLabelPageProps::*page;
    qint32 clsLabelItemProps::*item;
};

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

clsLabelLayout::clsLabelLayout(QObject *parent) : QObject(parent)
{
}

clsLabelPageProps *clsLabelLayout::PageProps()
{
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
        const qint32 value = key.page ? PageProps()->*key.page : ItemProps()->*key.item;
        lines.append(QString::fromLatin1(key.name) + QLatin1Char('=') + QString::number(value));
    }
    // The last line has no line end.
    return lines.join(clslabellayoutCrLf);
}

QVariant clsLabelLayout::SaveLayOutToFile(const QString &FileName)
{
    TextFile::write(FileName, layoutText());
    MsgBox(QStringLiteral("Successfully Created\n\n") + FileName, vbOKOnly,
           QStringLiteral("Qelm_Cardola"));
    return QVariant();
}

QStringList clsLabelLayout::splitLayoutLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), start);
        if (cr < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, cr - start));
        start = cr + 1;
        if (start < text.size() && text.at(start) == QLatin1Char('\n'))
            ++start;
    }
    return lines;
}

QVariant clsLabelLayout::LoadLayOutFromFile(const QString &FileName)
{
    const QStringList lines = splitLayoutLines(TextFile::read(FileName));
    for (const QString &line : lines)
        LoadPropertyFromString(line);
    return QVariant();
}

void clsLabelLayout::LoadPropertyFromString(const QString &PropString)
{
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
        if (key != QLatin1String(k.name))
            continue;
        qint32 value = 0;
        try {
            value = vb::CLng(PropString.mid(equals + 1));
        } catch (const VbError &e) {
            throw VbError(e.number(), source, e.description());
        }
        if (k.page)
            PageProps()->*k.page = value;
        else
            ItemProps()->*k.item = value;
        return;
    }
}

} // namespace qelm::cardola
