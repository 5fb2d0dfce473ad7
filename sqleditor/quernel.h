#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class QFrame;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace qelm::quillet {
class NamePopup;
} // namespace qelm::quillet

namespace qelm::sqleditor {

struct ColouredText;

// The SQL editor control: one SQL text with keyword colouring on request, a
// pop-up of a table's field names when a table name and "." are typed, and
// the writer of the name reference file that fills it. Keys and pop-up
// behave as in the report generator's SQL editor.
class Quernel : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{5E58CC57-9119-4A72-98E8-535171431337}")
    Q_CLASSINFO("InterfaceID", "{89CBA07B-BBC4-4F79-9917-DF5B2DA40D83}")
    Q_PROPERTY(QString tAppName READ tAppName WRITE settAppName)

public:
    // The look of the name pop-up.
    enum PopupStyle { Classic = 1, Office = 2, Both = 3 };
    Q_ENUM(PopupStyle)

    explicit Quernel(QWidget *parent = nullptr);
    ~Quernel() override;

    // The application under whose settings the keyword colours are read:
    // one value for every control of the process.
    static QString tAppName();
    static void settAppName(const QString &value);

    // Upper-cases and colours the keywords of the editor's text.
    Q_INVOKABLE void CheckSyntax();
    Q_INVOKABLE void CloseScript();
    // Shows the editor when a path is given; the file itself is not read.
    Q_INVOKABLE void OpenScript(const QString &ScriptFilePath);
    // Writes the name reference file of a database (a file, or a whole
    // connection string) and keeps its path for the pop-up. Always answers
    // an empty value; failures raise.
    Q_INVOKABLE QVariant CreateDBReferenceFile(const QString &DBName, const QString &RefFileName);

    // Constituents and state, for hosts and tests.
    QTextEdit *editor() const { return m_rtfSQL; }
    quillet::NamePopup *namePopup() const { return m_popup; }
    QListWidget *nameList() const;
    QFrame *popupFrame() const;
    QFrame *popupShadow() const;
    QString referenceFilePath() const { return m_referenceFilePath; }
    PopupStyle popupStyle() const { return m_popupStyle; }

    // The connection string the reference file is written from: a file
    // opens through the file provider, anything else is taken as a whole
    // connection string.
    static QString referenceConnectionString(const QString &DBName);
    // Lays a keyword check's result onto an editor.
    static void applyColouring(QTextEdit *editor, const ColouredText &result);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString styleText() const;

    QTextEdit *m_rtfSQL = nullptr;
    quillet::NamePopup *m_popup = nullptr;
    QPushButton *m_command1 = nullptr;
    QString m_referenceFilePath;
    PopupStyle m_popupStyle = Classic;
};

} // namespace qelm::sqleditor
