#include "pageproperties.h"

#include "moddraw.h"
#include "pagemeasures.h"
#include "updown.h"

#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"

#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QELM_REGISTER_COMPONENT("Qelm_Cardola.PageProperties", qelm::cardola::PageProperties)

namespace qelm::cardola {

namespace {

// The control keeps one size, in twips.
constexpr double ControlWidth = 4680.0;
constexpr double ControlHeight = 7815.0;

struct FieldSpec
{
    const char *name;
    const char *caption;
    const char *spinner; // nullptr: none
    qint32 step;
    qint32 minimum;
    qint32 maximum;
};

// The fields of each frame, in the order they are shown.
const FieldSpec itemFields[] = {
    {"txtItemWidth", "Item Width", "spinWidth", 5, 0, 1200},
    {"txtItemHeight", "Item Height", "spinHeight", 5, 0, 1200},
};
const FieldSpec spacingFields[] = {
    {"txtAboveBelow", "Vertical", "spinAboveBelow", 5, 0, 200},
    {"txtLeftRight", "Horizontal", "spinLeftRight", 5, 0, 200},
};
const FieldSpec countFields[] = {
    {"txtObjectsWide", "Items Wide", "spinWide", 1, 1, 5},
    {"txtObjectsHigh", "Items High", "spinHigh", 1, 1, 10},
};
const FieldSpec borderFields[] = {
    {"txtTop", "Top", "spinTop", 5, 0, 200},
    {"txtBottom", "Bottom", "spinBottom", 5, 0, 200},
    {"txtLeft", "Left", "spinLeft", 5, 0, 200},
    {"txtRight", "Right", "spinRight", 5, 0, 200},
};
const FieldSpec paperFields[] = {
    {"txtPWidth", "Width", nullptr, 0, 0, 0},
    {"txtPHeight", "Height", nullptr, 0, 0, 0},
};

// The fields that must hold a length when the layout is saved.
const char *const lengthFields[] = {
    "txtItemHeight", "txtItemWidth",  "txtLeft",      "txtRight",   "txtTop",
    "txtBottom",     "txtAboveBelow", "txtLeftRight", "txtPHeight", "txtPWidth"};
// The fields whose every change redraws the diagram (not the paper size).
const char *const diagramFields[] = {
    "txtItemWidth", "txtItemHeight", "txtLeft",      "txtTop",         "txtRight",
    "txtBottom",    "txtAboveBelow", "txtLeftRight", "txtObjectsWide", "txtObjectsHigh"};

QString captionOf(const QString &fieldName)
{
    const auto find = [&fieldName](const auto &fields) -> QString {
        for (const FieldSpec &f : fields) {
            if (fieldName == QLatin1String(f.name))
                return QString::fromLatin1(f.caption);
        }
        return QString();
    };
    for (const QString &found : {find(itemFields), find(spacingFields), find(countFields),
                                 find(borderFields), find(paperFields)}) {
        if (!found.isEmpty())
            return found;
    }
    return fieldName;
}

bool warnOverPaper(const QString &dimension)
{
    const QString text =
        QStringList{
            QStringLiteral("The Properties you have entered exceed the Paper %1").arg(dimension),
            QStringLiteral("This may cause incorrect results when printing"),
            QString(),
            QStringLiteral("Click OK to proceed with these values anyway"),
            QString(),
            QStringLiteral("Click Cancel to go back and edit the values")}
            .join(QStringLiteral("\r\n"));
    return MsgBox(text, vbOKCancel | vbExclamation, QStringLiteral("Page Properties")) == vbOK;
}

} // namespace

PageProperties::PageProperties(QWidget *parent) : QWidget(parent)
{
    build();
    readLayout();
    fillPaperSizes();
    ReloadPreview();
}

QLineEdit *PageProperties::field(const QString &name) const
{
    return m_fields.value(name);
}

UpDown *PageProperties::spinner(const QString &name) const
{
    return m_spinners.value(name);
}

void PageProperties::build()
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Extender::resize(this, ControlWidth, ControlHeight);
    setFixedSize(size());

    m_diagram = new PictureBox(this);
    m_diagram->setObjectName(QStringLiteral("picLayout"));
    Extender::attach(m_diagram);
    Extender::setBounds(m_diagram, 60, 60, 4515, 3240);

    auto *properties = new QWidget(this);
    properties->setObjectName(QStringLiteral("fraProperties"));
    Extender::attach(properties);
    Extender::setBounds(properties, 165, 3435, 4275, 4350);
    auto *column = new QVBoxLayout(properties);
    column->setContentsMargins(0, 0, 0, 0);

    const auto addFields = [this](QWidget *frame, const auto &fields) {
        auto *grid = new QGridLayout(frame);
        int row = 0;
        for (const FieldSpec &spec : fields) {
            auto *edit = new QLineEdit(frame);
            edit->setObjectName(QString::fromLatin1(spec.name));
            grid->addWidget(new QLabel(QString::fromLatin1(spec.caption), frame), row, 0);
            grid->addWidget(edit, row, 1);
            m_fields.insert(edit->objectName(), edit);
            if (spec.spinner) {
                auto *updown = new UpDown(spec.step, spec.minimum, spec.maximum, frame);
                updown->setObjectName(QString::fromLatin1(spec.spinner));
                grid->addWidget(updown, row, 2);
                m_spinners.insert(updown->objectName(), updown);
                const QString fieldName = edit->objectName();
                connect(updown, &UpDown::stepped, this, [this, fieldName, updown](qint32 by) {
                    trapErrors(updown->objectName() + QStringLiteral("_Change"),
                               [&] { spin(fieldName, by, updown->minimum(), updown->maximum()); });
                });
            }
            ++row;
        }
        return grid;
    };
    const auto frame = [](const QString &title, const QString &name, QWidget *parent) {
        auto *box = new QGroupBox(title, parent);
        box->setObjectName(name);
        return box;
    };

    auto *itemRow = new QHBoxLayout;
    QGroupBox *item =
        frame(QStringLiteral("Item Properties"), QStringLiteral("fraItemProperties"), properties);
    addFields(item, itemFields);
    QGroupBox *spacing =
        frame(QStringLiteral("Item Spacing"), QStringLiteral("fraSpacing"), properties);
    addFields(spacing, spacingFields);
    itemRow->addWidget(item);
    itemRow->addWidget(spacing);
    column->addLayout(itemRow);

    QGroupBox *page =
        frame(QStringLiteral("Page Properties"), QStringLiteral("fraPageProperties"), properties);
    auto *pageColumn = new QVBoxLayout(page);
    auto *pageRow = new QHBoxLayout;
    auto *counts = new QWidget(page);
    addFields(counts, countFields);
    QGroupBox *border =
        frame(QStringLiteral("Border Properties"), QStringLiteral("fraBorder"), page);
    addFields(border, borderFields);
    pageRow->addWidget(counts);
    pageRow->addWidget(border);
    pageColumn->addLayout(pageRow);
    QGroupBox *paper = frame(QStringLiteral("Paper Size"), QStringLiteral("fraPage"), page);
    QGridLayout *paperGrid = addFields(paper, paperFields);
    m_paper = new QComboBox(paper);
    m_paper->setObjectName(QStringLiteral("cmbPaperSize"));
    paperGrid->addWidget(m_paper, 0, 2, 2, 1);
    pageColumn->addWidget(paper);
    column->addWidget(page);

    m_save = new QPushButton(QStringLiteral("Save"), properties);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    column->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { Save(); }));

    // The rows keep at least the height their font needs; the control grows
    // below the diagram by what they lacked.
    const QSize needed = properties->minimumSizeHint().expandedTo(properties->size());
    const QSize extra = needed - properties->size();
    properties->resize(needed);
    setFixedSize(size() + extra);

    // Kept off the visible area, as the control always had it.
    m_preview = new QPushButton(QStringLiteral("Preview"), this);
    m_preview->setObjectName(QStringLiteral("cmdPreview"));
    Extender::attach(m_preview);
    Extender::setBounds(m_preview, 5520, 1980, 915, 615);
    connect(m_preview, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdPreview_Click"), [this] { ReloadPreview(); }));

    for (const char *name : diagramFields) {
        connect(m_fields.value(QString::fromLatin1(name)), &QLineEdit::textChanged, this,
                trapped(QString::fromLatin1(name) + QStringLiteral("_Change"),
                        [this] { ReloadPreview(); }));
    }
    connect(m_paper, &QComboBox::activated, this, [this](int index) {
        trapErrors(QStringLiteral("cmbPaperSize_Click"), [&] { choosePaper(index); });
    });
}

void PageProperties::readLayout()
{
    clsLabelLayout &layout = *library().CurrentPageLayout();
    const clsLabelPageProps &page = *layout.PageProps();
    const clsLabelItemProps &item = *layout.ItemProps();
    const auto set = [this](const char *name, const QString &text) {
        m_fields.value(QString::fromLatin1(name))->setText(text);
    };
    const auto length = [this](qint32 tenths) {
        return PageMeasures::fieldFromTenths(tenths, m_locale);
    };
    set("txtItemWidth", length(item.Width));
    set("txtItemHeight", length(item.Height));
    set("txtAboveBelow", length(page.VerticalSpacing));
    set("txtLeftRight", length(page.HorizontalSpacing));
    set("txtObjectsWide", QString::number(page.ItemsWide));
    set("txtObjectsHigh", QString::number(page.ItemsHigh));
    set("txtTop", length(page.TopMargin));
    set("txtBottom", length(page.BottomMargin));
    set("txtLeft", length(page.LeftMargin));
    set("txtRight", length(page.RightMargin));
    set("txtPWidth", length(page.Width));
    set("txtPHeight", length(page.Height));
}

void PageProperties::fillPaperSizes()
{
    for (const PageMeasures::PaperSize &size : PageMeasures::paperSizes())
        m_paper->addItem(size.name);
    // The list shows the stored paper; the fields keep the stored size.
    const clsLabelPageProps &page = *library().CurrentPageLayout()->PageProps();
    m_paper->setCurrentIndex(PageMeasures::paperIndexFor(page.Width, page.Height));
}

void PageProperties::choosePaper(int index)
{
    const QList<PageMeasures::PaperSize> &sizes = PageMeasures::paperSizes();
    if (index < 0 || index >= sizes.size())
        return;
    m_paper->setCurrentIndex(index);
    // The list's texts are written as they stand in the user's number format.
    const auto shown = [this](const QString &text) {
        const std::optional<qint32> tenths = PageMeasures::tenthsFromField(text, QLocale::c());
        return tenths ? PageMeasures::fieldFromTenths(*tenths, m_locale) : QString();
    };
    m_fields.value(QStringLiteral("txtPWidth"))->setText(shown(sizes.at(index).width));
    m_fields.value(QStringLiteral("txtPHeight"))->setText(shown(sizes.at(index).height));
}

void PageProperties::spin(const QString &fieldName, qint32 by, qint32 minimum, qint32 maximum)
{
    QLineEdit *edit = m_fields.value(fieldName);
    edit->setText(
        QString::number(PageMeasures::spinnerStep(edit->text(), by, minimum, maximum, m_locale)));
}

void PageProperties::ReloadPreview()
{
    const auto value = [this](const char *name) {
        return PageMeasures::diagramValue(m_fields.value(QString::fromLatin1(name))->text(),
                                          m_locale);
    };
    modDraw::DrawSheetDiagram(m_diagram->surface(), value("txtItemWidth"), value("txtItemHeight"),
                              value("txtLeft"), value("txtTop"), value("txtAboveBelow"),
                              value("txtLeftRight"));
}

bool PageProperties::Save()
{
    const QString title = QStringLiteral("PageProperties");
    const auto text = [this](const char *name) {
        return m_fields.value(QString::fromLatin1(name))->text();
    };
    // Every length, then the two counts.
    QList<const char *> names(std::begin(lengthFields), std::end(lengthFields));
    const qsizetype lengths = names.size();
    names << "txtObjectsWide"
          << "txtObjectsHigh";
    for (const char *name : std::as_const(names)) {
        if (text(name).trimmed().isEmpty()) {
            MsgBox(QStringLiteral("All Properties must have a value!"), vbOKOnly, title);
            return false;
        }
    }
    QHash<QString, qint32> v;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const char *name = names.at(i);
        const bool length = i < lengths;
        const std::optional<qint32> value =
            length ? PageMeasures::tenthsFromField(text(name), m_locale)
                   : PageMeasures::countFromField(text(name), m_locale);
        if (!value) {
            MsgBox(QStringLiteral("%1 must be %2: \"%3\"")
                       .arg(captionOf(QString::fromLatin1(name)),
                            length ? QStringLiteral("a number of millimetres")
                                   : QStringLiteral("a whole number"),
                            text(name)),
                   vbOKOnly | vbExclamation, title);
            return false;
        }
        v.insert(QString::fromLatin1(name), *value);
    }
    const auto at = [&v](const char *name) { return v.value(QString::fromLatin1(name)); };

    // What no sheet can hold is refused, as a page layout file of it would be.
    clsLabelLayout wanted;
    wanted.ItemProps()->Height = at("txtItemHeight");
    wanted.ItemProps()->Width = at("txtItemWidth");
    clsLabelPageProps &want = *wanted.PageProps();
    want.LeftMargin = at("txtLeft");
    want.RightMargin = at("txtRight");
    want.TopMargin = at("txtTop");
    want.BottomMargin = at("txtBottom");
    want.VerticalSpacing = at("txtAboveBelow");
    want.HorizontalSpacing = at("txtLeftRight");
    want.Height = at("txtPHeight");
    want.Width = at("txtPWidth");
    want.ItemsHigh = at("txtObjectsHigh");
    want.ItemsWide = at("txtObjectsWide");
    const QString problem = clsLabelLayout::sheetProblem(want, *wanted.ItemProps());
    if (!problem.isEmpty()) {
        QString sentence = problem;
        sentence[0] = sentence.at(0).toUpper();
        MsgBox(sentence + QLatin1Char('.'), vbOKOnly | vbExclamation,
               QStringLiteral("Page Properties"));
        return false;
    }

    if (PageMeasures::heightTotal(at("txtItemHeight"), at("txtObjectsHigh"), at("txtTop"),
                                  at("txtBottom"), at("txtAboveBelow"))
            > at("txtPHeight")
        && !warnOverPaper(QStringLiteral("Height")))
        return false;
    if (PageMeasures::widthTotal(at("txtItemWidth"), at("txtObjectsWide"), at("txtLeft"),
                                 at("txtRight"), at("txtLeftRight"))
            > at("txtPWidth")
        && !warnOverPaper(QStringLiteral("Width")))
        return false;

    library().CurrentPageLayout()->copyFrom(wanted);
    emit RequestUnload();
    return true;
}

} // namespace qelm::cardola
