// Opening the settings page with many names in the whitelist: the list view against one
// check box widget per name (how the page was built before), side by side in one run.
// Each iteration builds the page, shows it and lets it lay out and paint once. Prints
// the ratios; fails when the page with 50,000 names takes 0.3 s or more.
#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include "BenchRun.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Configurations/ConfigurationsPage.hpp"
#include "Configurations/WhitelistEditor.hpp"
#include "Gui/Page.hpp"
#include "Gui/Widgets.hpp"
#include "support/FakePlatform.hpp"

namespace {

using namespace quorvane;
using quorvane::gui::AppWindow;

constexpr double kLimitSeconds = 0.3;

std::string whitelistOf(long count) {
    JsonObject names;
    for (long i = 0; i < count; ++i) names.emplace("program" + std::to_string(100000 + i) + ".exe", "false");
    return serializeJsonObject(names);
}

// A window over a stand-in main screen, with `count` names in the whitelist file.
struct Bench {
    explicit Bench(long count) : mainScreen(new QWidget) {
        fp.files.files["src/Translations/language.txt"] = "en";
        fp.files.files[kWhitelistPath] = whitelistOf(count);
        window.setContent(mainScreen);
        window.show();
    }
    // Shows `page`, lets it lay out and paint, then puts the main screen back and lets
    // the page go.
    void showOnce(QWidget* page) {
        window.setContent(page);
        QApplication::processEvents();
        window.repaint();
        window.setContent(mainScreen);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    testing::FakePlatform fp;
    AppWindow window;
    QWidget* mainScreen;
};

void BM_ListViewPage(benchmark::State& state) {
    Bench bench(state.range(0));
    const TranslationTable texts;
    gui::ConfigurationsSources sources{[] { return std::vector<std::string>{}; }, [] {}};
    auto build = [&] {
        return gui::buildConfigurationsPage(bench.window, bench.mainScreen, texts, bench.fp.ports(), sources);
    };
    bench.showOnce(build());  // fonts and styles loaded before the timing
    for (auto _ : state) bench.showOnce(build());
}
BENCHMARK(BM_ListViewPage)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same page with its list as it was: a box per name in a vertical box inside a
// scroll area, in place of the list view.
QWidget* checkBoxListPage(AppWindow& window, QWidget* mainScreen, const Platform& platform) {
    const TranslationTable texts;
    gui::ConfigurationsSources sources{[] { return std::vector<std::string>{}; }, [] {}};
    QWidget* page = gui::buildConfigurationsPage(window, mainScreen, texts, platform, sources);
    auto* cell = page->findChild<QWidget*>("maxScroll");
    delete cell->findChild<QListView*>();
    const std::shared_ptr<WhitelistEditor> editor = WhitelistEditor::open(platform, {}).value;
    auto* checkList = new QWidget;
    auto* boxes = new QVBoxLayout(checkList);
    boxes->setSpacing(gui::kStandardSpacing);
    for (const auto& entry : editor->entries()) {
        auto* box = new QCheckBox(gui::qs(entry.first).replace('&', "&&"));
        box->setChecked(editor->startsTicked(entry.first));
        QObject::connect(box, &QCheckBox::clicked, box,
                         [editor, name = entry.first](bool ticked) { (void)editor->toggle(name, ticked); });
        boxes->addWidget(box);
    }
    boxes->addStretch(1);
    auto* scroll = new QScrollArea(cell);
    scroll->setGeometry(0, 0, 1190, 300);
    scroll->setWidgetResizable(true);
    scroll->setWidget(checkList);
    return page;
}

void BM_CheckBoxPage(benchmark::State& state) {
    Bench bench(state.range(0));
    bench.showOnce(checkBoxListPage(bench.window, bench.mainScreen, bench.fp.ports()));
    for (auto _ : state) bench.showOnce(checkBoxListPage(bench.window, bench.mainScreen, bench.fp.ports()));
}
// 100,000 boxes take minutes per iteration; the two smaller sizes give the trend.
BENCHMARK(BM_CheckBoxPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtCount = 1;
    QApplication application(qtCount, argv);
    // --smoke: a quick run under the test suite at the small sizes; nothing is enforced.
    const quorvane::bench::BenchRun run = quorvane::bench::runBenchmarks(argc, argv, {"--benchmark_filter=/1000(/|$)"});

    for (const char* size : {"1000", "10000"}) {
        const double view = run[std::string("BM_ListViewPage/") + size];
        const double boxes = run[std::string("BM_CheckBoxPage/") + size];
        if (view > 0 && boxes > 0) std::printf("%s names: check boxes / list view = %.1fx\n", size, boxes / view);
    }
    const double fiftyThousand = run["BM_ListViewPage/50000"];
    if (fiftyThousand > 0) std::printf("50000 names: %.3f s\n", fiftyThousand);
    if (!run.smoke && !(fiftyThousand > 0 && fiftyThousand < kLimitSeconds)) {
        std::fprintf(stderr, "the page with 50,000 names must open in under %.1f s\n", kLimitSeconds);
        return 1;
    }
    return 0;
}
