#pragma once

#include "paintersurface.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPrinter>

#include <memory>

namespace qelm {

// A print job on a QPrinter: a CUPS queue, or a PDF file. The job starts at
// the first drawing operation and is sent (or the file written) by endDoc; a
// job on which nothing was drawn prints nothing. width() and height() are the
// printable area, and positions are twips from its top-left corner.
//
// PDF files are written to a hidden file beside their final name and moved
// into place only when complete, so a failed job never leaves a broken,
// empty or half-replaced file; the hidden file of a job whose process was
// killed is removed by the next job in that folder. A job left open is sent
// when the surface goes, unless a failure is unwinding past it or killDoc
// abandoned it: a drawing that failed halfway never prints its half page.
class PrinterSurface : public PainterSurface
{
public:
    // The printer Qt takes by default, for a job of that name.
    explicit PrinterSurface(const QString &jobName);
    ~PrinterSurface() override;

    // The current printer of the process, for a new job: a PDF writer into
    // the folder $QELM_PRINT_PDF names when it is set (each job a new file
    // "<job name>-<n>.pdf", n the first free number); else the printer last
    // chosen with OK in a printer dialog (setup), a queue still installed or
    // a PDF file, with its copies, duplex and orientation; else the system's
    // default queue.
    static std::unique_ptr<PrinterSurface> currentPrinter(const QString &jobName);
    // Forgets the printer chosen: the default is the current printer again.
    static void forgetChosenPrinter();
    // The current printer after the user chose one in the printer dialog;
    // nullptr when the dialog was cancelled.
    static std::unique_ptr<PrinterSurface> choosePrinter(const QString &jobName,
                                                         const QString &title);
    // A CUPS queue by name, and a PDF file.
    static std::unique_ptr<PrinterSurface> forQueue(const QString &queueName,
                                                    const QString &jobName);
    static std::unique_ptr<PrinterSurface> forPdfFile(const QString &path, const QString &jobName);
    // The installed queues, and how many printers there are to print on (the
    // PDF folder counts as one).
    static QStringList printerNames();
    static int printerCount();
    // $QELM_PRINT_PDF, or empty: the one folder every job of a PDF folder
    // run goes to, made by the job that first needs it.
    static QString pdfFolder();
    // Files a PDF made elsewhere (letters a word processor wrote) as a job of
    // the PDF folder: copied to the folder's first free "<job name>-<n>.pdf",
    // the folder made as for any job. Answers the file's path; empty, with
    // why in *error, when it could not be written.
    static QString addToPdfFolder(const QString &pdf, const QString &jobName, QString *error);

    // Starts the job if nothing was drawn yet, so that a page left empty
    // still prints (a report whose query found no rows).
    void startPage() { painter(); }

    // Shows the printer dialog on this job's printer; false when cancelled.
    // Outside a PDF folder run, OK makes the printer chosen the current
    // printer of the process's later jobs.
    bool setup(const QString &title);

    QPrinter &printer() { return m_printer; }
    const QString &jobName() const { return m_jobName; }
    bool isPdf() const { return m_printer.outputFormat() == QPrinter::PdfFormat; }
    // The queue's name, or the PDF file's path (empty until a folder job has
    // started).
    QString deviceName() const;
    // The PDF file of the job in progress or of the last one ended.
    QString outputFileName() const;
    // Why the last job failed, and its error number: 61 when the disk was
    // full, else 482 (printer error).
    const QString &errorString() const { return m_error; }
    int errorNumber() const { return m_errorNumber; }

    bool isPrinter() const override { return true; }
    double width() const override;
    double height() const override;

    // 1 portrait, 2 landscape.
    int orientation() const;
    void setOrientation(int orientation);
    void setPageSize(const QPageSize &size);
    // A sheet of that size in twips (a standard size when it is one).
    void setPaperSize(double width, double height);
    // Unprinted border of the sheet, in twips.
    QMarginsF margins() const;
    void setMargins(double left, double top, double right, double bottom);
    int copies() const;
    void setCopies(int copies);
    // 1 one-sided, 2 turned on the short edge, 3 turned on the long edge.
    int duplex() const;
    void setDuplex(int duplex);

protected:
    bool beginPainting(QPainter &painter) override;
    QPointF deviceDpi() const override;
    void doUnseenText(const QPointF &topLeft, const QString &text) override;
    void doClear() override;
    void doNewPage() override;
    bool doEndDoc() override;
    void doKillDoc() override;

private:
    void usePdf(const QString &path);
    bool fail(const QString &message);
    bool finishJob();
    void discardPartial();

    QPrinter m_printer;
    QString m_jobName;
    QString m_folder;      // PDF folder mode: each job a new file here
    QString m_finalPath;   // the PDF the running job becomes
    QString m_partialPath; // where it is written until complete; holds a folder job's name
    int m_partialFd = -1;  // the partial, open: what is written and checked
    QString m_lastOutput;
    QString m_error;
    int m_errorNumber = 482;
    bool m_failed = false;
    int m_exceptionsAtStart = 0; // exceptions in flight when the surface was made
    QString m_unavailable;       // why there is no printer to print on
};

} // namespace qelm
