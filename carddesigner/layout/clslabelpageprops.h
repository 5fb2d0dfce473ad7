#pragma once

#include <QObject>

namespace qelm::cardola {

// The sheet of a page layout: paper size, margins, gaps between labels and
// how many labels lie across and down. Lengths are whole tenths of a
// millimetre; nothing checks ranges or signs.
class clsLabelPageProps : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 ItemsHigh MEMBER ItemsHigh)
    Q_PROPERTY(qint32 ItemsWide MEMBER ItemsWide)
    Q_PROPERTY(qint32 Height MEMBER Height)
    Q_PROPERTY(qint32 Width MEMBER Width)
    Q_PROPERTY(qint32 BottomMargin MEMBER BottomMargin)
    Q_PROPERTY(qint32 TopMargin MEMBER TopMargin)
    Q_PROPERTY(qint32 RightMargin MEMBER RightMargin)
    Q_PROPERTY(qint32 LeftMargin MEMBER LeftMargin)
    Q_PROPERTY(qint32 HorizontalSpacing MEMBER HorizontalSpacing)
    Q_PROPERTY(qint32 VerticalSpacing MEMBER VerticalSpacing)

public:
    Q_INVOKABLE explicit clsLabelPageProps(QObject *parent = nullptr);

    qint32 VerticalSpacing = 0;
    qint32 HorizontalSpacing = 0;
    qint32 LeftMargin = 0;
    qint32 RightMargin = 0;
    qint32 TopMargin = 0;
    qint32 BottomMargin = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    qint32 ItemsWide = 0;
    qint32 ItemsHigh = 0;
};

} // namespace qelm::cardola
