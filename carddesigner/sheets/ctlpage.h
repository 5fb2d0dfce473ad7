#pragma once

#include "carddesigner/layout/sheetscale.h"

#include <QList>
#include <QString>
#include <QWidget>

class QMenu;
class QAction;

namespace qelm::cardola {

class ControlArray;
class PictureBox;
class ctlLabel;

// One sheet of labels on screen (ProgID Qelm_Cardola.ctlPage), drawn to
// scale at the library's zoom: one card instance per label position,
// numbered row by row from the top left, on a sheet picture that fills the
// control. The container drives it by member name; lengths are twips at the
// current zoom: the scaled layout's fields are the sheet's public variables.
class ctlPage : public QWidget, public SheetScale
{
    Q_OBJECT
    Q_PROPERTY(bool DrawnOnce MEMBER DrawnOnce)
    Q_PROPERTY(qint32 pVerticalSpacing MEMBER pVerticalSpacing)
    Q_PROPERTY(qint32 pHorizontalSpacing MEMBER pHorizontalSpacing)
    Q_PROPERTY(qint32 pLeftMargin MEMBER pLeftMargin)
    Q_PROPERTY(qint32 pRightMargin MEMBER pRightMargin)
    Q_PROPERTY(qint32 pTopMargin MEMBER pTopMargin)
    Q_PROPERTY(qint32 pBottomMargin MEMBER pBottomMargin)
    Q_PROPERTY(qint32 pWidth MEMBER pWidth)
    Q_PROPERTY(qint32 pHeight MEMBER pHeight)
    Q_PROPERTY(qint32 pItemsWide MEMBER pItemsWide)
    Q_PROPERTY(qint32 pItemsHigh MEMBER pItemsHigh)
    Q_PROPERTY(qint32 iWidth MEMBER iWidth)
    Q_PROPERTY(qint32 iHeight MEMBER iHeight)
    Q_PROPERTY(QString CurrentItemLayoutFile MEMBER CurrentItemLayoutFile)
    Q_PROPERTY(QString CurrentLayoutFile MEMBER CurrentLayoutFile)
    Q_PROPERTY(bool UseQuickPreview MEMBER UseQuickPreview)
    Q_PROPERTY(bool PrintPreviewMode MEMBER PrintPreviewMode)
    Q_PROPERTY(bool UseDefaultPrinter MEMBER UseDefaultPrinter)
    Q_PROPERTY(bool GeneratingPreview MEMBER GeneratingPreview)
    Q_PROPERTY(QList<qint32> colSelected MEMBER colSelected)
    Q_PROPERTY(qint32 MousePointer READ mousePointer WRITE setMousePointer)

public:
    Q_INVOKABLE explicit ctlPage(QWidget *parent = nullptr);
    ~ctlPage() override;

    bool DrawnOnce = false;
    QString CurrentItemLayoutFile;
    QString CurrentLayoutFile;
    bool UseQuickPreview = false;
    bool PrintPreviewMode = false;
    bool UseDefaultPrinter = false;
    bool GeneratingPreview = false;
    // The positions of this sheet to fill and print, in filling order.
    QList<qint32> colSelected;

    // The pointer shape over the sheet (0 default, 11 hourglass).
    qint32 mousePointer() const { return m_mousePointer; }
    void setMousePointer(qint32 shape);

    // Lays the sheet out from the library's page layout at its zoom; the
    // argument is not used. Overflows raise 6.
    Q_INVOKABLE void PageLoad(QObject *tLabelLayout = nullptr);
    // Makes card instance Index and places it (twips).
    Q_INVOKABLE void LoadItem(qint32 Index, qint32 iLeft, qint32 iTop, qint32 iHeight,
                              qint32 iWidth);
    // Removes the card instances; the template stays.
    Q_INVOKABLE void UnloadLabels();
    // Empties every card instance: its items and its background.
    Q_INVOKABLE void ClearLabels();
    // Fills the positions of colSelected with the current card layout, the
    // n-th position with the next of the selected staff. Reports its own
    // failures.
    Q_INVOKABLE void LoadLabelLayouts();
    // A card instance's left and top edge as 16-bit numbers (6 beyond).
    Q_INVOKABLE qint16 LabelLeft(qint16 LabelIndex) const;
    Q_INVOKABLE qint16 LabelTop(qint16 LabelIndex) const;

    // The preview window for this sheet; Print there prints the sheet as a
    // job of its own.
    Q_INVOKABLE void PrintPreview();
    // Draws the chosen cards at life size into the picture (a card picture
    // box).
    Q_INVOKABLE void DrawPrintPreview(QObject *picToPreviewIn);
    // Prints the sheet as one page of the current job; the argument is not
    // used.
    Q_INVOKABLE void PrintLabels(QObject *prObject = nullptr);
    // The same, ending the job when isLastSheet; false when a card failed
    // and the job was ended (the failure is reported).
    bool printSheet(bool isLastSheet);

    Q_INVOKABLE void LoadLayoutFile(const QString &StartDir = QString());
    Q_INVOKABLE void LoadFile(const QString &tLayoutFile);
    Q_INVOKABLE void NewLayoutFile();
    Q_INVOKABLE void ShowPageProperties();
    Q_INVOKABLE void SaveLayoutFile();

    QMenu *mnuPage() const { return m_menu; }
    QAction *mnuPageAdd() const { return m_add; }
    QAction *mnuPageRemove() const { return m_remove; }

    // The card instances; element 0 is the hidden template.
    ControlArray &Label() const { return *m_labels; }
    ctlLabel *label(int index) const;
    PictureBox *picPageView() const { return m_pageView; }
    PictureBox *picCardPrint() const { return m_cardPrint; }
    PictureBox *picTemp() const { return m_temp; }
    // The size the sheet was laid out at (twips).
    double sheetWidth() const;
    double sheetHeight() const;

signals:
    void DataSourceSpecified(const QString &cnnString);
    void LayoutFileLoaded(const QString &LayoutFile);
    void PageResize();
    void AddNewPage();
    void RemovePage();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildCard(qint32 position);

    ControlArray *m_labels = nullptr;
    PictureBox *m_pageView = nullptr;
    PictureBox *m_cardPrint = nullptr;
    PictureBox *m_temp = nullptr;
    qint32 m_mousePointer = 0;
    QMenu *m_menu = nullptr;
    QAction *m_add = nullptr;
    QAction *m_remove = nullptr;
    QString m_dialogFileName; // the file dialog's last name
};

} // namespace qelm::cardola
