/*
 * Shows the preferences in a modal window of four pages and passes them between the controls and a
 * PreferencesModel. The constructor builds the controls, loads the model and copies it into them;
 * Save copies them back, has the model validate them and only then stores them. Cancel closes
 * without reaching the model's save. Browse and a change of month write to the model at once, the
 * other controls only on Save. Pages, page buttons and captions share one order, and controls are
 * found again by their object names.
 */
#include "frmpref.h"

#include "cardidcheck.h"
#include "messageservice.h"
#include "modbrowseforfolder.h"
#include "rtvbanner.h"
#include "skcmd.h"
#include "twips.h"
#include "txt.h"
#include "platform/core/vberror.h"
#include "platform/errortrap.h"
#include "platform/numberbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace qelm {

namespace {

const QStringList &pageCaptions()
{
    // The order must match m_pages in buildWindow, because pageButtonClick uses a caption's
    // position here as the page number.
    static const QStringList captions{QStringLiteral("Program"), QStringLiteral("Database"),
                                      QStringLiteral("Reports"), QStringLiteral("Status Colors")};
    return captions;
}

const QStringList &monthNames()
{
    // Listed in calendar order, since the combo's index plus 1 is taken as the month number.
    static const QStringList names{
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

QFrame *borderlessPage(const char *name)
{
    auto *page = new QFrame;
    page->setObjectName(QLatin1String(name));
    page->setFrameShape(QFrame::NoFrame);
    return page;
}

QCheckBox *checkBox(const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit *lineEdit(const char *name, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    // setAlignment replaces both directions at once, so the vertical centring has to be joined to
    // the horizontal choice.
    edit->setAlignment(alignment | Qt::AlignVCenter);
    return edit;
}

// A box of a typed whole number, read through the model's gate of its name.
QLineEdit *numberBox(const char *name, Qt::Alignment alignment = Qt::AlignLeft)
{
    QLineEdit *edit = lineEdit(name, alignment);
    // The gate is looked up by the object name, so renaming a box here also means renaming it
    // where the model knows it.
    NumberBox::bind(edit, PreferencesModel::gate(QLatin1String(name)));
    return edit;
}

QComboBox *dropDownList(const char *name)
{
    auto *list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    // With no free typing, the current index is enough to tell the value, and the code reads these
    // lists by index alone.
    list->setEditable(false);
    return list;
}

} // namespace

frmPref::frmPref(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPref"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    // Works on a copy of the palette and changes only the window colour; the background is painted
    // with it because auto fill is on.
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The controls must exist before loadControls writes to them through the member pointers.
    buildWindow();
    // Load and display share one trap, so an error in load() also skips loadControls() and the
    // controls keep the state buildWindow gave them.
    trapErrors(QStringLiteral("Preferences Load"), [this] {
        m_model.load();
        loadControls();
    });
    const QSize wanted(twipsToScreenX(kWidth), twipsToScreenY(kHeight));
    // Takes the larger value in each direction, so larger fonts are not cut off: a wanted 400 x
    // 300 with a hint of 420 x 280 gives 420 x 300.
    setFixedSize(wanted.expandedTo(sizeHint()));

    // This message and the next come up inside the constructor, before the caller can show the
    // window.
    if (!m_model.databaseSettingsAvailable()) {
        MsgBox(QStringLiteral("The Holiday Counter Start Date and the Payroll Cutoff Day could "
                              "not be read from the database:\n\n%1\n\nThey are left as they are "
                              "until the database can be opened.")
                   .arg(m_model.databaseError()),
               vbExclamation, QStringLiteral("Preferences"));
    }
    if (!m_model.unreadable().isEmpty()) {
        MsgBox(QStringLiteral("These preferences could not be read and show their standard "
                              "values: %1.")
                   .arg(m_model.unreadable().join(QStringLiteral(", "))),
               vbInformation, QStringLiteral("Preferences"));
    }
}

void frmPref::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twipsToScreenY(120));
    layout->setSpacing(twipsToScreenY(90));

    m_banner = new RtvBanner;
    m_banner->setObjectName(QStringLiteral("RtvBanner"));
    m_banner->setFixedHeight(twipsToScreenY(RtvBanner::kDesignHeight));
    layout->addWidget(m_banner);

    auto *pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(twipsToScreenX(120), 0, twipsToScreenX(120), 0);
    // The index i ties together the caption, the button's own index and its slot in m_pageButtons,
    // and the click handler hands that index back.
    for (int i = 0; i < 4; ++i) {
        auto *button = new skcmd;
        button->setObjectName(QStringLiteral("cmdPrefs(%1)").arg(i));
        button->setIndex(i);
        button->setCaption(pageCaptions().at(i));
        button->setBackColor(kPageOffColor);
        // Buttons in a dialog are auto-default unless told otherwise; switching it off here and on
        // Cancel and Browse keeps the Enter key for Save.
        button->setAutoDefault(false);
        connect(button, &skcmd::Click, this, [this](int index) {
            trapErrors(QStringLiteral("Preferences Page"),
                       [this, index] { pageButtonClick(index); });
        });
        m_pageButtons[std::size_t(i)] = button;
        pageRow->addWidget(button);
    }
    layout->addLayout(pageRow);

    auto *pageArea = new QWidget;
    auto *stack = new QStackedLayout(pageArea);
    // In this mode the layout does not pick a visible page itself, which leaves showing and hiding
    // to showPage.
    stack->setStackingMode(QStackedLayout::StackAll);
    // The order here defines the page numbers used by showPage and by the page buttons.
    m_pages = {buildProgramPage(), buildDatabasePage(), buildReportsPage(),
               buildStatusColorsPage()};
    for (QFrame *page : m_pages) {
        page->setContentsMargins(twipsToScreenX(240), 0, twipsToScreenX(240), 0);
        // No page is on view until loadControls calls showPage.
        page->hide();
        stack->addWidget(page);
    }
    layout->addWidget(pageArea, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(twipsToScreenX(120), 0, twipsToScreenX(120), 0);
    bottom->addStretch(1);
    auto *save = new skcmd;
    save->setObjectName(QStringLiteral("cmdOK"));
    save->setCaption(QStringLiteral("Save"));
    save->setDefault(true);
    auto *cancel = new skcmd;
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setCaption(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    // The whole of saveClick runs in this trap, so an error while storing skips the accept() at
    // its end and the window is not closed by it.
    connect(save, &skcmd::Click, this,
            [this] { trapErrors(QStringLiteral("Preferences Save"), [this] { saveClick(); }); });
    // Goes straight to reject, so nothing is copied from the controls and save() is not called.
    connect(cancel, &skcmd::Click, this, &QDialog::reject);
    bottom->addWidget(save);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
}

QFrame *frmPref::buildProgramPage()
{
    QFrame *page = borderlessPage("fraProgram");
    auto *layout = new QVBoxLayout(page);
    m_chkPrintPreview = checkBox("chkPrintPreview", QStringLiteral("Print Preview"));
    m_chkCheckForUpdates =
        checkBox("chkCheckForUpdatesAtStartUp", QStringLiteral("Check For Updates At Startup"));
    // Hidden below, but still filled by loadControls and read by storeControls, so the stored
    // setting passes through a Save unchanged.
    m_chkAutoLoadRtvDB =
        checkBox("chkAutoLoadRtvDB", QStringLiteral("Automatically Open Last Rotavo Database on "
                                                    "Startup"));
    // Start-up always opens the last database, so the choice is not offered.
    m_chkAutoLoadRtvDB->setVisible(false);
    m_chkDefaultPrinter = checkBox("chkDefaultPrinter", QStringLiteral("Use Default Printer"));
    m_chkRxqMode = checkBox("chkRxqMode", QStringLiteral("Using Rxq Swipe Device"));
    layout->addWidget(m_chkPrintPreview);
    layout->addWidget(m_chkCheckForUpdates);
    layout->addWidget(m_chkAutoLoadRtvDB);
    layout->addWidget(m_chkDefaultPrinter);
    layout->addWidget(m_chkRxqMode);
    layout->addStretch(1);
    return page;
}

QFrame *frmPref::buildDatabasePage()
{
    QFrame *page = borderlessPage("fraDatabase");
    auto *grid = new QGridLayout(page);
    grid->setVerticalSpacing(twipsToScreenY(60));
    // Each label uses row as it stands and its control uses row++, so the pair shares a line and
    // the counter then moves on. Keep that order when adding a setting.
    int row = 0;

    m_txtNumBreaks = numberBox("txtNumBreaks", Qt::AlignRight);
    m_txtNumBreaks->setMaximumWidth(twipsToScreenX(735));
    grid->addWidget(new QLabel(QStringLiteral("Number of Breaks Per Day")), row, 0);
    grid->addWidget(m_txtNumBreaks, row++, 1, Qt::AlignLeft);

    m_txtSwipeIgnoreDelay = numberBox("txtSwipeIgnoreDelay");
    m_txtSwipeIgnoreDelay->setMaximumWidth(twipsToScreenX(735));
    grid->addWidget(new QLabel(QStringLiteral("Swipe Ignore Delay (Mins)")), row, 0);
    grid->addWidget(m_txtSwipeIgnoreDelay, row++, 1, Qt::AlignLeft);

    auto *units = new QWidget;
    auto *unitsRow = new QHBoxLayout(units);
    unitsRow->setContentsMargins(0, 0, 0, 0);
    m_optHours = new QRadioButton(QStringLiteral("Hours"));
    m_optHours->setObjectName(QStringLiteral("optHours"));
    m_optMins = new QRadioButton(QStringLiteral("Minutes"));
    m_optMins->setObjectName(QStringLiteral("optMins"));
    m_optSecs = new QRadioButton(QStringLiteral("Seconds"));
    m_optSecs->setObjectName(QStringLiteral("optSecs"));
    // The group makes the three options exclusive and belongs to the units widget, which deletes
    // it.
    auto *unitGroup = new QButtonGroup(units);
    for (QRadioButton *option : {m_optHours, m_optMins, m_optSecs}) {
        unitGroup->addButton(option);
        unitsRow->addWidget(option);
    }
    // One option is checked from the start, and loadControls falls back to the same one for a unit
    // it does not know.
    m_optHours->setChecked(true);
    grid->addWidget(new QLabel(QStringLiteral("Time Display Units")), row, 0);
    grid->addWidget(units, row++, 1, Qt::AlignLeft);

    m_txtDecimalPlaces = numberBox("txtDecimalPlaces");
    m_txtDecimalPlaces->setMaximumWidth(twipsToScreenX(735));
    grid->addWidget(new QLabel(QStringLiteral("Number of Decimal Places")), row, 0);
    grid->addWidget(m_txtDecimalPlaces, row++, 1, Qt::AlignLeft);

    // Left empty here, because the number of days depends on the month; fillDayList fills it once
    // the model is loaded.
    m_cmbHolDay = dropDownList("cmbHolDay");
    m_cmbHolMonth = dropDownList("cmbHolMonth");
    m_cmbHolMonth->addItems(monthNames());
    auto *holiday = new QWidget;
    auto *holidayRow = new QHBoxLayout(holiday);
    holidayRow->setContentsMargins(0, 0, 0, 0);
    holidayRow->addWidget(new QLabel(QStringLiteral("Day")));
    holidayRow->addWidget(m_cmbHolDay);
    holidayRow->addWidget(new QLabel(QStringLiteral("Month")));
    holidayRow->addWidget(m_cmbHolMonth);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // loadControls can set the month without running monthClick.
    connect(m_cmbHolMonth, &QComboBox::activated, this,
            [this] { trapErrors(QStringLiteral("Preferences Month"), [this] { monthClick(); }); });
    grid->addWidget(new QLabel(QStringLiteral("Holiday Counter Start Date")), row, 0);
    grid->addWidget(holiday, row++, 1, Qt::AlignLeft);

    m_cmbCutOff = dropDownList("cmbCutOff");
    // Days start at 1 and indexes at 0, so day 25 sits at index 24; loading and storing shift by
    // one to match.
    for (int day = 1; day <= PreferencesModel::kMaxCutOffDay; ++day)
        m_cmbCutOff->addItem(QString::number(day));
    grid->addWidget(new QLabel(QStringLiteral("Payroll Cutoff Day")), row, 0);
    grid->addWidget(m_cmbCutOff, row++, 1, Qt::AlignLeft);

    m_chkAnalyse =
        checkBox("chkAnalyse", QStringLiteral("Use Smart Analyse when Creating Rosters"));
    grid->addWidget(m_chkAnalyse, row++, 0, 1, 2);
    auto *note = new QLabel(
        QStringLiteral("(Smart Analyse codes each day of a roster as it is made: turn it off "
                       "if large rosters are slow to open)"));
    note->setObjectName(QStringLiteral("lblAnalyseNote"));
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75)); // grey that reads on white
    note->setPalette(grey);
    note->setWordWrap(true);
    grid->addWidget(note, row++, 0, 1, 2);
    // By now row is one past the last line used, so the spare height collects below the settings.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QFrame *frmPref::buildReportsPage()
{
    QFrame *page = borderlessPage("fraReports");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Default RVR Path")));
    auto *row = new QHBoxLayout;
    // Only Browse changes the folder, so what is shown is what Save stores.
    m_txtDefaultRVRPath = lineEdit("txtDefaultRVRPath");
    declareTextBox(m_txtDefaultRVRPath);
    m_txtDefaultRVRPath->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("Browse"));
    browse->setObjectName(QStringLiteral("cmdRVRFolderBrowse"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("Preferences Browse"), [this] { browseClick(); });
    });
    row->addWidget(m_txtDefaultRVRPath, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

QFrame *frmPref::buildStatusColorsPage()
{
    // Both name tables follow the order of PreferencesModel::Status, since one row number picks
    // the names, the caption, the boxes and the model's colour and tolerance. A new or moved
    // status has to be changed in each of them.
    static const char *const colourNames[PreferencesModel::kStatusCount] = {
        "colAbsent", "colOvertime", "colUnderWorked", "colOverWorked", "colSwipeError", "colOkay"};
    static const char *const toleranceNames[PreferencesModel::kStatusCount] = {
        "txtAbsentTolerance",   "txtOvertimeTolerance",   "txtUnderWorkTolerance",
        "txtOverWorkTolerance", "txtSwipeErrorTolerance", "txtAttendTolerance"};

    QFrame *page = borderlessPage("fraStausColors");
    auto *grid = new QGridLayout(page);
    grid->setVerticalSpacing(twipsToScreenY(45));
    auto *heading = new QLabel(QStringLiteral("Swipe Status Tolerance"));
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, 2);
    for (int row = 0; row < PreferencesModel::kStatusCount; ++row) {
        const auto status = PreferencesModel::Status(row);
        auto *colour = new txt;
        colour->setObjectName(QLatin1String(colourNames[row]));
        colour->setTextBoxMode(txt::ColourMode);
        colour->setShowButton(true);
        colour->setMinimumWidth(twipsToScreenX(1500));
        auto *tolerance = numberBox(toleranceNames[row], Qt::AlignHCenter);
        tolerance->setMaximumWidth(twipsToScreenX(1215));
        // Grid row 0 holds the heading, so status 0 is placed on row 1, and the stretch goes to
        // the row after the last status.
        grid->addWidget(new QLabel(PreferencesModel::colourCaption(status)), row + 1, 0);
        grid->addWidget(colour, row + 1, 1);
        grid->addWidget(tolerance, row + 1, 2, Qt::AlignHCenter);
        m_colourBoxes[std::size_t(row)] = colour;
        m_toleranceBoxes[std::size_t(row)] = tolerance;
    }
    grid->setRowStretch(PreferencesModel::kStatusCount + 1, 1);
    return page;
}

// Copies the loaded model into the controls; storeControls is its counterpart, and a setting added
// to one needs adding to the other.
void frmPref::loadControls()
{
    m_banner->setBannerText(QStringLiteral("Preferences"));

    m_chkPrintPreview->setChecked(m_model.printPreview);
    m_chkCheckForUpdates->setChecked(m_model.checkForUpdatesAtStartUp);
    m_chkAutoLoadRtvDB->setChecked(m_model.autoLoadLastRtvDB);
    m_chkDefaultPrinter->setChecked(m_model.useDefaultPrinter);

    m_txtDefaultRVRPath->setText(m_model.defaultRVRPath);
    // As stored: a Save that leaves a box alone keeps its setting as it is.
    NumberBox::show(m_txtNumBreaks, QVariant(m_model.numberOfBreaks));
    NumberBox::show(m_txtSwipeIgnoreDelay, QVariant(m_model.swipeIgnoreDelay));
    // Any text other than "Mins" or "Secs", empty included, selects Hours, and a Save then stores
    // "Hours".
    if (m_model.timeUnits == QLatin1String("Mins"))
        m_optMins->setChecked(true);
    else if (m_model.timeUnits == QLatin1String("Secs"))
        m_optSecs->setChecked(true);
    else
        m_optHours->setChecked(true);
    NumberBox::show(m_txtDecimalPlaces, QVariant(m_model.decimalPlaces));

    // The window opens on the Database page, although Program is the first button.
    showPage(PreferencesModel::DatabasePage);

    for (int row = 0; row < PreferencesModel::kStatusCount; ++row) {
        m_colourBoxes[std::size_t(row)]->setColor(m_model.colours[std::size_t(row)]);
        NumberBox::show(m_toleranceBoxes[std::size_t(row)],
                        QVariant(m_model.tolerances[std::size_t(row)]));
    }
    m_chkAnalyse->setChecked(m_model.autoAnalyse);
    m_chkRxqMode->setChecked(m_model.rxqMode);

    // Months count from 1 and the list from 0, so April, month 4, is index 3. fillDayList takes
    // the month from the model, not from this combo.
    m_cmbHolMonth->setCurrentIndex(m_model.holidayMonth() - 1);
    fillDayList();
    m_cmbCutOff->setCurrentIndex(m_model.cutOffDay() - 1);

    // These three values live in the database, so they cannot be edited while it is unavailable.
    // storeControls still reads them when they are disabled.
    const bool database = m_model.databaseSettingsAvailable();
    m_cmbHolDay->setEnabled(database);
    m_cmbHolMonth->setEnabled(database);
    m_cmbCutOff->setEnabled(database);
}

void frmPref::fillDayList()
{
    m_cmbHolDay->clear();
    // The list is rebuilt to the length of the model's month, for example 1 to 30 for April, and
    // the model's day is then selected. That day has to lie within the month for the selection to
    // match.
    const int days = PreferencesModel::daysInMonth(m_model.holidayMonth());
    for (int day = 1; day <= days; ++day)
        m_cmbHolDay->addItem(QString::number(day));
    m_cmbHolDay->setCurrentIndex(m_model.holidayDay() - 1);
}

void frmPref::showPage(int page)
{
    // Everything is hidden and set to the off colour first, so there is no need to know which page
    // was on view.
    for (QFrame *frame : m_pages)
        frame->hide();
    for (skcmd *button : m_pageButtons)
        button->setBackColor(kPageOffColor);
    // A page number out of range leaves no page on view, and m_page keeps its last value.
    if (page < 0 || page >= int(m_pages.size()))
        return;
    m_page = page;
    m_pages[std::size_t(page)]->show();
    m_pageButtons[std::size_t(page)]->setBackColor(kPageOnColor);
}

void frmPref::pageButtonClick(int index)
{
    if (index < 0 || index >= int(m_pageButtons.size()))
        return;
    // The page is found by the button's caption rather than its index, so a caption must stay
    // exactly as in pageCaptions(). One that is not found gives -1, which showPage treats as out
    // of range.
    showPage(int(pageCaptions().indexOf(m_pageButtons[std::size_t(index)]->Caption())));
}

void frmPref::monthClick()
{
    // The day on view must be saved before fillDayList clears its list. Going from January 31 to
    // April, the model receives 31 and then month 4, and the rebuilt list shows whatever day the
    // model then holds.
    m_model.setHolidayDay(m_cmbHolDay->currentIndex() + 1);
    m_model.setHolidayMonth(m_cmbHolMonth->currentIndex() + 1);
    fillDayList();
}

void frmPref::browseClick()
{
    qint32 flags = 0;
    const QString folder = modBrowseForFolder::BrowseForFolder(this, QString(), flags);
    // An empty result means there is no folder to take, so the earlier path stays in both the
    // model and the box.
    if (folder.isEmpty())
        return;
    // Model and box are set together, because the path is not collected again on Save.
    m_model.defaultRVRPath = folder;
    m_txtDefaultRVRPath->setText(folder);
}

QString frmPref::typedNumber(const QLineEdit *box)
{
    // The box's number as the settings keep it; a box left alone hands back
    // the setting as it was shown, and a refused text goes to the model as
    // typed, whose check names it with the same gate.
    const std::optional<QVariant> number = NumberBox::read(box);
    if (!number)
        return box->text();
    // An untouched setting must not go through the conversion below, which would rewrite its text:
    // a stored "05" would come back as "5".
    if (NumberBox::unchanged(box))
        return number->toString();
    return QString::number(number->toLongLong());
}

void frmPref::storeControls()
{
    m_model.printPreview = m_chkPrintPreview->isChecked();
    m_model.checkForUpdatesAtStartUp = m_chkCheckForUpdates->isChecked();
    m_model.autoLoadLastRtvDB = m_chkAutoLoadRtvDB->isChecked();
    m_model.useDefaultPrinter = m_chkDefaultPrinter->isChecked();
    m_model.autoAnalyse = m_chkAnalyse->isChecked();
    m_model.rxqMode = m_chkRxqMode->isChecked();

    // These settings are kept as text, so a refused entry can be held in the model until
    // validate() reports it.
    m_model.numberOfBreaks = typedNumber(m_txtNumBreaks);
    m_model.swipeIgnoreDelay = typedNumber(m_txtSwipeIgnoreDelay);
    m_model.decimalPlaces = typedNumber(m_txtDecimalPlaces);
    if (m_optMins->isChecked())
        m_model.timeUnits = QStringLiteral("Mins");
    else if (m_optSecs->isChecked())
        m_model.timeUnits = QStringLiteral("Secs");
    else
        m_model.timeUnits = QStringLiteral("Hours");

    // The row is the status number, as in buildStatusColorsPage, so each box returns to the slot
    // it was loaded from.
    for (int row = 0; row < PreferencesModel::kStatusCount; ++row) {
        m_model.colours[std::size_t(row)] = m_colourBoxes[std::size_t(row)]->Color();
        m_model.tolerances[std::size_t(row)] =
            typedNumber(m_toleranceBoxes[std::size_t(row)]);
    }

    // The month goes in before the day here, because the day list on view was already built for
    // that month. monthClick needs the opposite order.
    m_model.setHolidayMonth(m_cmbHolMonth->currentIndex() + 1);
    m_model.setHolidayDay(m_cmbHolDay->currentIndex() + 1);
    m_model.setCutOffDay(m_cmbCutOff->currentIndex() + 1);
}

void frmPref::saveClick()
{
    storeControls();
    // Nothing is stored while a problem is reported. The window stays open, and the next Save
    // copies the controls into the model afresh.
    if (const auto problem = m_model.validate()) {
        // The page is brought up first so that the control at fault is on view when it gets the
        // focus.
        showPage(problem->page);
        MsgBox(problem->message, vbExclamation, QStringLiteral("Preferences"));
        // The model names the control by its object name; if no child has that name, the message
        // is still shown and the focus stays where it was.
        if (auto *control = findChild<QWidget *>(problem->control))
            control->setFocus();
        return;
    }
    // Saving comes before the card check, so the recorder setting is already stored when that
    // check starts asking its questions.
    m_model.save();
    // The recorders read digits only; the settings are stored whatever the
    // check finds.
    if (m_model.rxqMode)
        trapErrors(QStringLiteral("Card ID Check"), [] { modGeneral::CheckCardIDs(); });
    // Reached only after save() has returned without an error, so an accepted dialog means the
    // settings were passed on for storing.
    accept();
}

} // namespace qelm
