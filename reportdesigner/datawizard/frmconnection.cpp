/*
 * Builds the dialog that edits a connection to an SQLite file or a PostgreSQL server, and moves
 * its settings in and out of the fields. The two radio buttons decide which group of fields is
 * enabled and which is read back. OK and Test Connection both check the port first, so neither
 * goes on with a port that was refused, while Cancel skips the check.
 */
#include "frmconnection.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qelm::quillet {

namespace {

const QString dialogTitle = QStringLiteral("Connection Properties");

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

frmConnection::frmConnection(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConnection"));
    setWindowTitle(dialogTitle);
    setModal(true);

    m_sqlite = new QRadioButton(QStringLiteral("SQLite database file"), this);
    m_sqlite->setObjectName(QStringLiteral("optSQLite"));
    m_postgres = new QRadioButton(QStringLiteral("PostgreSQL server"), this);
    m_postgres->setObjectName(QStringLiteral("optPostgreSQL"));

    m_fileFrame = new QGroupBox(QStringLiteral("Database File"), this);
    m_fileFrame->setObjectName(QStringLiteral("fraFile"));
    m_file = lineEdit(m_fileFrame, "txtFile");
    auto *browseButton = new QPushButton(QStringLiteral("..."), m_fileFrame);
    browseButton->setObjectName(QStringLiteral("cmdBrowse"));
    auto *fileRow = new QHBoxLayout(m_fileFrame);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browseButton);

    m_serverFrame = new QGroupBox(QStringLiteral("Server"), this);
    m_serverFrame->setObjectName(QStringLiteral("fraServer"));
    m_host = lineEdit(m_serverFrame, "txtHost");
    m_port = lineEdit(m_serverFrame, "txtPort");
    m_database = lineEdit(m_serverFrame, "txtDatabase");
    m_user = lineEdit(m_serverFrame, "txtUser");
    // The port is missing from this list because it is bound as a number box just below, with a
    // range of 1 to 65535.
    for (QLineEdit *text : {m_file, m_host, m_database, m_user})
        declareTextBox(text);
    NumberBox::bind(m_port, TypedNumber(QStringLiteral("Port"), QStringLiteral("a port number"), 1,
                                        65535, 0));
    auto *form = new QFormLayout(m_serverFrame);
    form->addRow(QStringLiteral("Host"), m_host);
    form->addRow(QStringLiteral("Port"), m_port);
    form->addRow(QStringLiteral("Database"), m_database);
    form->addRow(QStringLiteral("User"), m_user);
    auto *note = new QLabel(
        QStringLiteral("The password is taken from ~/.pgpass or PGPASSWORD; it is never stored."),
        m_serverFrame);
    note->setWordWrap(true);
    form->addRow(note);

    auto *testButton = new QPushButton(QStringLiteral("Test Connection"), this);
    testButton->setObjectName(QStringLiteral("cmdTest"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("cmdButtons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_sqlite);
    layout->addWidget(m_fileFrame);
    layout->addWidget(m_postgres);
    layout->addWidget(m_serverFrame);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(testButton);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // Both radio buttons have the dialog as parent, so Qt keeps them exclusive. Choosing either
    // one toggles m_sqlite, and this one handler covers both.
    connect(m_sqlite, &QRadioButton::toggled, this,
            trapped(QStringLiteral("optSQLite_Click"), [this] { showBackend(); }));
    connect(browseButton, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdBrowse_Click"), [this] { browse(); }));
    connect(testButton, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdTest_Click"), [this] { testConnection(); }));
    connect(buttons, &QDialogButtonBox::accepted, this,
            trapped(QStringLiteral("cmdOK_Click"), [this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // This must stay last, as it writes to the fields and frames created above. The dialog thus
    // opens on empty SQLite settings until a caller sets others.
    setSettings(ConnectionSettings());
}

void frmConnection::setSettings(const ConnectionSettings &s)
{
    const bool sqlite = s.backend == db::Backend::SQLite;
    // Both calls are needed. Qt refuses to uncheck the checked button of an exclusive group, so
    // when changing from file to server it is the check on m_postgres that clears m_sqlite.
    m_sqlite->setChecked(sqlite);
    m_postgres->setChecked(!sqlite);
    m_file->setText(s.file);
    m_host->setText(s.host);
    // A server without a port is shown with 5432, PostgreSQL's usual one; for a file an empty port
    // stays empty.
    NumberBox::show(m_port, QVariant(s.port.isEmpty() && !sqlite ? QStringLiteral("5432") : s.port));
    m_database->setText(s.database);
    m_user->setText(s.user);
    // Called directly because toggled is not raised when the choice is the same as before, and the
    // frames must match it either way.
    showBackend();
}

ConnectionSettings frmConnection::settings() const
{
    ConnectionSettings s;
    // Only the chosen side is copied. Text left in the disabled group stays on screen but does not
    // reach the settings.
    s.backend = m_sqlite->isChecked() ? db::Backend::SQLite : db::Backend::PostgreSQL;
    if (s.backend == db::Backend::SQLite) {
        s.file = m_file->text().trimmed();
    } else {
        s.host = m_host->text().trimmed();
        // A port that cannot be read is passed on as typed; telling the user about it is left to
        // portTaken.
        s.port = portText().value_or(m_port->text().trimmed());
        s.database = m_database->text().trimmed();
        s.user = m_user->text().trimmed();
    }
    return s;
}

void frmConnection::showBackend()
{
    const bool sqlite = m_sqlite->isChecked();
    m_fileFrame->setEnabled(sqlite);
    m_serverFrame->setEnabled(!sqlite);
    // Someone switching from file to server gets the usual port filled in, while a port already
    // typed is kept.
    if (!sqlite && m_port->text().isEmpty())
        NumberBox::show(m_port, QVariant(qint64(5432)));
}

std::optional<QString> frmConnection::portText(QString *refusal) const
{
    return NumberBox::settingText(m_port, refusal);
}

bool frmConnection::portTaken()
{
    // The port plays no part for a file, so bad text left in its disabled box must not block OK or
    // the test.
    if (m_sqlite->isChecked())
        return true;
    QString refusal;
    if (portText(&refusal))
        return true;
    MsgBox(refusal, vbExclamation, dialogTitle);
    m_port->setFocus();
    return false;
}

void frmConnection::accept()
{
    // A refused port leaves the dialog open with the focus on that field, so the user can correct
    // it and press OK again.
    if (portTaken())
        QDialog::accept();
}

void frmConnection::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Database File");
    // Our databases keep their .mdb names; their content is SQLite.
    request.filter = QStringLiteral("Databases (*.mdb *.sqlite *.db);;All files (*)");
    const QString current = m_file->text().trimmed();
    if (!current.isEmpty()) {
        // The file dialog starts in the folder of the file already entered; a relative path is
        // resolved against the working directory.
        request.initialDir = QFileInfo(current).absolutePath();
        request.fileName = current;
    }
    const QString path = messages().openFileName(request);
    // An empty answer means no file was chosen and leaves the field as it was.
    if (!path.isEmpty())
        m_file->setText(path);
}

bool frmConnection::testConnection()
{
    if (!portTaken())
        return false;
    try {
        // The test uses what the fields hold now, not the settings the dialog was opened with, and
        // leaves the dialog open whatever the outcome. A platform error is shown here with its
        // text and becomes a false answer instead of travelling further.
        settings().test();
    } catch (const VbError &e) {
        MsgBox(QStringLiteral("Test connection failed.\r\n\r\n") + e.text(), vbExclamation,
               dialogTitle);
        return false;
    }
    MsgBox(QStringLiteral("Test connection succeeded."), vbInformation, dialogTitle);
    return true;
}

} // namespace qelm::quillet
