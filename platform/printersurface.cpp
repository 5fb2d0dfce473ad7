#include "printersurface.h"

#include "messageservice.h"
#include "platform/core/appfolder.h"
#include "platform/core/programlog.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelm {

namespace {
constexpr double twipsPerPoint = 20.0;

// The printer a printer dialog of the process last chose with OK: a queue or
// a PDF file, with its copies, duplex and orientation.
struct ChosenPrinter
{
    QString queue;
    QString pdfFile;
    int copies = 1;
    int duplex = 1;
    int orientation = 1;
};

std::optional<ChosenPrinter> &chosenPrinter()
{
    static std::optional<ChosenPrinter> chosen;
    return chosen;
}

// A PDF has no unprintable border; this one is what most printers leave, so
// a page comes out of the file as it would from the printer.
constexpr double pdfMarginPoints = 18.0;

// A job name as part of a file name: nothing that could name another folder.
QString fileStem(const QString &jobName)
{
    QString stem;
    for (const QChar c : jobName.trimmed()) {
        const bool bad = c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
        stem.append(bad ? QChar(u'_') : c);
    }
    if (stem.size() > 120)
        stem.truncate(120);
    return stem.isEmpty() ? QStringLiteral("Print") : stem;
}

// A job is written to a hidden partial file beside its PDF,
// ".<name>.<machine>.<process id>.qelm-print", renamed to the PDF when
// complete. The partial holds a folder job's name, so no empty file under the
// finished name is ever seen, and a job killed mid-way leaves only the hidden
// partial, which the next print of that machine in that folder removes.
const QString PartialSuffix = QStringLiteral(".qelm-print");

QString partialPath(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
           + processTag() + PartialSuffix;
}

// Partials of jobs whose process has ended, of this machine and user.
void removeDeadPartials(const QString &folder)
{
    static const QRegularExpression partial(QStringLiteral("\\..+\\.") + processTagPattern()
                                            + QRegularExpression::escape(PartialSuffix));
    removeDeadLeftovers(folder, partial, LeftoverKind::File);
}

// Whether another job holds the name: one of this machine whose process runs,
// or any of another machine, whose processes cannot be seen from here. With
// olderOnly, only a job that keeps a name two jobs chose at once: of this
// machine the older process, between machines the smaller tag.
bool heldByAnother(const QString &finalPath, bool olderOnly)
{
    const QFileInfo info(finalPath);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QStringList names = info.absoluteDir().entryList(
        {prefix + QLatin1Char('*') + PartialSuffix}, QDir::Files | QDir::Hidden);
    const QString ownTag = processTag();
    const QString ownMachine = machineTag() + QLatin1Char('.');
    const qint64 own = QCoreApplication::applicationPid();
    for (const QString &name : names) {
        const QString tag = name.mid(prefix.size()).chopped(PartialSuffix.size());
        if (tag == ownTag)
            continue;
        if (!tag.startsWith(ownMachine)) {
            if (!olderOnly || tag < ownTag)
                return true;
            continue;
        }
        bool ok = false;
        const qint64 pid = tag.mid(ownMachine.size()).toLongLong(&ok);
        if (ok && pid > 0 && (!olderOnly || pid < own) && processRuns(pid))
            return true;
    }
    return false;
}

// Makes the partial file at path as a new file of the user's, with the
// mode the umask gives (a printed document is the user's, never made wider),
// never through a link in its place: its descriptor, or -1.
int makePartial(const QString &path)
{
    const QFileInfo info(path);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const int fd = openPrivateAt(folder, info.fileName(), PrivateOpen::CreateUserFile, nullptr);
    ::close(folder);
    return fd;
}

// The first free "<stem>-<n>.pdf" of the folder, held by its partial file;
// the partial's path through *partial, its open descriptor through *fd. A
// link at a name passed over (one a group member planted) is never written
// through; the program's log names it and the PDF made instead.
QString reservePdfName(const QString &folder, const QString &jobName, QString *partial, int *fd)
{
    try {
        makePrivateFolder(folder);
    } catch (const VbError &) {
        return QString();
    }
    removeDeadPartials(folder);
    const QString stem = QDir(folder).filePath(fileStem(jobName));
    PassedLinks links;
    for (int n = 1; n < 1000000; ++n) {
        const QString path = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf");
        const QFileInfo taken(path);
        links.note(path);
        links.note(partialPath(path));
        if (taken.exists() || taken.isSymLink() || QFileInfo(partialPath(path)).isSymLink()
            || QFileInfo::exists(partialPath(path)) || heldByAnother(path, false))
            continue;
        const int made = makePartial(partialPath(path));
        if (made < 0)
            return QString();
        // Two jobs that chose the same name at once: the older process keeps it.
        if (heldByAnother(path, true)) {
            ::close(made);
            QFile::remove(partialPath(path));
            continue;
        }
        *partial = partialPath(path);
        *fd = made;
        // No error of the print's: the program's log says it once.
        if (!links.isEmpty())
            writeProgramLog(links.said(QStringLiteral("the print is saved as"), path));
        return path;
    }
    return QString();
}

// Whether the partial file stopped short for want of room: one more block
// cannot be written to it either.
bool outOfRoom(int fd, const QString &path)
{
    const QByteArray block(64 * 1024, '\0');
    errno = 0;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const ssize_t written = end < 0 ? -1 : ::write(fd, block.constData(), size_t(block.size()));
    const int error = written == block.size() ? 0 : written >= 0 ? ENOSPC : errno;
    return error != 0 && isDiskFull(error, QFileInfo(path).absolutePath(), block.size());
}

bool isCompletePdf(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || info.st_size < 16)
        return false;
    QByteArray tail(64, '\0');
    const off_t from = std::max<off_t>(0, info.st_size - off_t(tail.size()));
    const ssize_t got = ::pread(fd, tail.data(), size_t(tail.size()), from);
    return got > 0 && tail.left(got).contains("%%EOF");
}

// Whether the name still holds the file written through fd: what took its
// place meanwhile is never renamed into the PDF's.
bool stillNamed(int fd, const QString &path)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The print engine opens its output by name: the name of the open
// descriptor, which is that very file whatever becomes of the partial's name.
QString descriptorPath(int fd, const QString &fallback)
{
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    return QFileInfo::exists(path) ? path : fallback;
}
} // namespace

PrinterSurface::PrinterSurface(const QString &jobName)
    : m_printer(QPrinter::HighResolution), m_jobName(jobName),
      m_exceptionsAtStart(std::uncaught_exceptions())
{
    m_printer.setDocName(jobName);
    m_printer.setCreator(QStringLiteral("Qelm"));
}

PrinterSurface::~PrinterSurface()
{
    // A job left open is finished, so a caller that never called EndDoc still
    // gets its pages; one whose drawing is failing is abandoned.
    if (isPainting()) {
        if (std::uncaught_exceptions() > m_exceptionsAtStart)
            doKillDoc();
        else
            finishJob();
    }
    if (m_partialFd >= 0)
        ::close(m_partialFd);
}

// A PDF file chosen for an earlier job is never written over by a later one:
// while it is there, the job goes to the first free "<name>-<n>.pdf" beside it.
static QString unwrittenPdfPath(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName());
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

std::unique_ptr<PrinterSurface> PrinterSurface::currentPrinter(const QString &jobName)
{
    const QString folder = pdfFolder();
    if (!folder.isEmpty()) {
        auto surface = std::make_unique<PrinterSurface>(jobName);
        surface->usePdf(QString());
        surface->m_folder = folder;
        return surface;
    }
    // A queue chosen that has gone since leaves the default in its place.
    if (const std::optional<ChosenPrinter> &chosen = chosenPrinter();
        chosen && (!chosen->pdfFile.isEmpty() || printerNames().contains(chosen->queue))) {
        auto surface = chosen->pdfFile.isEmpty()
                           ? forQueue(chosen->queue, jobName)
                           : forPdfFile(unwrittenPdfPath(chosen->pdfFile), jobName);
        surface->setCopies(chosen->copies);
        surface->setDuplex(chosen->duplex);
        surface->setOrientation(chosen->orientation);
        return surface;
    }
    auto surface = std::make_unique<PrinterSurface>(jobName);
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            info = all.first();
    }
    if (info.isNull())
        surface->m_unavailable = QStringLiteral("There is no printer to print on.");
    else
        surface->m_printer.setPrinterName(info.printerName());
    return surface;
}

std::unique_ptr<PrinterSurface> PrinterSurface::choosePrinter(const QString &jobName,
                                                              const QString &title)
{
    auto surface = currentPrinter(jobName);
    if (!surface->setup(title))
        return nullptr;
    return surface;
}

std::unique_ptr<PrinterSurface> PrinterSurface::forQueue(const QString &queueName,
                                                         const QString &jobName)
{
    auto surface = std::make_unique<PrinterSurface>(jobName);
    if (QPrinterInfo::printerInfo(queueName).isNull())
        surface->m_unavailable =
            QStringLiteral("The printer \"%1\" is not installed.").arg(queueName);
    else
        surface->m_printer.setPrinterName(queueName);
    return surface;
}

std::unique_ptr<PrinterSurface> PrinterSurface::forPdfFile(const QString &path,
                                                           const QString &jobName)
{
    auto surface = std::make_unique<PrinterSurface>(jobName);
    surface->usePdf(path);
    return surface;
}

QStringList PrinterSurface::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

int PrinterSurface::printerCount()
{
    const int queues = int(printerNames().size());
    return pdfFolder().isEmpty() ? queues : std::max(queues, 1);
}

QString PrinterSurface::pdfFolder()
{
    return qEnvironmentVariable("QELM_PRINT_PDF");
}

QString PrinterSurface::addToPdfFolder(const QString &pdf, const QString &jobName, QString *error)
{
    const QString folder = pdfFolder();
    QString partial;
    int fd = -1;
    const QString path =
        folder.isEmpty() ? QString() : reservePdfName(folder, jobName, &partial, &fd);
    if (path.isEmpty()) {
        *error = QStringLiteral("Cannot write a PDF file in the folder \"%1\".")
                     .arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    // Written into the partial, which holds the name meanwhile, and moved
    // into place whole.
    QFile from(pdf);
    bool ok = from.open(QIODevice::ReadOnly);
    while (ok) {
        const QByteArray block = from.read(1 << 20);
        if (block.isEmpty()) {
            ok = from.error() == QFileDevice::NoError;
            break;
        }
        for (qsizetype done = 0; ok && done < block.size();) {
            const ssize_t n = ::write(fd, block.constData() + done, size_t(block.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                ok = false;
        }
    }
    ok = ok && ::fsync(fd) == 0 && stillNamed(fd, partial)
         && ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData())
                == 0;
    ::close(fd);
    if (!ok) {
        QFile::remove(partial);
        *error =
            QStringLiteral("Cannot write the file \"%1\".").arg(QDir::toNativeSeparators(path));
        return QString();
    }
    return path;
}

void PrinterSurface::usePdf(const QString &path)
{
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(path);
    m_printer.setPageMargins(
        QMarginsF(pdfMarginPoints, pdfMarginPoints, pdfMarginPoints, pdfMarginPoints),
        QPageLayout::Point);
    m_unavailable.clear();
}

bool PrinterSurface::setup(const QString &title)
{
    if (!messages().printerSetup(m_printer, title))
        return false;
    // The user may have chosen a printer where there was none.
    if (!isPdf() ? !m_printer.isValid() : m_printer.outputFileName().isEmpty())
        return true;
    m_unavailable.clear();
    // A job of a PDF folder run stays one: the folder is every job's printer.
    if (!m_folder.isEmpty() || !pdfFolder().isEmpty())
        return true;
    ChosenPrinter chosen;
    if (isPdf())
        chosen.pdfFile = m_printer.outputFileName();
    else
        chosen.queue = m_printer.printerName();
    chosen.copies = copies();
    chosen.duplex = duplex();
    chosen.orientation = orientation();
    chosenPrinter() = chosen;
    return true;
}

void PrinterSurface::forgetChosenPrinter()
{
    chosenPrinter().reset();
}

QString PrinterSurface::deviceName() const
{
    if (isPdf())
        return m_finalPath.isEmpty() ? m_printer.outputFileName() : m_finalPath;
    return m_printer.printerName();
}

QString PrinterSurface::outputFileName() const
{
    return m_finalPath.isEmpty() ? m_lastOutput : m_finalPath;
}

double PrinterSurface::width() const
{
    return m_printer.pageLayout().paintRect(QPageLayout::Point).width() * twipsPerPoint;
}

double PrinterSurface::height() const
{
    return m_printer.pageLayout().paintRect(QPageLayout::Point).height() * twipsPerPoint;
}

int PrinterSurface::orientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void PrinterSurface::setOrientation(int orientation)
{
    m_printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void PrinterSurface::setPageSize(const QPageSize &size)
{
    m_printer.setPageSize(size);
}

void PrinterSurface::setPaperSize(double width, double height)
{
    if (!(width > 0.0) || !(height > 0.0))
        return;
    // Sizes are given portrait; the orientation turns them.
    const QSizeF points(std::min(width, height) / twipsPerPoint,
                        std::max(width, height) / twipsPerPoint);
    m_printer.setPageSize(QPageSize(points, QPageSize::Point));
    if (width > height)
        setOrientation(2);
}

QMarginsF PrinterSurface::margins() const
{
    return m_printer.pageLayout().margins(QPageLayout::Point) * twipsPerPoint;
}

void PrinterSurface::setMargins(double left, double top, double right, double bottom)
{
    m_printer.setPageMargins(QMarginsF(left, top, right, bottom) / twipsPerPoint,
                             QPageLayout::Point);
}

int PrinterSurface::copies() const
{
    return m_printer.copyCount();
}

void PrinterSurface::setCopies(int copies)
{
    m_printer.setCopyCount(std::max(copies, 1));
}

int PrinterSurface::duplex() const
{
    switch (m_printer.duplex()) {
    case QPrinter::DuplexShortSide:
        return 2;
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto:
        return 3;
    default:
        return 1;
    }
}

void PrinterSurface::setDuplex(int duplex)
{
    m_printer.setDuplex(duplex == 2   ? QPrinter::DuplexShortSide
                        : duplex == 3 ? QPrinter::DuplexLongSide
                                      : QPrinter::DuplexNone);
}

QPointF PrinterSurface::deviceDpi() const
{
    return QPointF(m_printer.resolution(), m_printer.resolution());
}

bool PrinterSurface::fail(const QString &message)
{
    m_error = message;
    m_errorNumber = vberr::PrinterError;
    m_failed = true;
    discardPartial();
    return false;
}

void PrinterSurface::discardPartial()
{
    // The partial's name goes as it is, a link put there as a link.
    if (!m_partialPath.isEmpty())
        QFile::remove(m_partialPath);
    if (m_partialFd >= 0)
        ::close(m_partialFd);
    m_partialFd = -1;
    if (!m_folder.isEmpty())
        m_printer.setOutputFileName(QString());
    else if (!m_finalPath.isEmpty())
        m_printer.setOutputFileName(m_finalPath);
    m_partialPath.clear();
    m_finalPath.clear();
}

bool PrinterSurface::beginPainting(QPainter &painter)
{
    if (m_failed)
        return false;
    m_error.clear();
    if (!m_unavailable.isEmpty())
        return fail(m_unavailable);
    if (isPdf()) {
        QString path = m_printer.outputFileName();
        if (path.isEmpty()) {
            if (m_folder.isEmpty())
                return fail(QStringLiteral("No file was named for the PDF."));
            path = reservePdfName(m_folder, m_jobName, &m_partialPath, &m_partialFd);
            if (path.isEmpty())
                return fail(QStringLiteral("Cannot write a PDF file in the folder \"%1\".")
                                .arg(QDir::toNativeSeparators(m_folder)));
            m_finalPath = QFileInfo(path).absoluteFilePath();
        } else {
            m_finalPath = QFileInfo(path).absoluteFilePath();
            removeDeadPartials(QFileInfo(m_finalPath).absolutePath());
            // A partial of this process's left from an earlier job goes as it
            // is (a link as a link); the new one is made afresh.
            const QString partial = partialPath(m_finalPath);
            QFile::remove(partial);
            m_partialFd = makePartial(partial);
            if (m_partialFd < 0)
                return fail(QStringLiteral("Cannot write the file \"%1\": %2.")
                                .arg(QDir::toNativeSeparators(m_finalPath),
                                     QString::fromLocal8Bit(std::strerror(errno))));
            m_partialPath = partial;
        }
        m_printer.setOutputFileName(descriptorPath(m_partialFd, m_partialPath));
    } else if (!m_printer.isValid()) {
        return fail(QStringLiteral("There is no printer to print on."));
    }
    if (!painter.begin(&m_printer)) {
        const QString device = deviceName();
        return fail(QStringLiteral("Cannot print on \"%1\".").arg(device));
    }
    return true;
}

void PrinterSurface::doUnseenText(const QPointF &topLeft, const QString &text)
{
    // The print engine writes the text with a fully transparent fill: a PDF
    // reader finds and copies it, and no ink reaches the paper.
    drawTextLine(topLeft, text, Qt::transparent);
}

void PrinterSurface::doClear()
{
    // Nothing drawn yet: the page is already blank and no job need start.
    if (isPainting())
        PainterSurface::doClear();
}

void PrinterSurface::doNewPage()
{
    if (painter())
        m_printer.newPage();
}

void PrinterSurface::doKillDoc()
{
    m_failed = false;
    if (!isPainting())
        return;
    if (!isPdf())
        m_printer.abort();
    endPainting();
    m_lastOutput.clear();
    discardPartial();
}

bool PrinterSurface::doEndDoc()
{
    if (m_failed) {
        m_failed = false;
        return false;
    }
    if (!isPainting())
        return true;
    return finishJob();
}

bool PrinterSurface::finishJob()
{
    bool ok = endPainting();
    if (m_printer.printerState() == QPrinter::Error
        || m_printer.printerState() == QPrinter::Aborted)
        ok = false;
    if (!isPdf() || m_partialPath.isEmpty()) {
        if (!ok) {
            m_error = QStringLiteral("The printer \"%1\" did not take the job.")
                          .arg(m_printer.printerName());
            m_errorNumber = vberr::PrinterError;
        }
        return ok;
    }
    if (ok && isCompletePdf(m_partialFd)) {
        // The PDF keeps the mode the umask gave it when it was made; the
        // rename replaces whatever stands at its name, never following it.
        std::error_code error;
        if (!stillNamed(m_partialFd, m_partialPath))
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        else
            std::filesystem::rename(QFile::encodeName(m_partialPath).toStdString(),
                                    QFile::encodeName(m_finalPath).toStdString(), error);
        if (!error) {
            m_lastOutput = m_finalPath;
            m_partialPath.clear();
            discardPartial();
            return true;
        }
        m_error = QStringLiteral("Cannot write the file \"%1\": %2.")
                      .arg(QDir::toNativeSeparators(m_finalPath),
                           QString::fromStdString(error.message()));
        m_errorNumber = vberr::PrinterError;
    } else if (outOfRoom(m_partialFd, m_partialPath)) {
        m_error = QStringLiteral("Disk full: the file \"%1\" could not be written.")
                      .arg(QDir::toNativeSeparators(m_finalPath));
        m_errorNumber = vberr::DiskFull;
    } else {
        m_error = QStringLiteral("Cannot write the file \"%1\".")
                      .arg(QDir::toNativeSeparators(m_finalPath));
        m_errorNumber = vberr::PrinterError;
    }
    m_lastOutput.clear();
    discardPartial();
    return false;
}

} // namespace qelm
