#pragma once

#include "reportdefinition.h"
#include "reportplaceholders.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace qelm {

namespace db {
class UserSql;
}
class ReportGridModel;

// The panel in which report-definition files run: parameter boxes, a grid
// report's rows with their match count and heading sort, the buttons of an
// output report, the report SQL and the SQL as run, and a command list's
// names. The tracker shell hosts one; late-bound hosts create it as
// Qelm_Rotavo.ctlReporter.
class ctlReporter : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(QString SortOrder READ SortOrder)
    Q_PROPERTY(QString ReportFileName READ ReportFileName)
    Q_PROPERTY(QString ReportFolder READ ReportFolder)
    Q_PROPERTY(QString ReportTitle READ ReportTitle)

public:
    Q_INVOKABLE explicit ctlReporter(QWidget *parent = nullptr);
    ~ctlReporter() override;

    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text);
    QString SortOrder() const { return m_sortOrder; }
    QString ReportFileName() const { return m_reportFileName; }
    QString ReportFolder() const { return m_reportFolder; }
    QString ReportTitle() const { return m_reportTitle; }

    Q_INVOKABLE void ClearReport();
    // Loads a report-definition file; false when it was refused or the
    // user cancelled after an error.
    Q_INVOKABLE bool LoadReport(const QString &ReportPathTitle, bool PrintReport = false,
                                bool UseParameters = false, const QVariant &p1 = QVariant(),
                                const QVariant &P2 = QVariant(), const QVariant &P3 = QVariant(),
                                const QVariant &P4 = QVariant(), const QVariant &P5 = QVariant());
    Q_INVOKABLE void LoadTableInfo();

    void ShowControls(bool tVal, bool ExecuteOnlyMode);
    void RunQuery();
    void UpdateActualSQL();
    FilledSql AddParametersToSQL(const QString &sql) const;
    void OpenAllRecordSets();
    void LoadCommandsToCheckListBox();
    // Sorts by the grid's column as a heading click does.
    void sortByColumn(int column);
    // The Print button of a grid report, and Export (CSV).
    void cmdPrintClick();
    void cmdExportClick();
    // The "Print Re&port" button; false when the output was not made.
    bool cmdDoCRXClick();
    // The output step of an output report; false when it failed.
    bool RunReport();

    // The image of the loaded file, the actual SQL and the grid, for the
    // output steps and for tests.
    ReportDefinition &definition() { return m_def; }
    const FilledSql &actualSql() const { return m_actual; }
    bool UseParameters() const { return m_useParameters; }
    const QStringList &ArgValues() const { return m_argValues; }
    ReportGridModel *gridModel() const { return m_model; }
    // The read-only road to the report's database; opened on first use.
    db::UserSql &road();
    // The parameters' values as a report layout takes them, each under the
    // name a layout's parameter is matched by: a list's return field (its
    // value the chosen row's), any other's caption (a date as a date, text
    // as typed). Parameters without a value are left out.
    void layoutParameters(QStringList &fields, QVariantList &values) const;
    // The text of the match count.
    QString matchCountText() const;
    // The entry widget of parameter i (a QDateEdit, QLineEdit or QComboBox).
    QWidget *parameterBox(int i) const;
    QTabWidget *tabs() const { return SSTab1; }
    // The progress frame of a mail merge: shown with the caption, hidden
    // when it is empty.
    void setWordProgress(const QString &caption);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWindow();
    void UserControl_Resize();
    void buildParameterBox(int i);
    void removeParameterBoxes(int count);
    bool loadOnce(const QString &path);
    QString pageTitle() const;

    QTabWidget *SSTab1 = nullptr;
    QWidget *tabReport = nullptr;
    QWidget *tabSql = nullptr;
    QWidget *tabHelp = nullptr;
    QGroupBox *fraReportButtons = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdSetup = nullptr;
    QPushButton *cmdDoCRX = nullptr;
    QPushButton *cmdDoExe = nullptr;
    QLabel *lblNumber_Of_matches = nullptr;
    QGroupBox *fraFields = nullptr;
    QPushButton *Command1 = nullptr;
    QTableView *grdReport = nullptr;
    QGroupBox *fraExecuteCommands = nullptr;
    QListWidget *lstCommands = nullptr;
    QPlainTextEdit *TXTOUTPUT = nullptr;
    QPlainTextEdit *txtDebug = nullptr;
    QPlainTextEdit *txtSQL = nullptr;
    QPlainTextEdit *txtSQLActual = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblInfo = nullptr;
    QGroupBox *fraWordProg = nullptr;
    ReportGridModel *m_model = nullptr;

    struct ParamBoxes
    {
        QPointer<QLabel> label;
        QPointer<QLineEdit> text;
        QPointer<QComboBox> combo;
        QVariantList returnValues; // cmbParamNumbers
        QPointer<QDateEdit> date;
    };
    QList<ParamBoxes> m_boxes = QList<ParamBoxes>(ReportDefinition::MaxParams + 1);

    ReportDefinition m_def;
    FilledSql m_actual;
    QString m_connectionString;
    QString m_sortOrder;
    QString m_reportFileName;
    QString m_reportFolder;
    QString m_reportTitle;
    bool m_useParameters = false;
    QStringList m_argValues = QStringList(4);
    std::unique_ptr<db::UserSql> m_road;
};

} // namespace qelm
