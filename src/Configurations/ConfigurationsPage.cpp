#include "Configurations/ConfigurationsPage.hpp"

#include <QCheckBox>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

#include "Configurations/LanguageSelectorWidget.hpp"
#include "Common/LoggedStop.hpp"
#include "Configurations/WhitelistEditor.hpp"
#include "Gui/Page.hpp"
#include "Gui/Widgets.hpp"
#include "Optmizer/Whitelist/Whitelist.hpp"
#include "RestartApp/RestartApplication.hpp"

namespace quorvane::gui {
namespace {

const QColor kWhite = rgba(255, 255, 255);
const QColor kHeadingGreen = rgba(0, 200, 110);
constexpr QSize kListCell{1190, 300};

QLabel* makeRow(const char* name, const std::string& text, QColor colour, int size, bool bold = false) {
    QLabel* label = makeText(nullptr, qs(text), colour, size, bold, {});
    label->setObjectName(name);
    return label;
}

QLabel* makeSpace(const char* name, int size) { return makeRow(name, "", kWhite, size); }

// A button label shows '&' as a shortcut mark unless it is doubled; the names must
// appear exactly as the file holds them.
QString literalButtonText(const std::string& text) { return qs(text).replace('&', "&&"); }

QCheckBox* makeWhitelistBox(const std::shared_ptr<WhitelistEditor>& editor, const std::string& name) {
    auto* box = new QCheckBox(literalButtonText(name));
    box->setChecked(editor->startsTicked(name));
    // clicked, unlike toggled, comes only from the user, so the initial state writes nothing.
    QObject::connect(box, &QCheckBox::clicked, box, [editor, name](bool ticked) { (void)editor->toggle(name, ticked); });
    return box;
}

QWidget* makeCheckList(const std::shared_ptr<WhitelistEditor>& editor) {
    auto* checkList = new QWidget;
    checkList->setObjectName("checkList");
    auto* layout = new QVBoxLayout(checkList);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kStandardSpacing);
    for (const auto& entry : editor->entries()) layout->addWidget(makeWhitelistBox(editor, entry.first));
    layout->addStretch(1);
    return checkList;
}

// One cell of 1190 x 300 holding a vertical-only scroll area around the boxes.
QWidget* makeListArea(QWidget* checkList) {
    auto* maxScroll = new QWidget;
    maxScroll->setObjectName("maxScroll");
    maxScroll->setFixedHeight(kListCell.height());
    auto* scroll = new QScrollArea(maxScroll);
    scroll->setObjectName("checkListScroll");
    scroll->setGeometry(QRect({0, 0}, kListCell));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(checkList);
    // Transparent, so the frame behind the list shows through.
    scroll->viewport()->setAutoFillBackground(false);
    checkList->setAutoFillBackground(false);
    return maxScroll;
}

QWidget* makeListFrame() {
    QWidget* holder = makeRectangleHolder({-1, 0}, {1195, 310}, rgba(0, 0, 0, 100), 1, kWhite);
    holder->setObjectName("checkListBackGroundHolder");
    return holder;
}

}  // namespace

QWidget* buildConfigurationsPage(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform,
                                 const ConfigurationsSources& sources) {
    // Reading the file first: a logged stop then leaves no half-built page behind.
    auto opened = WhitelistEditor::open(platform, sources.candidates());
    if (!opened.ok()) loggedStop(platform, *opened.error);
    const std::shared_ptr<WhitelistEditor> editor = std::move(opened.value);

    PageBuilder page(myWindow);
    page.root()->setObjectName("configContent");
    page.addBackButton(qs(resourceLanguage.text("back")), previousContent)->setObjectName("backButton");
    page.add(makeSpace("space2", 2));
    page.add(makeRow("whiteListLabel", "White List:", kHeadingGreen, 22, true));
    page.add(makeSpace("space", 6));
    page.add(makeRow("whiteListInfo", resourceLanguage.text("define whitelist..."), kWhite, 17));
    page.add(makeSpace("space2", 2));
    page.add(makeRow("whiteListInfo2", resourceLanguage.text("make sure..."), kWhite, 17));
    page.add(makeSpace("space", 6));
    page.add(makeListFrame());
    page.add(makeListArea(makeCheckList(editor)));
    page.add(makeSpace("space", 6));
    page.add(makeRow("selectLanguage", resourceLanguage.text("select language"), kHeadingGreen, 22, true));
    page.add(makeSpace("space", 6));
    page.add(Change_language(myWindow, platform, sources.restart));
    return page.finish();
}

QWidget* Configurations_function(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform,
                                 std::function<void()> beforeRestart) {
    auto candidates = [&platform] {
        auto names = Whitelist_function(platform);
        if (!names.ok()) stopProcess(platform, Stop::printed());
        return std::move(names.value);
    };
    ConfigurationsSources sources{candidates,
                                  [platform, beforeRestart] { RestartApplication(platform, beforeRestart); }};
    return buildConfigurationsPage(myWindow, previousContent, resourceLanguage, platform, sources);
}

}  // namespace quorvane::gui
