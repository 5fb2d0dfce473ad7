#pragma once

#include "connectionsettings.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QRadioButton;
class QPushButton;
class QGroupBox;

namespace qelm::quillet {

// The connection dialog: an SQLite database file, or a PostgreSQL server's
// host, port, database and user, with a Test button. OK accepts it; the
// caller reads the settings back as a connection text.
class frmConnection : public QDialog
{
    Q_OBJECT

public:
    explicit frmConnection(QWidget *parent = nullptr);

    void setSettings(const ConnectionSettings &settings);
    ConnectionSettings settings() const;
    QString connectionString() const { return settings().toString(); }

    // The buttons' work, callable without a click.
    void browse();
    // Answers whether the connection opened; says so either way.
    bool testConnection();
    // OK: a server's port is read through its box first; a refused one is
    // said and the dialog stays.
    void accept() override;

private:
    void showBackend();
    // The port as the connection text carries it; nothing (and the box's
    // refusal) for a text the box refuses.
    std::optional<QString> portText(QString *refusal = nullptr) const;
    // Whether the port box holds a port (or the file is chosen); says the
    // refusal otherwise.
    bool portTaken();

    QRadioButton *m_sqlite = nullptr;
    QRadioButton *m_postgres = nullptr;
    QGroupBox *m_fileFrame = nullptr;
    QGroupBox *m_serverFrame = nullptr;
    QLineEdit *m_file = nullptr;
    QLineEdit *m_host = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
};

} // namespace qelm::quillet
