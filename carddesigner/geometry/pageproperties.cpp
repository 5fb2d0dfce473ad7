/*
 * Builds the sheet geometry editor from small tables of fields and carries its numbers between the
 * library's current page layout and the screen. The constructor makes the widgets first, because
 * reading the layout, choosing the paper entry and drawing the diagram all use them. From then on
 * the edited values live only in the text of the fields: spinners and the paper list write there,
 * and the diagram is redrawn from there. Save reads the fields back into a separate layout, checks
 * it and copies it over the library's one only when nothing has stopped it.
 */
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
#include "platform/numberbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

QELM_REGISTER_COMPONENT("Qelm_Cardola.PageProperties", qelm::cardola::PageProperties)

namespace qelm::cardola {

namespace {

// The control keeps one size, in twips.
constexpr double ControlWidth = 4680.0;
constexpr double ControlHeight = 7815.0;

// One row of a frame. The step and range belong to the spinner alone, in the unit the field shows
// (millimetres or labels); typed numbers are held to the limits of gateOf instead.
struct FieldSpec
{
    // Becomes the edit's object name and its key in m_fields, and gateOf picks the limits by it,
    // so a change here has to be made in the name lists and calls below as well.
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
// Without a spinner the step and the range are not read, so the zeros have no effect.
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

// What each field takes, named as a person knows it. Lengths are kept in
// tenths of a millimetre, so one place; a sheet is at most MaxPaperSide a
// side, and a label and the paper have some size. The counts are whole, in
// the range a sheet holds.
TypedNumber gateOf(const QString &fieldName)
{
    struct Gate
    {
        const char *name;
        const char *box;
        double minimum;
    };
    // A minimum of 0.1 mm is one stored tenth, the smallest length that is not zero; gaps and
    // margins may be 0.
    static const Gate lengths[] = {
        {"txtItemWidth", "Item Width", 0.1},        {"txtItemHeight", "Item Height", 0.1},
        {"txtAboveBelow", "Vertical Spacing", 0},   {"txtLeftRight", "Horizontal Spacing", 0},
        {"txtTop", "Top Margin", 0},                {"txtBottom", "Bottom Margin", 0},
        {"txtLeft", "Left Margin", 0},              {"txtRight", "Right Margin", 0},
        {"txtPWidth", "Paper Width", 0.1},          {"txtPHeight", "Paper Height", 0.1},
    };
    for (const Gate &g : lengths) {
        if (fieldName == QLatin1String(g.name)) {
            // MaxPaperSide is in tenths, and dividing by 10.0 rather than 10 keeps a last odd
            // tenth of the limit.
            return TypedNumber(QString::fromLatin1(g.box), QStringLiteral("a number of millimetres"),
                               g.minimum, clsLabelLayout::MaxPaperSide / 10.0, 1, 63.5);
        }
    }
    if (fieldName == QLatin1String("txtObjectsWide")) {
        return TypedNumber(QStringLiteral("Items Wide"), QStringLiteral("a whole number of labels"),
                           1, clsLabelLayout::MaxItemsWide, 0);
    }
    // Whatever name was not matched above ends here, so a new length field without a row in the
    // table would be gated as a count of labels.
    return TypedNumber(QStringLiteral("Items High"), QStringLiteral("a whole number of labels"), 1,
                       clsLabelLayout::MaxItemsHigh, 0);
}

// True only for OK; any other answer makes Save stop with the fields as they are.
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
    // The change handlers connected in build can already draw while readLayout is half done, with
    // blank fields counting as 0. This last call draws from the complete set.
    ReloadPreview();
}

// The names are those of the field tables, case included; an unknown one gives null.
QLineEdit *PageProperties::field(const QString &name) const
{
    return m_fields.value(name);
}

// Looked up by the spinner's own name, such as spinWidth, not by the name of its field.
UpDown *PageProperties::spinner(const QString &name) const
{
    return m_spinners.value(name);
}

// Has to run once, before anything looks up a field. The widgets belong to their Qt parents, so
// the pointers kept in the members and the two hashes are not deleted here and are good only as
// long as the control lives.
void PageProperties::build()
{
    // A child widget does not paint its own background by default, so without this the white set
    // below would not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Extender::resize(this, ControlWidth, ControlHeight);
    // Provisional: the size is fixed again further down, once the rows have told how much room
    // they need.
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

    // Lays out one grid row for each entry: caption, edit and, where one is named, a spinner. The
    // table comes in as an array, so a row can be added to it without a count to keep in step. The
    // grid is handed back because the paper frame puts its list into it.
    const auto addFields = [this](QWidget *frame, const auto &fields) {
        auto *grid = new QGridLayout(frame);
        int row = 0;
        for (const FieldSpec &spec : fields) {
            auto *edit = new QLineEdit(frame);
            edit->setObjectName(QString::fromLatin1(spec.name));
            // The object name has to be set by now, because gateOf chooses the limits by it.
            NumberBox::bind(edit, gateOf(edit->objectName()));
            grid->addWidget(new QLabel(QString::fromLatin1(spec.caption), frame), row, 0);
            grid->addWidget(edit, row, 1);
            m_fields.insert(edit->objectName(), edit);
            if (spec.spinner) {
                auto *updown = new UpDown(spec.step, spec.minimum, spec.maximum, frame);
                updown->setObjectName(QString::fromLatin1(spec.spinner));
                grid->addWidget(updown, row, 2);
                m_spinners.insert(updown->objectName(), updown);
                const QString fieldName = edit->objectName();
                // The handler outlives this loop, so it holds copies of the name and the spinner
                // pointer, not references to the loop's variables. The spinner only says how far
                // to go; the new value is worked out in spin.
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
    // Row 0, column 2, two rows high and one column wide: the list stands beside both paper
    // fields, in the column that is free because they have no spinners.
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
    // expandedTo takes the larger of each side, so extra is not negative. A box of 285 by 290
    // pixels whose rows need 270 by 310 becomes 285 by 310, and the control grows by 20 in height.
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
    // The activated signal comes from a choice by the user and not from setCurrentIndex. So
    // choosePaper can set the index without calling itself again, and selecting the stored paper
    // at the start does not overwrite the paper fields.
    connect(m_paper, &QComboBox::activated, this, [this](int index) {
        trapErrors(QStringLiteral("cmbPaperSize_Click"), [&] { choosePaper(index); });
    });
}

void PageProperties::readLayout()
{
    clsLabelLayout &layout = *library().CurrentPageLayout();
    const clsLabelPageProps &page = *layout.PageProps();
    const clsLabelItemProps &item = *layout.ItemProps();
    // Stored tenths become millimetres; dividing by 10.0 keeps the fraction, so 635 is shown as
    // 63.5.
    const auto length = [this](const char *name, qint32 tenths) {
        NumberBox::show(m_fields.value(QString::fromLatin1(name)), tenths / 10.0);
    };
    const auto count = [this](const char *name, qint32 value) {
        NumberBox::show(m_fields.value(QString::fromLatin1(name)), QVariant(qint64(value)));
    };
    length("txtItemWidth", item.Width);
    length("txtItemHeight", item.Height);
    length("txtAboveBelow", page.VerticalSpacing);
    length("txtLeftRight", page.HorizontalSpacing);
    count("txtObjectsWide", page.ItemsWide);
    count("txtObjectsHigh", page.ItemsHigh);
    length("txtTop", page.TopMargin);
    length("txtBottom", page.BottomMargin);
    length("txtLeft", page.LeftMargin);
    length("txtRight", page.RightMargin);
    length("txtPWidth", page.Width);
    length("txtPHeight", page.Height);
}

// The list's rows follow paperSizes() index for index, and choosePaper relies on that when it uses
// a row number to look up the size.
void PageProperties::fillPaperSizes()
{
    for (const PageMeasures::PaperSize &size : PageMeasures::paperSizes())
        m_paper->addItem(size.name);
    // The list shows the stored paper; the fields keep the stored size.
    const clsLabelPageProps &page = *library().CurrentPageLayout()->PageProps();
    // A stored 2100 by 2970 selects A4; 1000 by 2000 selects Custom while the fields go on showing
    // 100 and 200.
    m_paper->setCurrentIndex(PageMeasures::paperIndexFor(page.Width, page.Height));
}

void PageProperties::choosePaper(int index)
{
    const QList<PageMeasures::PaperSize> &sizes = PageMeasures::paperSizes();
    if (index < 0 || index >= sizes.size())
        return;
    // Changes nothing after a click in the list, but is needed when the method is called directly.
    m_paper->setCurrentIndex(index);
    const PageMeasures::PaperSize &size = sizes.at(index);
    // Letter puts 215.9 and 279.4 into the fields. Custom clears both, and Save then refuses until
    // they are filled. Save goes by these two fields and not by the entry selected in the list.
    for (const auto &[name, tenths] : {std::pair{"txtPWidth", size.width},
                                       std::pair{"txtPHeight", size.height}}) {
        QLineEdit *edit = m_fields.value(QString::fromLatin1(name));
        if (tenths == 0)
            edit->clear(); // Custom
        else
            NumberBox::show(edit, tenths / 10.0);
    }
}

// Empty both when the box refuses the text and when what it read is no number. The reason is not
// asked for here, so half-typed text can be skipped quietly by the callers.
std::optional<double> PageProperties::numberIn(const QString &fieldName) const
{
    const std::optional<QVariant> value = NumberBox::read(m_fields.value(fieldName));
    return value ? TypedNumber::storedNumber(*value) : std::nullopt;
}

// The step starts from the rounded number, so the fraction is lost: 63.5 goes to 64 and a step of
// 5 shows 69. No redraw is asked for here, because each field with a spinner is among
// diagramFields.
void PageProperties::spin(const QString &fieldName, qint32 by, qint32 minimum, qint32 maximum)
{
    NumberBox::show(m_fields.value(fieldName),
                    double(PageMeasures::spinnerStep(numberIn(fieldName), by, minimum, maximum)));
}

void PageProperties::ReloadPreview()
{
    // Blank or unreadable text counts as 0 and fractions are rounded, 63.5 to 64, so the diagram
    // can follow each keystroke without a message.
    const auto value = [this](const char *name) {
        return PageMeasures::diagramValue(numberIn(QString::fromLatin1(name)));
    };
    // All six values have the same type, so a swapped pair would still compile: the left margin
    // goes before the top one, but the vertical spacing before the horizontal.
    modDraw::DrawSheetDiagram(m_diagram->surface(), value("txtItemWidth"), value("txtItemHeight"),
                              value("txtLeft"), value("txtTop"), value("txtAboveBelow"),
                              value("txtLeftRight"));
}

// Works in stages, each of which can return false: blank fields, the limits of each field, what a
// sheet can hold, then the two paper warnings. The library's layout is touched only after the last
// of them.
bool PageProperties::Save()
{
    const QString title = QStringLiteral("PageProperties");
    const auto text = [this](const char *name) {
        return m_fields.value(QString::fromLatin1(name))->text();
    };
    // Every length, then the two counts.
    QList<const char *> names(std::begin(lengthFields), std::end(lengthFields));
    // Marks where the counts begin: an entry below this index is in millimetres and is turned into
    // tenths, one from here on is taken as it is.
    const qsizetype lengths = names.size();
    names << "txtObjectsWide"
          << "txtObjectsHigh";
    // A separate pass, so that a blank field anywhere is reported before a bad number in an
    // earlier one.
    for (const char *name : std::as_const(names)) {
        if (text(name).trimmed().isEmpty()) {
            MsgBox(QStringLiteral("All Properties must have a value!"), vbOKOnly, title);
            return false;
        }
    }
    // Each field through its number box, in the same order; the first
    // refused is said, keeps its text and has the focus, and nothing is
    // written.
    QHash<QString, qint32> v;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QLineEdit *edit = m_fields.value(QString::fromLatin1(names.at(i)));
        QString refusal;
        const std::optional<QVariant> typed = NumberBox::read(edit, &refusal);
        const std::optional<double> number =
            typed ? TypedNumber::storedNumber(*typed) : std::nullopt;
        // A length of 63.5 becomes 635, a count of 3 stays 3. Clamping keeps the conversion of a
        // count to 32 bits defined.
        const std::optional<qint32> value =
            !number ? std::nullopt
            : i < lengths
                ? PageMeasures::tenths(*number)
                : std::optional<qint32>(qint32(std::clamp(*number, -2147483648.0, 2147483647.0)));
        // The value can also be missing when the box accepted the text, for example when the
        // tenths do not fit 32 bits. The refusal may then be empty, and the wording is taken from
        // the field's gate.
        if (!value) {
            MsgBox(refusal.isEmpty() ? NumberBox::gate(edit)->refusal(edit->text()) : refusal,
                   vbOKOnly | vbExclamation, title);
            edit->setFocus();
            return false;
        }
        v.insert(edit->objectName(), *value);
    }
    // A name that is not in the hash reads as 0 without any error, so the names used below have to
    // match the field names exactly.
    const auto at = [&v](const char *name) { return v.value(QString::fromLatin1(name)); };

    // What no sheet can hold is refused, as a page layout file of it would be.
    clsLabelLayout wanted;
    // Filled apart from the library's layout, so that a refusal or a Cancel further down leaves
    // the stored one as it was.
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
        // There is a first character to change, since the text was just found not to be empty.
        sentence[0] = sentence.at(0).toUpper();
        MsgBox(sentence + QLatin1Char('.'), vbOKOnly | vbExclamation,
               QStringLiteral("Page Properties"));
        return false;
    }

    // Both sides are in tenths. An exact fit passes without a question, and the user is asked only
    // when the total is larger; the width can bring a second question after this one.
    if (PageMeasures::heightTotal(at("txtItemHeight"), at("txtObjectsHigh"), at("txtTop"),
                                  at("txtBottom"), at("txtAboveBelow"))
            > at("txtPHeight")
        && !warnOverPaper(QStringLiteral("Height")))
        return false;
    // On A4, 2100 wide, three columns of 635 with margins of 50 and gaps of 20 need 2045 and pass;
    // a fourth makes it 2700 and brings the warning.
    if (PageMeasures::widthTotal(at("txtItemWidth"), at("txtObjectsWide"), at("txtLeft"),
                                 at("txtRight"), at("txtLeftRight"))
            > at("txtPWidth")
        && !warnOverPaper(QStringLiteral("Width")))
        return false;

    library().CurrentPageLayout()->copyFrom(wanted);
    // Raised after the copy, so that an owner which unloads the control in answer already finds
    // the new layout in the library.
    emit RequestUnload();
    return true;
}

} // namespace qelm::cardola
