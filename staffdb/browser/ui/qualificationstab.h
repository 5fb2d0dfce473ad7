#pragma once

#include <QObject>

#include <functional>

class QListWidget;
class QPushButton;
class QWidget;

namespace qelm::kdl {

// The qualifications list of the Qualifications tab and its button that
// opens the qualifications window for the member on show.
class QualificationsTab : public QObject
{
    Q_OBJECT

public:
    QualificationsTab(QWidget *frame, std::function<QString()> member);

    // Lists the member's qualifications; a closed connection leaves the list
    // as it is.
    void LoadQualifications(const QString &uID);

    QListWidget *lstQualifications() const { return m_list; }
    QPushButton *cmdQualifications() const { return m_edit; }

private:
    std::function<QString()> m_member;
    QListWidget *m_list;
    QPushButton *m_edit;
};

} // namespace qelm::kdl
