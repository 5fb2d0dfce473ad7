#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace qelm::kdl {

// The search box beneath the staff tree (ProgID Qelm_KdlCore.Searcher): a
// text box that raises SearchChanged at every change, and "Find Next".
class Searcher : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{FAA00925-5FF8-4CA3-A81B-FDC87800E017}")
    Q_CLASSINFO("InterfaceID", "{41D48A75-EB9A-426F-90E9-1762E9186593}")
    Q_CLASSINFO("EventInterfaceID", "{75B9C29D-5345-499A-850D-8501619D7D87}")
    Q_CLASSINFO("EventDispId 0x00000001", "SearchChanged")
    Q_CLASSINFO("EventDispId 0x00000002", "FindNext")

public:
    static const QString Hint; // "Search for Staff"

    Q_INVOKABLE explicit Searcher(QWidget *parent = nullptr);

    QLineEdit *txtSearch() const { return m_text; }
    QPushButton *cmdFindNext() const { return m_findNext; }

signals:
    void SearchChanged(const QString &SearchString);
    void FindNext();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_text;
    QPushButton *m_findNext;
};

} // namespace qelm::kdl
