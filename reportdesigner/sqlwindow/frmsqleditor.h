#pragma once

#include "query/sqlreport.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace qelm::quillet {

class NamePopup;
class ParameterPanel;

// The SQL editor window: the report's named statements and parameters, the
// statement editor with keyword colouring and the name pop-up, Check SQL,
// Preview and Export. It keeps the open report's SQL report file: loading
// it reads the working copy, Save and Exit writes it back.
class frmSqlEditor : public QDialog
{
    Q_OBJECT

public:
    explicit frmSqlEditor(QWidget *parent = nullptr);
    ~frmSqlEditor() override;

    // The window of this thread: loaded (and its loading run) on first use,
    // kept hidden between showings until it is unloaded.
    static frmSqlEditor &load();
    static frmSqlEditor *loaded();
    static void unload();

    // Loading: the reference file, New, and the working copy when there is
    // one. Raises VbError when the reference file cannot be written.
    void Form_Load();

    void CheckSyntax();
    QVariant CreateDBReferenceFile(const QString &DBName, const QString &RefFileName);
    void AddStatement(const QString &Name);
    bool LoadReportFile(const QString &path);
    bool SaveReportFile(const QString &path);

    // Commands.
    void mnuNew_Click();
    void mnuLoad_Click();
    void mnuImport_Click();
    void mnuSave_Click();
    void mnuExit_Click();
    void cmdSave_Click();
    void cmdInsert_Click();
    void ImageCombo1_Click(int index);
    void cmdCheckSQL_Click();
    void cmdPreview_Click();
    void cmdExport_Click();

    // What other windows of the library read and change.
    SqlReport &report() { return m_report; }
    const QStringList &lstDBTables() const { return m_dbTables; }
    const QStringList &lstDBFields() const { return m_dbFields; }
    QString ReferenceFilePath() const { return m_referenceFilePath; }
    bool PlaceholderShown() const { return m_placeholderShown; }
    qint16 InsertPosition() const { return m_insertPosition; }
    // Fills the parameter list again from the report's parameters.
    void refreshParameters();
    // The key of each picker item from the top ("SQL2", "SQL1", ...).
    QStringList pickerKeys() const;
    QTextEdit *editor() const { return rtfSQL; }
    NamePopup *namePopup() const { return m_popup; }
    // The statement text in the editor, with CR LF line breaks.
    QString statementText() const;
    const QList<QVariantList> &previewRows() const { return m_previewRows; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QIcon thumbnail(const QString &text) const;
    void addImage(const QIcon &icon);
    void rebuildPicker();
    void statementsAdded(int firstNew);
    void showStatement(const QString &text);

    SqlReport m_report;
    QList<QIcon> m_images; // ImageList1: key "SQL" + position
    QStringList m_dbTables;
    QStringList m_dbFields;
    QString m_referenceFilePath;
    bool m_placeholderShown = false;
    qint16 m_insertPosition = 0;
    QList<QVariantList> m_previewRows;
    bool m_ownReferenceFile = false;

    QMenuBar *menuBar = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuLoad = nullptr;
    QAction *mnuImport = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuExit = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ImageCombo1 = nullptr;
    // The parameter block (list and Add, Modify, Remove) over the report's
    // parameters; its widgets are reached by their own names here too.
    ParameterPanel *fraParameters = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *lvwParameters = nullptr;
    QPushButton *cmdAddParameter = nullptr;
    QPushButton *cmdModifyParameter = nullptr;
    QPushButton *cmdRemoveParameter = nullptr;
    QPushButton *cmdInsert = nullptr;
    QLabel *Label3 = nullptr;
    QTextEdit *rtfSQL = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdCheckSQL = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdExport = nullptr;
    QLabel *Label4 = nullptr;
    QTableWidget *DataGrid1 = nullptr;
    QLabel *lblRecordCount = nullptr;
    QGroupBox *fraExport = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *lblPercent = nullptr;
    NamePopup *m_popup = nullptr;
};

} // namespace qelm::quillet
