// Drawing the history graph's lines: one stroke pair per pixel column from the per-column
// envelope, against a polyline through every sample of the window, in the same run, for
// each of the three windows over 30 days of per-minute samples. Also what opening the
// graph on those 30 days costs (reading the file, the envelope, drawing the picture) and
// what a once-a-second refresh costs when nothing changed. Prints the ratios at the end;
// fails when the envelope is not faster for the week or opening takes 50 ms or more.
#include <benchmark/benchmark.h>

#include "BenchRun.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>
#include <string>
#include <vector>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryHistory/HistoryEnvelope.hpp"
#include "BatteryInfo/HistoryGraphWidget.hpp"
#include "BatteryInfo/HistoryPlotView.hpp"
#include "support/FakePlatform.hpp"

namespace {

using namespace quorvane;

constexpr std::int64_t kNow = 1798621507;
// The plot area of the page's graph.
const QRect kArea(0, 0, 464, 510);
constexpr double kRequiredWeekRatio = 2.0;
constexpr double kOpenLimitMs = 50.0;

// Thirty days of a sample a minute, discharging and charging in turns.
std::vector<HistorySample> thirtyDays() {
    std::vector<HistorySample> samples;
    for (std::int64_t t = kNow - kHistoryKeptSeconds; t < kNow; t += 60) {
        const double phase = static_cast<double>(t % 14400) / 14400;
        const bool charging = phase > 0.7;
        samples.push_back({t, static_cast<float>(charging ? 20 + 260 * (phase - 0.7) : 100 - 114 * phase),
                           static_cast<float>(charging ? 45 : -12 - 6 * phase),
                           charging ? BatteryState::Charging : BatteryState::Discharging});
    }
    return samples;
}

HistorySeries seriesOf(const std::vector<HistorySample>& samples) {
    HistorySeries series;
    for (const HistorySample& s : samples) {
        series.charge.push_back({s.time, s.charge});
        series.power.push_back({s.time, s.power});
    }
    return series;
}

const HistorySeries& month() {
    static const HistorySeries series = seriesOf(thirtyDays());
    return series;
}

HistoryWindow windowOf(const benchmark::State& state) { return static_cast<HistoryWindow>(state.range(0)); }

QImage blankPlot() {
    QImage image(kArea.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// The reference: a polyline through every sample of the window, in the widget's pen.
void paintEverySample(QPainter& painter, const std::vector<HistoryPoint>& points, std::int64_t from, std::int64_t to,
                      double low, double high) {
    QPolygonF line;
    for (const HistoryPoint& p : points) {
        if (p.time < from || p.time >= to) continue;
        const double x = kArea.left() +
                         static_cast<double>(p.time - from) * kArea.width() / static_cast<double>(to - from);
        line << QPointF(x, kArea.bottom() + 0.5 - (p.value - low) / (high - low) * (kArea.height() - 1));
    }
    painter.save();
    painter.setPen(QPen(QColor(0, 200, 110), 1.5));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawPolyline(line);
    painter.restore();
}

void BM_EverySample(benchmark::State& state) {
    const std::int64_t span = windowSeconds(windowOf(state));
    QImage image = blankPlot();
    for (auto _ : state) {
        QPainter painter(&image);
        paintEverySample(painter, month().power, kNow - span, kNow, -20, 50);
        paintEverySample(painter, month().charge, kNow - span, kNow, 0, 100);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_EverySample)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The envelope is made anew each time, as when a sample arrives.
void BM_Envelope(benchmark::State& state) {
    const std::int64_t span = windowSeconds(windowOf(state));
    QImage image = blankPlot();
    for (auto _ : state) {
        const HistoryPlot plot = historyPlot(month(), kNow - span, kNow, kArea.width());
        QPainter painter(&image);
        gui::paintEnvelope(painter, kArea, plot.power, plot.powerAxis.low, plot.powerAxis.high, QColor(235, 238, 242));
        gui::paintEnvelope(painter, kArea, plot.charge, 0, 100, QColor(0, 200, 110));
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_Envelope)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Opening the page's graph on 30 days, the week shown: read and parse the file, take the
// week's points, make the envelope and draw the picture.
void BM_OpenThirtyDays(benchmark::State& state) {
    testing::MemoryFileSystem files;
    files.files[historyFilePath(0)] = formatHistory(thirtyDays());
    testing::CapturingConsole console;
    const TranslationTable texts;
    for (auto _ : state) {
        BatteryHistory history(files, console, "");
        gui::HistoryGraph graph(history, texts);
        graph.resize(580, 586);
        graph.choose(HistoryWindow::Week);
        graph.refresh(kNow);
        benchmark::DoNotOptimize(graph.renders());
    }
}
BENCHMARK(BM_OpenThirtyDays)->Unit(benchmark::kMillisecond);

// The once-a-second call while nothing was recorded and the window stays in its column.
void BM_RefreshUnchanged(benchmark::State& state) {
    testing::MemoryFileSystem files;
    files.files[historyFilePath(0)] = formatHistory(thirtyDays());
    testing::CapturingConsole console;
    const TranslationTable texts;
    BatteryHistory history(files, console, "");
    gui::HistoryGraph graph(history, texts);
    graph.resize(580, 586);
    graph.refresh(kNow);
    for (auto _ : state) {
        graph.refresh(kNow + 1);
        benchmark::DoNotOptimize(graph.renders());
    }
}
BENCHMARK(BM_RefreshUnchanged);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv);

    const char* const windows[] = {"6 h", "24 h", "7 days"};
    double weekRatio = 0;
    for (int w = 0; w < 3; ++w) {
        const double every = run["BM_EverySample/" + std::to_string(w)];
        const double envelope = run["BM_Envelope/" + std::to_string(w)];
        if (every <= 0 || envelope <= 0) {
            std::fprintf(stderr, "a benchmark did not run\n");
            return 1;
        }
        std::printf("every sample / envelope, %s: %.1fx\n", windows[w], every / envelope);
        if (w == 2) weekRatio = every / envelope;
    }
    const double openMs = run["BM_OpenThirtyDays"] * 1e3;
    std::printf("opening on 30 days: %.1f ms; an unchanged refresh: %.0f ns\n", openMs,
                run["BM_RefreshUnchanged"] * 1e9);
    if (!run.smoke && (weekRatio < kRequiredWeekRatio || openMs >= kOpenLimitMs)) {
        std::fprintf(stderr, "the week must draw %.0fx faster than every sample and open in under %.0f ms\n",
                     kRequiredWeekRatio, kOpenLimitMs);
        return 1;
    }
    return 0;
}
