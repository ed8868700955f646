// What the resting main screen's cadence costs before any of Quorvane's own work: this
// program has the same two threads as the gauge (a background loop that wakes every 130 ms
// and posts to the GUI thread, which wakes for the post) and adds the gauge's work one
// piece at a time, in one process, each stage sampled in turn:
//   wake-ups  the loop sleeps and posts; the GUI thread handles an empty post;
//   + read    the loop also reads the batteries (the system's reader, as the gauge does);
//   + band    the GUI thread also writes the gauge's wave band (the raster's width, the
//             rows the surface can cross) into the window's backing store and flushes it.
// Each stage runs twice, interleaved, so a change in the machine's load shows as a spread.
// CPU is each thread's own accounting (schedstat), as bench/resting_cost.sh reads it; the
// whole process's figure also counts Qt's own threads.
//   resting_floor [seconds per stage, default 20] [loop period in ms, default the gauge's]
// With a period of 1000 it is the floor of the hidden window: the battery panel's 1 s
// reads and wake-ups alone (its "+ read" stage).
// Run it where the program rests: bench/resting_cost.sh ... floor starts it under the same
// private X server and fake battery tree.
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "Gui/GuiThread.hpp"
#include "Gui/LoopHolder.hpp"
#include "LiquidBattery/GaugeLevel.hpp"
#include "LiquidBattery/WaveFrame.hpp"
#include "Platform/OsPlatform.hpp"

namespace {

enum class Stage { WakeUps, Read, ReadAndBand };
constexpr const char* kStageNames[] = {"wake-ups", "+ read", "+ band"};

// The band the gauge flushes each tick, placed where the window has room for it.
QRect gaugeBand() {
    const quorvane::RowBand rows = quorvane::waveBand(quorvane::kRasterHeight);
    return QRect(100, 300, quorvane::kRasterWidth, rows.last - rows.first);
}
const QRect kBand = gaugeBand();

long long schedstatNs(const std::filesystem::path& task) {
    std::ifstream stat(task / "schedstat");
    long long ns = 0;
    stat >> ns;
    return ns;
}

// ns of CPU the thread has run.
long long threadCpuNs(pid_t tid) { return schedstatNs("/proc/self/task/" + std::to_string(tid)); }

// ns of CPU every thread of the process has run, those that have ended left out.
long long processCpuNs() {
    long long ns = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ns += schedstatNs(task.path());
    return ns;
}

void writeAndFlushBand(QWidget& window, std::uint32_t colour) {
    QBackingStore* store = window.backingStore();
    if (store == nullptr) return;
    store->beginPaint(QRegion(kBand));
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    if (image != nullptr && image->rect().contains(kBand))
        for (int y = kBand.top(); y <= kBand.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image->scanLine(y));
            std::fill(row + kBand.left(), row + kBand.right() + 1, colour);
        }
    store->endPaint();
    store->flush(QRegion(kBand), window.windowHandle());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int secondsPerStage = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::chrono::milliseconds period = argc > 2 ? std::chrono::milliseconds(std::max(1, std::atoi(argv[2])))
                                                      : quorvane::kGaugeTimeStep;

    QWidget window;
    window.setWindowTitle("Quorvane resting floor");
    window.setFixedSize(900, 600);
    window.setStyleSheet("background: #171717");
    window.show();

    auto platform = quorvane::makeOsPlatform();
    const quorvane::Platform ports = platform->ports();
    std::atomic<Stage> stage{Stage::WakeUps};
    std::atomic<pid_t> loopTid{0};
    std::uint32_t colour = 0xFF14C86Eu;

    quorvane::gui::LoopHolder loop(nullptr);
    loop.start(period, [&] {
        // Once: every system call counts here.
        if (loopTid.load() == 0) loopTid.store(gettid());
        if (stage.load() != Stage::WakeUps) {
            const quorvane::BatteryList batteries = ports.battery.ListBatteries();
            if (batteries.readings.empty()) std::fprintf(stderr, "the reader found no battery\n");
        }
        quorvane::gui::postToGui(&loop, [&] {
            if (stage.load() == Stage::ReadAndBand) writeAndFlushBand(window, colour ^= 0x00FFFFFFu);
        });
        return true;
    });

    // Wake-ups, read, band, then the same again; a stage starts once start-up has settled.
    const Stage order[] = {Stage::WakeUps, Stage::Read, Stage::ReadAndBand,
                           Stage::WakeUps, Stage::Read, Stage::ReadAndBand};
    std::size_t next = 0;
    long long guiBefore = 0, loopBefore = 0, processBefore = 0;
    auto started = std::chrono::steady_clock::now();
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    auto beginStage = [&] {
        stage.store(order[next]);
        guiBefore = threadCpuNs(gettid());
        loopBefore = threadCpuNs(loopTid.load());
        processBefore = processCpuNs();
        started = std::chrono::steady_clock::now();
    };
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const auto share = [seconds](long long ns) { return 100.0 * static_cast<double>(ns) / 1e9 / seconds; };
        const double gui = share(threadCpuNs(gettid()) - guiBefore);
        const double looping = share(threadCpuNs(loopTid.load()) - loopBefore);
        const double process = share(processCpuNs() - processBefore);
        std::printf("%-9s GUI thread %.3f %%  loop %.3f %%  whole process %.3f %%  over %.1f s\n",
                    kStageNames[static_cast<int>(order[next])], gui, looping, process, seconds);
        std::fflush(stdout);
        if (++next == std::size(order)) {
            app.quit();
            return;
        }
        beginStage();
    });
    QTimer::singleShot(3000, [&] {
        beginStage();
        sampler.start(secondsPerStage * 1000);
    });
    return app.exec();
}
