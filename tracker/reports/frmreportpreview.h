#pragma once

#include <QDialog>
#include <QStringList>

class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace qelm {

// The page of an HTML report, with an Export button that copies it and its
// pictures into a folder under the report's name.
class frmReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit frmReportPreview(QWidget *parent = nullptr);
    ~frmReportPreview() override;

    QString ReportPath;
    QString ReportName;
    QStringList FileCollection;

    // Shows ReportPath.
    void showPage();
    // Copies into the folder; false when the user stopped at an overwrite
    // question.
    bool exportTo(const QString &folder);
    void cmdExportClick();
    // Prints the page as shown, on the printer the print dialog gives (none
    // is asked for when the default printer is to be used).
    void cmdPrintClick();

    QTextBrowser *browser() const { return Browser; }
    // Removes the page and its pictures, temporary files of the report run;
    // done when the window closes and before it shows another page.
    void discardFiles();

protected:
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool mayReplace(const QString &target);

    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExport = nullptr;
    QProgressBar *prgExport = nullptr;
    QTextBrowser *Browser = nullptr;
};

} // namespace qelm
