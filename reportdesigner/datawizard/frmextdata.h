#pragma once

#include "extdataoptions.h"

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace qelm::db {
class Connection;
}

namespace qelm::quillet {

// "Connect to External Data": the connection page with which the report
// generator keeps its working connection file, and, in the card
// application, the pages of a SELECT-statement wizard after it (tables,
// table links, fields, parameters and the finished statement), whose Finish
// can save the choices as a data-connection file.
//
//     frmExtData wizard(ExtDataOptions::cardApplication(folder, layouts, dev));
//     if (wizard.run() == frmExtData::Finished)
//         use(wizard.ExtDataCnnString(), wizard.ExtDataSQL());
//
// Loading (the constructor) sets the window up; Finish only hides it, so a
// later run() finds the pages and lists as they were.
class frmExtData : public QDialog
{
    Q_OBJECT

public:
    // How a showing ended: closed without handing anything over, Save (the
    // working connection file written), or Finish.
    enum Outcome { Closed, Saved, Finished };

    explicit frmExtData(const ExtDataOptions &options, QWidget *parent = nullptr);
    ~frmExtData() override;

    // Shows the window modally; answers how it ended.
    Outcome run();
    Outcome outcome() const { return m_outcome; }

    const ExtDataOptions &options() const { return m_options; }
    qint16 WizardStep() const { return m_wizardStep; }
    // Set by Finish: the connection box's text and the statement as it
    // stands in the statement box (the user may have edited it).
    QString ExtDataCnnString() const { return m_extDataCnnString; }
    QString ExtDataSQL() const { return m_extDataSql; }
    // Set by Save: the text written to the working connection file.
    QString DataCnnString() const { return m_dataCnnString; }
    // The window's own connection; null until one opened.
    db::Connection *wizardConnection() const { return m_connection.get(); }

    // The buttons' work, also callable without a click.
    void cmdCreateCnnString_Click();
    void cmdSave_Click();
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdFinish_Click();

private:
    void buildWindow();
    void load();
    void openWizardConnection();
    void listTables();
    void listFields();
    void fillLinkTables();
    void fillFieldCombo(int side);
    void fillParamFields();
    void updateLinkButton();
    void updateParamButton();
    void linkFields();
    void removeLinks();
    void addParameter();
    void moveSelected(QListWidget *from, QListWidget *to);
    void updateRemoveButtons();
    QStringList readColumns(const QString &table);

    ExtDataOptions m_options;
    std::unique_ptr<db::Connection> m_connection;
    qint16 m_wizardStep = 1;
    QString m_statement;
    QString m_extDataCnnString;
    QString m_extDataSql;
    QString m_dataCnnString;
    Outcome m_outcome = Closed;

    QGroupBox *fraConnection = nullptr;
    QLineEdit *txtcnnString = nullptr;
    QPushButton *cmdCreateCnnString = nullptr;
    QPushButton *cmdLoadCnn = nullptr;
    QPushButton *cmdSave = nullptr;
    QTabWidget *tabData = nullptr;
    QGroupBox *fraTables = nullptr;
    QListWidget *lstAvailable = nullptr;
    QListWidget *lstSelected = nullptr;
    QPushButton *cmdAddTable = nullptr;
    QPushButton *cmdRemoveTable = nullptr;
    QGroupBox *fraTableLinks = nullptr;
    QComboBox *cmbTable[2] = {nullptr, nullptr};
    QComboBox *cmbField[2] = {nullptr, nullptr};
    QComboBox *cmbLinkType = nullptr;
    QPushButton *cmdLinkFields = nullptr;
    QPushButton *cmdRemoveLink = nullptr;
    QListWidget *lstLinks = nullptr;
    QGroupBox *fraFields = nullptr;
    QListWidget *lstAvailableFields = nullptr;
    QListWidget *lstSelectedFields = nullptr;
    QPushButton *cmdAddField = nullptr;
    QPushButton *cmdRemoveField = nullptr;
    QGroupBox *fraParameters = nullptr;
    QComboBox *cmbParamTable = nullptr;
    QComboBox *cmbParamField = nullptr;
    QComboBox *cmbParamType = nullptr;
    QLineEdit *txtParam = nullptr;
    QPushButton *cmdAddParam = nullptr;
    QPushButton *cmdRemoveParam = nullptr;
    QListWidget *lstParams = nullptr;
    QGroupBox *fraLabel = nullptr;
    QPlainTextEdit *txtSQL = nullptr;
    QCheckBox *chkSaveDataConn = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdFinish = nullptr;
};

} // namespace qelm::quillet
