// door_catchup: what a long catch-up costs the door's card lines. The door's
// own window (frmMain, on the offscreen platform) starts on a folder whose
// UnstoredSwipes.lst names earlier sync files with swipes not yet stored, its
// external reader on a pseudo-terminal (socat). While its queue takes the
// files up, a thread of the benchmark types a card into the line every
// 10 ms; a card's line is timed from the moment it was typed to the moment
// the window's reader handler has written it durably to the sync file
// (SwipeQueue::submit, on the window's thread, where the window also shows
// its swipe log and writes the program's log). Runs: an empty list (the
// bare baseline); `files` files of one swipe each (and half of them, for
// the growth figures); one file of `files` swipes. Figures, one
// "name value" a line:
//   bare_card_line_ms, bare_card_line_median_ms: the slowest and the median
//                      card line with an empty list;
//   card_line_ms_files, card_line_median_ms_files, ratio_files: the slowest
//     (and median) card line while the one-swipe files are taken up;
//   card_line_ms_swipes, ratio_swipes: the same while the one big file is;
//   card_line_ms, ratio: the slowest of both against the bare one;
//   window_lines: the swipe log's lines once the files are taken up;
//   review_seconds_half, review_seconds, review_growth: from the window's
//     start to the list read and checked, for half the files and all (about
//     2 when the cost follows the files, 4 when it follows their square);
//   catchup_seconds_half, catchup_seconds, catchup_growth: taking the files
//     up once the list is read, the same way;
//   catchup_seconds_one_file: taking up the one big file.
//
// Usage: door_catchup [files]

#include "benchfolder.h"
#include "ctlswipe.h"
#include "modrtvcore.h"
#include "monitor/frmmain.h"
#include "monitor/modpreferences.h"
#include "swipecore/tests/stafffixture.h"
#include "swipequeue.h"
#include "syncfilewriter.h"
#include "unstoredledger.h"

#include "comports.h"
#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qelm;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int firstDay = 13149; // 1 January 2016
constexpr int members = 10;
constexpr int maxCards = 1 << 20;

struct Figures
{
    double slowestLineMs = 0;
    double medianLineMs = 0;
    double reviewSeconds = 0;
    double catchupSeconds = 0;
    qsizetype windowLines = 0;
};

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A card reader typing a card every 10 ms into the line, each card's
// moment kept for the window's side.
class Typist
{
public:
    explicit Typist(const QString &line) : m_sent(maxCards)
    {
        m_fd = ::open(QFile::encodeName(line).constData(), O_WRONLY | O_NOCTTY);
        if (m_fd < 0)
            qFatal("cannot open the reader's line %s", qPrintable(line));
    }
    ~Typist()
    {
        stop();
        ::close(m_fd);
    }
    void start()
    {
        m_thread = std::thread([this] {
            auto next = Steady::now();
            for (int n = 0; n < maxCards && !m_stop; ++n) {
                std::this_thread::sleep_until(next);
                next += std::chrono::milliseconds(10);
                const QByteArray card = "B" + QByteArray::number(n) + "\r\n";
                m_sent[n].store(Steady::now().time_since_epoch().count(),
                                std::memory_order_relaxed);
                if (::write(m_fd, card.constData(), size_t(card.size())) != card.size())
                    qFatal("the reader's line refused a card");
                m_typed.store(n + 1, std::memory_order_release);
            }
        });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int typed() const { return m_typed.load(std::memory_order_acquire); }
    // The milliseconds since card n was typed.
    double since(int n) const
    {
        const Steady::duration sent(m_sent[size_t(n)].load(std::memory_order_relaxed));
        return std::chrono::duration<double, std::milli>(Steady::now().time_since_epoch() - sent)
            .count();
    }

private:
    int m_fd = -1;
    std::vector<std::atomic<Steady::rep>> m_sent;
    std::atomic<int> m_typed{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One door's start on a folder of its own: `files` listed files of
// `swipesEach` swipes, a staff database, a reader on a line.
Figures run(const QString &folder, int files, int swipesEach)
{
    QDir().mkpath(folder);
    qputenv("QELM_HOME", QFile::encodeName(folder));
    const QString database = QDir(folder).filePath(QStringLiteral("staff.mdb"));
    {
        std::unique_ptr<db::Connection> c = fixture::createStaffDatabase(database);
        for (int k = 1; k <= members; ++k)
            fixture::addStaff(*c, fixture::userIdFor(k), QStringLiteral("Member %1").arg(k),
                              QStringLiteral("CARD%1").arg(k));
    }
    // Swipe i of the whole: member i % 10, ten a day each.
    qint64 swipe = 0;
    const auto lineOf = [&swipe]() {
        const qint64 i = swipe++;
        const int member = int(i % members) + 1;
        const qint64 ofMember = i / members;
        return SyncFileWriter::lineBytes(
            {fixture::userIdFor(member), firstDay + int(ofMember / 10),
             QTime(8, 0).addSecs(int(ofMember % 10) * 60).toString(QStringLiteral("HH:mm:ss")), 1});
    };
    QByteArray list;
    list.reserve(qsizetype(files) * UnstoredLedger::recordSize);
    for (int n = 1; n <= files; ++n) {
        const QString name = QStringLiteral("20150101-%1.sync").arg(n);
        QByteArray bytes = SyncFileWriter::headerBytes();
        for (int k = 0; k < swipesEach; ++k)
            bytes += lineOf();
        writeRaw(QDir(folder).filePath(name), bytes);
        list += UnstoredLedger::record(name, 2);
    }
    if (files > 0)
        writeRaw(QDir(folder).filePath(UnstoredLedger::fileName()), list);

    test::PtyPair line(folder, QStringLiteral("ext"));
    if (!line.ready())
        qFatal("socat made no reader's line in %s", qPrintable(folder));
    ComPorts::setDevicePath(1, line.b);
    modRtvCore::closeAll();
    modRtvCore::setSyncFolder(folder);
    glimmet::modPreferences::setLastDB(database);
    glimmet::modPreferences::setUsingExternal(true);
    glimmet::modPreferences::setExternalPort(1);

    Figures figures;
    QEventLoop loop;
    QElapsedTimer clock;
    glimmet::frmMain window;
    Typist typist(line.a);
    std::vector<double> lines;
    lines.reserve(100000);
    int arrived = 0;
    int settled = 0;
    bool typing = true;
    // After the window's own handler, which wrote the card's line.
    QObject::connect(window.extSwipe(), &ctlSwipe::DataReceived, &loop, [&](QString &data) {
        const int n = data.trimmed().mid(1).toInt();
        lines.push_back(typist.since(n));
        ++arrived;
        if (!typing && arrived >= typist.typed())
            loop.quit();
    });
    const auto endTyping = [&] {
        typing = false;
        typist.stop();
        if (arrived >= typist.typed())
            loop.quit();
    };
    QTimer bare;
    bare.setSingleShot(true);
    QObject::connect(&bare, &QTimer::timeout, &loop, endTyping);

    clock.start();
    window.show();
    window.Form_Activate();
    SwipeQueue *queue = window.swipeQueue();
    if (!queue || !queue->claimed())
        qFatal("the folder %s is taken", qPrintable(folder));
    QObject::connect(queue, &SwipeQueue::earlierFound, &loop,
                     [&] { figures.reviewSeconds = double(clock.nsecsElapsed()) / 1e9; });
    QObject::connect(queue, &SwipeQueue::earlierSettled, &loop, [&] {
        if (++settled == files) {
            figures.catchupSeconds = double(clock.nsecsElapsed()) / 1e9 - figures.reviewSeconds;
            endTyping();
        }
    });
    window.cmdSwipe_Click();
    if (!window.extSwipe()->PortOpen())
        qFatal("the door's reader did not open %s", qPrintable(line.b));
    typist.start();
    if (files == 0)
        bare.start(2000);
    loop.exec();
    typist.stop();

    std::sort(lines.begin(), lines.end());
    if (!lines.empty()) {
        figures.slowestLineMs = lines.back();
        figures.medianLineMs = lines.at(lines.size() / 2);
    }
    figures.windowLines = window.logLines().size();
    window.cmdSwipe_Click();
    window.hide();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchFolder work(QStringLiteral("door_catchup"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmet"));
    const QStringList args = app.arguments();
    const int files = args.size() > 1 ? std::max(2, args.at(1).toInt()) : 100000;
    // The unknown cards' outcomes say nothing; anything else is kept quiet.
    ScopedMessageScript quiet;
    const Figures bare = run(work.filePath(QStringLiteral("bare")), 0, 0);
    const Figures half = run(work.filePath(QStringLiteral("half")), files / 2, 1);
    const Figures whole = run(work.filePath(QStringLiteral("whole")), files, 1);
    const Figures big = run(work.filePath(QStringLiteral("big")), 1, files);
    const double base = std::max(bare.slowestLineMs, 0.001);
    const double ofFiles = std::max(half.slowestLineMs, whole.slowestLineMs);
    const double slowest = std::max(ofFiles, big.slowestLineMs);
    std::printf("files %d\n", files);
    std::printf("bare_card_line_ms %.2f\n", bare.slowestLineMs);
    std::printf("bare_card_line_median_ms %.2f\n", bare.medianLineMs);
    std::printf("card_line_ms_files %.2f\n", ofFiles);
    std::printf("card_line_median_ms_files %.2f\n", whole.medianLineMs);
    std::printf("ratio_files %.2f\n", ofFiles / base);
    std::printf("card_line_ms_swipes %.2f\n", big.slowestLineMs);
    std::printf("ratio_swipes %.2f\n", big.slowestLineMs / base);
    std::printf("card_line_ms %.2f\n", slowest);
    std::printf("ratio %.2f\n", slowest / base);
    std::printf("window_lines %lld\n", static_cast<long long>(whole.windowLines));
    std::printf("review_seconds_half %.3f\n", half.reviewSeconds);
    std::printf("review_seconds %.3f\n", whole.reviewSeconds);
    std::printf("review_growth %.2f\n", whole.reviewSeconds / std::max(half.reviewSeconds, 1e-6));
    std::printf("catchup_seconds_half %.3f\n", half.catchupSeconds);
    std::printf("catchup_seconds %.3f\n", whole.catchupSeconds);
    std::printf("catchup_growth %.2f\n",
                whole.catchupSeconds / std::max(half.catchupSeconds, 1e-6));
    std::printf("catchup_seconds_one_file %.3f\n", big.catchupSeconds);
    return 0;
}
