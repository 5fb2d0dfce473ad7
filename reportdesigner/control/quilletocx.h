#pragma once

#include "layout/reportlayout.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace qelm {
class PictureBox;
class DrawingSurface;
} // namespace qelm

namespace qelm::quillet {

class PageDesigner;
class ReportDataSource;

// The report control: holder of the open report layout, its designer page
// and the renderer that draws it once onto a printer or a picture. Hosts
// reach it late bound by the member names below. On the host road one call
// chain runs on the host's thread: OpenLayout reads the archive, raises
// ProcessorSending with the report's parameters, and the host's handler sets
// the values and calls GenerateOutput before OpenLayout returns.
class QuilletOCX : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint16 GridSize READ GridSize WRITE setGridSize)
    Q_PROPERTY(QString DBPath READ DBPath WRITE setDBPath)
    Q_PROPERTY(QString curOpenFile READ curOpenFile WRITE setCurOpenFile)
    Q_PROPERTY(
        QVariant ParamFieldCollection READ writeOnlyParamFields WRITE setParamFieldCollection)
    Q_PROPERTY(
        QVariant ParamValueCollection READ writeOnlyParamValues WRITE setParamValueCollection)
    Q_PROPERTY(qint32 CurrentMode READ CurrentMode WRITE setCurrentMode)
    Q_PROPERTY(QString OCXVersion READ OCXVersion)
    Q_PROPERTY(qint32 PageWidth READ PageWidth WRITE setPageWidth)
    Q_PROPERTY(qint32 Pageheight READ Pageheight WRITE setPageheight)
    Q_PROPERTY(bool DevMode READ writeOnlyDevMode WRITE setDevMode)
    Q_PROPERTY(QString rdAppName READ rdAppName)
    Q_PROPERTY(QString rdAppPath READ writeOnlyAppPath WRITE setRdAppPath)
    Q_PROPERTY(QObject *RepDataConnection READ RepDataConnection WRITE setRepDataConnection)
    Q_PROPERTY(bool HostTakesFailures READ HostTakesFailures WRITE setHostTakesFailures)

public:
    enum ControlModes { ComponentMode = 1, DesignerMode = 2 };
    Q_ENUM(ControlModes)
    enum RepModes { Designer = 1, Preview = 2, Printing = 3 };
    Q_ENUM(RepModes)

    static constexpr double TwipsPerMillimetre = 56.7;

    Q_INVOKABLE explicit QuilletOCX(QWidget *parent = nullptr);
    ~QuilletOCX() override;

    qint16 GridSize() const { return m_gridSize; }
    void setGridSize(qint16 value) { m_gridSize = value; }
    QString DBPath() const { return m_dbPath; }
    void setDBPath(const QString &value) { m_dbPath = value; }
    QString curOpenFile() const { return m_curOpenFile; }
    void setCurOpenFile(const QString &value) { m_curOpenFile = value; }
    void setParamFieldCollection(const QVariant &names);
    void setParamValueCollection(const QVariant &values);
    qint32 CurrentMode() const { return m_currentMode; }
    void setCurrentMode(qint32 mode);
    QString OCXVersion() const;
    qint32 PageWidth() const;
    void setPageWidth(qint32 width);
    qint32 Pageheight() const;
    void setPageheight(qint32 height);
    void setDevMode(bool value);
    QString rdAppName() const { return QStringLiteral("Report Designer"); }
    void setRdAppPath(const QString &path);
    QObject *RepDataConnection() const;
    void setRepDataConnection(QObject *connection);
    // Set by a host that reports failures itself: GenerateOutput then raises
    // a failure to it rather than saying it in a box and answering its text.
    bool HostTakesFailures() const { return m_hostTakesFailures; }
    void setHostTakesFailures(bool value) { m_hostTakesFailures = value; }

    Q_INVOKABLE void Reload(bool ShowGrid = false);
    Q_INVOKABLE void ShowPreview();
    Q_INVOKABLE void ShowDesign();
    Q_INVOKABLE void FlipMode(qint32 selMode);
    Q_INVOKABLE QString GenerateOutput(QObject *outDestination);
    Q_INVOKABLE QString AnalyseFunction(const QString &funcString, QObject *funcRS);
    Q_INVOKABLE void CreateBox();
    Q_INVOKABLE void ShowWizard();
    Q_INVOKABLE void ShowSQLEditor();
    Q_INVOKABLE void PrintReport();
    Q_INVOKABLE void LoadGrid();
    Q_INVOKABLE void InsertExternalData();
    Q_INVOKABLE void InsertDataField();
    Q_INVOKABLE void InsertFormula();
    Q_INVOKABLE void InsertPicture();
    Q_INVOKABLE void InsertLabel();
    Q_INVOKABLE void NewLayout();
    Q_INVOKABLE void OpenLayout(const QString &rptFile = QString());
    Q_INVOKABLE void ShowOptions();
    Q_INVOKABLE void SaveLayout();
    Q_INVOKABLE bool CheckForPrintOverlap(QObject *PrintObject, QVariant &returnLeft,
                                          QVariant &returnTop);

    // The layout as the designer holds it.
    const ReportLayout &layout() const { return m_layout; }
    ReportLayout &layout() { return m_layout; }
    // Writes the layout archive to a path chosen by the caller (SaveLayout
    // asks for it); answers false when it failed, after saying why.
    bool saveLayoutTo(const QString &path, bool withConnection);
    // Draws the layout on a surface; a picture is cleared and sized first.
    // Answers what the page left out ("" when everything fitted), said
    // once in a message.
    QString render(DrawingSurface &surface, bool picture);
    // The statements of the working report file, as the field panel lists them.
    const QStringList &statementList() const { return m_statements; }
    bool pageVisible() const;
    PictureBox *previewBox() const { return m_preview; }
    // The designer page with its boxes, field panel and selection frame.
    PageDesigner *designer() const { return m_designer; }

    // Where data boxes get their rows; the query runner unless a caller
    // (a test) sets another.
    using DataSourceFactory = std::function<std::unique_ptr<ReportDataSource>()>;
    static void setDataSourceFactory(DataSourceFactory factory);

signals:
    void ShowMe();
    void MousePos(qint32 &MouseX, qint32 &MouseY);
    void ModeSwitch(qint32 &curMode);
    void ProcessorSending(QVariant &ParamStringCollection);
    void ProcessorReceivedResults(qint32 &ProcessorErrorNumber, QString &ProcessorErrorMessage);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showExternalDataWindow();
    QVariant writeOnlyParamFields() const;
    QVariant writeOnlyParamValues() const;
    bool writeOnlyDevMode() const;
    QString writeOnlyAppPath() const;

    void readRegistry();
    void applyPageSize();
    void applyMode();
    void loadStatementNames();
    QVariantList loadReportParameters();
    QString renderTo(QObject *destination);
    void showFailure(const QString &place, const QString &text);

    qint16 m_gridSize = 2;
    bool m_hostTakesFailures = false;
    QString m_dbPath;
    QString m_curOpenFile;
    qint32 m_currentMode = ComponentMode;
    ReportLayout m_layout;
    QStringList m_statements;
    QLabel *m_icon = nullptr;
    QWidget *m_page = nullptr;
    PictureBox *m_preview = nullptr;
    QWidget *m_sizer = nullptr;
    PageDesigner *m_designer = nullptr;
};

} // namespace qelm::quillet
