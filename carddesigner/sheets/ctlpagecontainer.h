#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace qelm::cardola {

class clsData;
class clsLabelLayout;
class ctlPage;

// The sheet container (ProgID Qelm_Cardola.ctlPageContainer), the card
// library's one control for the card application: it holds the label
// sheets, shown one at a time, with page navigation, a zoom list on a
// collapsible toolbar and scroll bars; it takes the application's settings
// and data context and runs the page layout commands, the card designer, the
// position chooser, the preview and the printing. Lengths are twips.
class ctlPageContainer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint32 pWidth MEMBER pWidth)
    Q_PROPERTY(QString AppPath MEMBER AppPath)
    Q_PROPERTY(QString CompID READ CompID WRITE setCompID)
    Q_PROPERTY(QObject *AgentControl READ AgentControl WRITE setAgentControl)
    Q_PROPERTY(bool GeneratingPreview READ GeneratingPreview WRITE setGeneratingPreview)
    Q_PROPERTY(bool UseQuickPreview READ UseQuickPreview WRITE setUseQuickPreview)
    Q_PROPERTY(bool UseDefaultPrinter READ UseDefaultPrinter WRITE setUseDefaultPrinter)
    Q_PROPERTY(QString CurrentLayoutFile READ CurrentLayoutFile WRITE setCurrentLayoutFile)
    Q_PROPERTY(bool PrintPreviewMode READ PrintPreviewMode WRITE setPrintPreviewMode)
    Q_PROPERTY(qint16 MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(QObject *DataInstance READ DataInstance WRITE setDataInstance)
    Q_PROPERTY(QString DefaultPicPath READ DefaultPicPath WRITE setDefaultPicPath)
    Q_PROPERTY(qint32 DefTextColor READ DefTextColor WRITE setDefTextColor)
    Q_PROPERTY(qint32 DefTextBackColor READ DefTextBackColor WRITE setDefTextBackColor)
    Q_PROPERTY(QString CurrentItemLayoutFile READ CurrentItemLayoutFile)
    Q_PROPERTY(QString DataConnString READ DataConnString WRITE setDataConnString)
    Q_PROPERTY(QString SQLDataString READ SQLDataString WRITE setSQLDataString)
    Q_PROPERTY(bool DevMode READ DevMode WRITE setDevMode)
    Q_PROPERTY(qint16 LabelCount READ LabelCount)

public:
    Q_INVOKABLE explicit ctlPageContainer(QWidget *parent = nullptr);
    ~ctlPageContainer() override;

    // The sheet width at the current zoom, set by ShowItemProperties.
    qint32 pWidth = 0;
    // Kept for the caller.
    QString AppPath;

    QString CompID() const;
    void setCompID(const QString &value);
    QObject *AgentControl() const;
    void setAgentControl(QObject *value);
    bool GeneratingPreview() const;
    void setGeneratingPreview(bool value);
    bool UseQuickPreview() const;
    void setUseQuickPreview(bool value);
    bool UseDefaultPrinter() const;
    void setUseDefaultPrinter(bool value);
    QString CurrentLayoutFile() const;
    void setCurrentLayoutFile(const QString &value);
    bool PrintPreviewMode() const;
    void setPrintPreviewMode(bool value);
    qint16 MousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 value);
    QObject *DataInstance() const;
    void setDataInstance(QObject *value);
    QString DefaultPicPath() const;
    void setDefaultPicPath(const QString &value);
    qint32 DefTextColor() const;
    void setDefTextColor(qint32 value);
    qint32 DefTextBackColor() const;
    void setDefTextBackColor(qint32 value);
    // The current card layout archive, handed to the first sheet as well.
    QString CurrentItemLayoutFile();
    // Accepted and not kept.
    QString DataConnString() const { return QString(); }
    void setDataConnString(const QString &) {}
    QString SQLDataString() const { return QString(); }
    void setSQLDataString(const QString &) {}
    bool DevMode() const;
    void setDevMode(bool value);
    // Labels across times labels down; 0 until ShowItemProperties ran.
    qint16 LabelCount() const;

    // Lays the first sheet out again from the library's page layout.
    Q_INVOKABLE void PageLoad(QObject *tLabelLayout = nullptr);
    // Card designer, staff, positions, filling.
    Q_INVOKABLE void ShowItemProperties();
    // The printer dialog (unless UseDefaultPrinter), then sheets From to To.
    Q_INVOKABLE void PrintLabels();
    // The preview of the sheet shown.
    Q_INVOKABLE void PrintPreview();
    // Never called by the card application: a sheet placed below the last
    // one, and the last sheet removed; PageCount stays.
    Q_INVOKABLE void AddNewPage();
    Q_INVOKABLE void RemovePage();

    Q_INVOKABLE void LoadLayoutFile(const QString &StartDir = QString());
    Q_INVOKABLE void LoadFile(const QString &tLayoutFile);
    Q_INVOKABLE void NewLayoutFile();
    Q_INVOKABLE void ShowPageProperties();
    Q_INVOKABLE void SaveLayoutFile();

    // What the user made here and has not saved: "the page layout" (new or
    // edited since it was loaded or saved) and "the card layout" (applied
    // from the designer but never saved as a layout file).
    QStringList unsavedWork() const;
    // Saves each through its own save dialog; true when nothing is left
    // unsaved (false when a dialog was cancelled).
    bool saveUnsavedWork();
    // Saves the card layout in use as a card layout file the user names.
    bool saveCardLayout();

    // The sheets, element 0 first.
    int pageCount() const { return int(m_pages.size()); }
    ctlPage *Page(int index) const;
    // The sheet the page box names, or the first.
    ctlPage *shownPage() const;

    QLineEdit *txtPage() const { return m_txtPage; }
    QPushButton *cmdBack() const { return m_back; }
    QPushButton *cmdForward() const { return m_forward; }
    QScrollBar *HScroll1() const { return m_hScroll; }
    QScrollBar *VScroll1() const { return m_vScroll; }
    QWidget *picToolbar() const { return m_toolbar; }
    QComboBox *cmbZoom() const { return m_zoom; }
    QLabel *imgArrowDown() const { return m_arrowDown; }
    QLabel *imgArrowUp() const { return m_arrowUp; }
    QPushButton *cmdPrint() const { return m_print; }
    QPushButton *cmdPrinterSelect() const { return m_printerSelect; }
    // The toolbar's top (twips): -(height - 240) collapsed.
    double toolbarTop() const;
    const QList<qint32> &ChosenPositions() const { return m_chosen; }

    // The handlers of the constituents.
    void zoomChanged();
    void backClicked();
    void forwardClicked();
    void toolbarClicked();
    void collapseToolbar();
    void printerSelectClicked();
    void vScrollChanged(int value);
    void hScrollChanged(int value);
    // The sheets' events.
    void sheetAddsPage();
    void sheetRemovesPage();
    void sheetResized(ctlPage *sheet);

    // The toolbar's top after one click from top (twips), for a toolbar h
    // high: an expanded one rolls up, a collapsed one down, in steps of h/12.
    static double toolbarSlide(double top, double height);

signals:
    void DataSourceSpecified(const QString &cnnString);
    void LayoutFileLoaded(const QString &LayoutFile);
    void MakeVisible();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ctlPage *makePage();
    void refreshNavigation();
    // The page box takes a page number from 1 to the number of sheets.
    void bindPageBox();
    // The page the box names, read through its gate; nothing (and the
    // refusal) for any other text.
    std::optional<qint64> typedPage(QString *refusal = nullptr) const;
    // Back (-1) and Forward (1): the page box by one, that sheet alone shown.
    void stepPage(int by);
    void hideAllSheets();
    void showSheet(int index);
    bool showSheetGeometryDialog();
    // Reads a page layout file into the library's layout; a file that cannot
    // be used is reported and changes nothing.
    bool readLayoutFile(const QString &file);
    double widthTwips() const;
    double heightTwips() const;

    QList<ctlPage *> m_pages;
    bool m_drawnOnce = false;
    QPointer<clsLabelLayout> m_currentLayout;
    QList<qint32> m_chosen;
    qint16 m_mousePointer = 0;
    QString m_dialogFileName;        // the file dialog's last name
    bool m_newLayoutUnsaved = false; // made by New Layout, not saved since
    bool m_layoutEdited = false;     // page properties changed, not saved since
    bool m_cardUnsaved = false;      // the card applied is in no saved file

    // The scaled layout ShowItemProperties sets.
    qint32 pVerticalSpacing = 0;
    qint32 pHorizontalSpacing = 0;
    qint32 pLeftMargin = 0;
    qint32 pRightMargin = 0;
    qint32 pTopMargin = 0;
    qint32 pBottomMargin = 0;
    qint32 pHeight = 0;
    qint32 pItemsWide = 0;
    qint32 pItemsHigh = 0;
    qint32 iWidth = 0;
    qint32 iHeight = 0;

    QLineEdit *m_txtPage = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    QScrollBar *m_hScroll = nullptr;
    QScrollBar *m_vScroll = nullptr;
    QWidget *m_toolbar = nullptr;
    QComboBox *m_zoom = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QLabel *m_arrowDown = nullptr;
    QLabel *m_arrowUp = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_printerSelect = nullptr;
};

} // namespace qelm::cardola
