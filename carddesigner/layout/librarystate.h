#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace qelm::cardola {

class clsData;
class clsLabelLayout;

// The values that every control, window and class of the card library
// shares: one set per process, kept for the life of the process whatever
// controls come and go.
class LibraryState
{
public:
    // The page layout shown and edited; made empty on first use.
    clsLabelLayout *CurrentPageLayout();
    // The data context the host handed in; a library-owned one is made when
    // none was given, so readers never meet a missing context.
    clsData *DataContext();
    void setDataContext(clsData *data);

    // 110 minus the zoom percentage: 10 shows sheets at their real size.
    qint16 ZoomDivisor = 0;
    qint32 PageCount = 1;
    bool IsLastSheet = false;
    QString CompanyID;
    QPointer<QObject> AgentControl;
    QString DefaultPicPath;
    quint32 DefTextColor = 0x000000;
    quint32 DefTextBackColor = 0xFFFFFF;
    bool DevMode = false;

    // The current card layout archive, and how many items of each kind the
    // layout the archive reader last read holds, in the order of the card
    // model's kinds (read them through itemCountRead).
    QString ItemLayoutPath;
    QList<qint32> ItemCounts;

private:
    QPointer<clsLabelLayout> m_layout;
    QPointer<clsData> m_data;
    QObject m_owner; // parent of what the state makes for itself
};

LibraryState &library();

} // namespace qelm::cardola
