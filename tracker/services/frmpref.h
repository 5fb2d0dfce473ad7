#pragma once

#include "preferencesmodel.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;

namespace qelm {

class RtvBanner;
class skcmd;
class txt;

// The tracker's preferences: four pages of settings, loaded when the window
// is made and written back only by Save. Show it with exec().
class frmPref : public QDialog
{
    Q_OBJECT

public:
    // Window size, in twips.
    static constexpr double kWidth = 6210.0;
    static constexpr double kHeight = 4785.0;
    // Back colours of the page buttons: the page on show, the others.
    static constexpr quint32 kPageOnColor = 8829238;
    static constexpr quint32 kPageOffColor = 16777215;

    explicit frmPref(QWidget *parent = nullptr);

    // The page on show.
    int currentPage() const { return m_page; }
    void showPage(int page);

private:
    void buildWindow();
    QFrame *buildProgramPage();
    QFrame *buildDatabasePage();
    QFrame *buildReportsPage();
    QFrame *buildStatusColorsPage();

    void loadControls();
    void fillDayList();
    void storeControls();
    static QString typedNumber(const QLineEdit *box);

    void pageButtonClick(int index);
    void monthClick();
    void browseClick();
    void saveClick();

    PreferencesModel m_model;
    int m_page = PreferencesModel::DatabasePage;

    RtvBanner *m_banner = nullptr;
    std::array<skcmd *, 4> m_pageButtons{};
    std::array<QFrame *, 4> m_pages{};

    QCheckBox *m_chkPrintPreview = nullptr;
    QCheckBox *m_chkCheckForUpdates = nullptr;
    QCheckBox *m_chkAutoLoadRtvDB = nullptr;
    QCheckBox *m_chkDefaultPrinter = nullptr;
    QCheckBox *m_chkRxqMode = nullptr;

    QLineEdit *m_txtNumBreaks = nullptr;
    QLineEdit *m_txtSwipeIgnoreDelay = nullptr;
    QRadioButton *m_optHours = nullptr;
    QRadioButton *m_optMins = nullptr;
    QRadioButton *m_optSecs = nullptr;
    QLineEdit *m_txtDecimalPlaces = nullptr;
    QComboBox *m_cmbHolDay = nullptr;
    QComboBox *m_cmbHolMonth = nullptr;
    QComboBox *m_cmbCutOff = nullptr;
    QCheckBox *m_chkAnalyse = nullptr;

    QLineEdit *m_txtDefaultRVRPath = nullptr;

    std::array<txt *, PreferencesModel::kStatusCount> m_colourBoxes{};
    std::array<QLineEdit *, PreferencesModel::kStatusCount> m_toleranceBoxes{};
};

} // namespace qelm
