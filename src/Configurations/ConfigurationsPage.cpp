/*
 * Builds the settings page: a filtered whitelist with its add field, the low-battery alerts, the
 * games dialog's button, the background switches and the language choice. Configurations_function
 * turns the services into a ConfigurationsSources of callbacks, and buildConfigurationsPage reads
 * the names and the whitelist before it lays anything out. The list, the filter and the add field
 * work on one WhitelistModel, which a file watcher reloads when the file changes. The two
 * background boxes save at once and, after a failure, go back to what is stored. Failures travel
 * as notices to the window's NoticeLine.
 */
#include "Configurations/ConfigurationsPage.hpp"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFont>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPalette>
#include <QScrollBar>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <memory>

#include "Configurations/GamesSectionWidget.hpp"
#include "Configurations/LanguageSelectorWidget.hpp"
#include "Configurations/LowBatteryAlertsWidget.hpp"
#include "Configurations/SettingsFile.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Common/LoggedStop.hpp"
#include "Common/WriteFailure.hpp"
#include "Configurations/WhitelistEditor.hpp"
#include "Configurations/WhitelistView.hpp"
#include "GameSessions/GameTimeLeft.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/Page.hpp"
#include "Gui/Widgets.hpp"
#include "Optmizer/Whitelist/Whitelist.hpp"
#include "RestartApp/RestartApplication.hpp"
#include "Shell/SignInSwitch.hpp"

namespace quorvane::gui {
namespace {

const QColor kWhite = rgba(255, 255, 255);
const QColor kHeadingGreen = rgba(0, 200, 110);
// Given to the list view as its size, and used again to centre the list and to fix the height of
// its area.
constexpr QSize kListCell{1190, 300};
// The frame spans the page's width, so both its sides are in sight.
constexpr int kPageWidth = AppWindow::kWidth - 2 * AppWindow::kContentMargin;

// Object names need not be unique here: "space" and "space2" are each given to several rows, so
// looking a row up by such a name is ambiguous.
QLabel* makeRow(const char* name, const std::string& text, QColor colour, int size, bool bold = false) {
    QLabel* label = makeText(nullptr, qs(text), colour, size, bold, {});
    label->setObjectName(name);
    return label;
}

// An empty label whose font size makes the gap, so the number is a text size rather than a
// measured height.
QLabel* makeSpace(const char* name, int size) { return makeRow(name, "", kWhite, size); }

// Shows the file afresh whenever another program changes it, keeping where the user had
// scrolled to. A whole-file replace puts a new file in place of the watched one, so its
// folder is watched too and the file watched again.
void reloadOnChange(const std::string& file, WhitelistModel* model, QListView* list, QObject* owner) {
    const QString path = qs(file);
    // The watcher belongs to `owner`, so watching ends when the page goes.
    auto* watcher = new QFileSystemWatcher(owner);
    watcher->addPath(QFileInfo(path).absolutePath());
    watcher->addPath(path);
    const auto reload = [watcher, path, model, list] {
        // A replaced or deleted file drops off the watcher's list, so the path is added again
        // first. While the file is missing addPath adds nothing, and the next change in the folder
        // tries again.
        if (!watcher->files().contains(path)) watcher->addPath(path);
        // Read before the reload, which may send the list back to its top. If the list has become
        // shorter, setValue stops at the new end.
        const int scrolled = list->verticalScrollBar()->value();
        model->reload();
        list->verticalScrollBar()->setValue(scrolled);
    };
    // One replace can raise both signals, so the reload must bear running twice in a row.
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, owner, reload);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, owner, reload);
}

// One cell of 1190 x 300, inside the frame's sides, holding the vertical-only list.
QWidget* makeListArea(QListView* list) {
    auto* maxScroll = new QWidget;
    maxScroll->setObjectName("maxScroll");
    maxScroll->setFixedHeight(kListCell.height());
    list->setParent(maxScroll);
    list->setObjectName("checkListScroll");
    // Placed by hand, with no layout: half of the width left over goes on each side, so a page
    // 1200 wide would put the list at x 5.
    list->move((kPageWidth - kListCell.width()) / 2, 0);
    return maxScroll;
}

// The filter field, and a field and button that whitelist a name that is not listed.
QWidget* makeListTools(const TranslationTable& t, WhitelistModel* model, QSortFilterProxyModel* filter, QListView* list,
                       NoticeLine* notices) {
    auto* tools = new QWidget;
    tools->setObjectName("whitelistTools");
    auto* row = new QHBoxLayout(tools);
    // Clear of the frame's bottom edge.
    row->setContentsMargins(0, 8, 0, 0);
    auto* filterField = new QLineEdit;
    filterField->setObjectName("whitelistFilter");
    filterField->setPlaceholderText(qs(t.text("whitelist filter hint")));
    filterField->setClearButtonEnabled(true);
    // Typed text is matched literally, so the dot in "game.exe" is no wildcard, and an empty field
    // lets all rows through. This narrows what the proxy passes on; the model keeps its names.
    QObject::connect(filterField, &QLineEdit::textChanged, filter, &QSortFilterProxyModel::setFilterFixedString);
    auto* nameField = new QLineEdit;
    nameField->setObjectName("whitelistAddName");
    nameField->setPlaceholderText(qs(t.text("whitelist add hint")));
    auto* add = new QPushButton(qs(t.text("whitelist add")));
    add->setObjectName("whitelistAdd");
    auto addName = [nameField, model, filter, list, notices] {
        // Trimmed first, so a name of blanks alone counts as empty and gets the notice instead of
        // a row.
        const std::string name = nameField->text().trimmed().toStdString();
        if (name.empty()) return notices->show(Notice{{NoticePart{"whitelist add empty", ""}}});
        // A listed name is ticked rather than added twice; the user hears which it was.
        if (model->rowOf(name) >= 0) notices->show(failureNotice("whitelist add listed", name));
        // On false the typed name stays in the field, so the user can try again without retyping
        // it.
        if (!model->addName(name)) return;
        nameField->clear();
        // rowOf gives a row of the source model, which is mapped to the filter's rows before
        // scrolling: row 12 of the model may be row 0 under a filter.
        list->scrollTo(filter->mapFromSource(model->index(model->rowOf(name))));
    };
    // The button and the Enter key share one handler, so both ways of adding follow the same
    // checks.
    QObject::connect(add, &QPushButton::clicked, add, addName);
    QObject::connect(nameField, &QLineEdit::returnPressed, add, addName);
    row->addWidget(filterField, 1);
    row->addWidget(nameField, 1);
    row->addWidget(add);
    return tools;
}

// The games section opens in a dialog of its own: the page's column is full.
void openGamesDialog(QWidget* parent, const TranslationTable& t, const Platform& platform,
                     const std::vector<std::string>& running, const NoticeSink& notices,
                     const std::function<void()>& gamesChanged, const AveragedHoursLeft& averagedHoursLeft) {
    // The dialog lives on the stack and exec blocks until it is closed, so the references passed
    // in hold for as long as the section's handlers can run.
    QDialog dialog(parent->window());
    dialog.setObjectName("gamesDialog");
    dialog.setWindowTitle(qs(t.text("games title")));
    // A floor that may be raised below: 900 stays where the laid-out texts need 840, and becomes
    // 1040 where they need that.
    dialog.setMinimumWidth(900);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(makeGamesSection(t, platform, running, notices, gamesChanged, averagedHoursLeft));
    // Our own caption: no Qt translation is loaded for the standard buttons.
    auto* buttons = new QDialogButtonBox(&dialog);
    // The reject role makes the button raise `rejected`, which closes the dialog. Nothing is left
    // to accept, since the section saves its changes as they are made.
    buttons->addButton(qs(t.text("games close")), QDialogButtonBox::RejectRole)->setObjectName("gamesClose");
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Wider where a language's texts need it: the fixed minimum would squeeze the fields.
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), layout->minimumSize().width()));
    dialog.exec();
}

// The alerts row with the button that opens the games section at its end.
QWidget* makeAlertsAndGamesRow(QWidget* alerts, const TranslationTable& t, const Platform& platform,
                               const std::vector<std::string>& running, NoticeSink notices,
                               std::function<void()> gamesChanged, AveragedHoursLeft averagedHoursLeft) {
    auto* row = new QWidget;
    row->setObjectName("alertsAndGamesRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the alerts the spare width, which pushes the button to the row's end.
    layout->addWidget(alerts, 1);
    auto* games = new QPushButton(qs(t.text("games open")));
    games->setObjectName("gamesButton");
    // Apart from the alerts and in the headings' green and weight: a section of its own,
    // not a second alerts button.
    QFont bold = games->font();
    bold.setBold(true);
    games->setFont(bold);
    QPalette green = games->palette();
    green.setColor(QPalette::ButtonText, kHeadingGreen);
    games->setPalette(green);
    layout->addSpacing(24);
    // The click comes after this function has returned, so the platform, the names and the
    // callbacks are captured as copies. `t` is captured by reference and must outlive the button.
    // `running` is the list taken when the page was built; a program started since then is not
    // offered.
    QObject::connect(games, &QPushButton::clicked, games,
                     [games, &t, platform, running, notices = std::move(notices),
                      gamesChanged = std::move(gamesChanged), averagedHoursLeft = std::move(averagedHoursLeft)] {
                         openGamesDialog(games, t, platform, running, notices, gamesChanged, averagedHoursLeft);
                     });
    layout->addWidget(games);
    return row;
}

// Closing to the tray: the setting's box, showing what the file holds after a failed write.
QCheckBox* makeKeepInTrayBox(const TranslationTable& t, const Platform& platform, NoticeSink notices) {
    auto* box = new QCheckBox(qs(t.text("tray keep running")));
    box->setObjectName("keepRunningInTray");
    // Set before `toggled` is connected, so showing the saved value does not write it back.
    box->setChecked(readSettings(platform).settings.keepRunningInTray);
    // `notices` is called without a test, so the sink given here must hold a function.
    QObject::connect(box, &QCheckBox::toggled, box, [box, platform, notices = std::move(notices)](bool on) {
        const Error failure = updateSettings(platform, [on](Settings& s) { s.keepRunningInTray = on; });
        if (!failure) return;
        notices(failureNotice("notice settings write", *failure));
        // Without the blocker, putting the box back would raise `toggled` again and start another
        // write.
        const QSignalBlocker quiet(box);
        box->setChecked(readSettings(platform).settings.keepRunningInTray);
    });
    return box;
}

// Start at sign-in: the box shows the system's entry as it is after every tap; one that
// starts another copy is shown half ticked, with that copy's path.
QCheckBox* makeSignInBox(SignInSwitch& signIn, NoticeSink notices) {
    auto* box = new QCheckBox;
    box->setObjectName("startAtSignIn");
    // The third state is there to show another copy's entry. It also means that a tap steps the
    // box through its states by itself, which is why the tap handler sets the state afresh.
    box->setTristate(true);
    const auto show = [box, &signIn] {
        const SignInState state = signIn.state();
        const QSignalBlocker quiet(box);
        box->setText(signIn.caption(state));
        // The other kinds clear the tooltip, so the text of an earlier read failure does not
        // linger.
        box->setToolTip(state.kind == SignInState::Kind::Unreadable ? qs(state.detail) : QString());
        box->setCheckState(state.kind == SignInState::Kind::On          ? Qt::Checked
                           : state.kind == SignInState::Kind::OtherCopy ? Qt::PartiallyChecked
                                                                        : Qt::Unchecked);
    };
    show();
    // `clicked` comes from a tap and not from setCheckState. `show` runs after success and failure
    // alike, because the tap has already moved the tick by the time this handler starts.
    QObject::connect(box, &QCheckBox::clicked, box, [box, &signIn, show, notices = std::move(notices)] {
        if (auto failure = signIn.flip(box)) notices(*failure);
        show();
    });
    return box;
}

// `signIn` may be null, and the row then holds the tray box alone. Otherwise the box keeps a
// reference to the switch, which must outlive the page.
QWidget* makeBackgroundRow(const TranslationTable& t, const Platform& platform, const NoticeSink& notices,
                           SignInSwitch* signIn) {
    auto* row = new QWidget;
    row->setObjectName("backgroundRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeKeepInTrayBox(t, platform, notices));
    if (signIn != nullptr) layout->addWidget(makeSignInBox(*signIn, notices));
    layout->addStretch(1);
    return row;
}

QWidget* makeListFrame() {
    QWidget* holder = makeRectangleHolder({0, 0}, {kPageWidth, 310}, rgba(0, 0, 0, 100), 1, kWhite);
    holder->setObjectName("checkListBackGroundHolder");
    return holder;
}

}  // namespace

// `sources.candidates` is called at once and must hold a function. Its result is fixed for the
// life of the page and serves both the whitelist and the games dialog. `resourceLanguage` must
// outlive the page, because the games button keeps a reference to it.
QWidget* buildConfigurationsPage(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform,
                                 const ConfigurationsSources& sources) {
    // Reading the file first: a logged stop then leaves no half-built page behind.
    const std::vector<std::string> running = sources.candidates();
    auto opened = WhitelistEditor::open(platform, running);
    // loggedStop does not return, so past this line the editor is there to be taken.
    if (!opened.ok()) loggedStop(platform, *opened.error);
    // Shared, so that the model can hold the editor after this function has returned.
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
    NoticeLine* notices = &myWindow.notices();
    // The printed line takes its error text from the notice's first part; a notice without parts
    // is shown but not printed. The path printed is kWhitelistPath, even when the caller watches
    // another file through `watchedFile`.
    const auto onFailure = [notices, platform](const Notice& n) {
        if (!n.parts.empty()) printWriteFailure(platform, kWhitelistPath, n.parts.front().detail);
        notices->show(n);
    };
    // The model and the filter are children of the page's root, so they go with the page and need
    // no other owner.
    auto* model = new WhitelistModel(editor, running, onFailure, page.root());
    auto* filter = new QSortFilterProxyModel(page.root());
    QListView* list = makeWhitelistView(model, filter, qs(resourceLanguage.text("whitelist remove")), kListCell);
    page.add(makeListFrame());
    page.add(makeListArea(list));
    page.add(makeListTools(resourceLanguage, model, filter, list, notices));
    page.add(makeSpace("space", 6));
    page.add(makeAlertsAndGamesRow(makeLowBatteryAlertsRow(resourceLanguage, platform, *notices, sources.alertsSaved),
                                   resourceLanguage, platform, running, notices->sink(), sources.gamesChanged,
                                   sources.averagedHoursLeft));
    // Comes after the list is built, since a reload reads and sets that list's scroll bar.
    reloadOnChange(sources.watchedFile, model, list, page.root());
    page.add(makeSpace("space", 4));
    page.add(makeBackgroundRow(resourceLanguage, platform, notices->sink(), sources.signIn));
    page.add(makeSpace("space", 4));
    page.add(makeRow("selectLanguage", resourceLanguage.text("select language"), kHeadingGreen, 22, true));
    page.add(makeSpace("space", 6));
    page.add(Change_language(myWindow, platform, sources.restart));
    return page.finish();
}

QWidget* Configurations_function(AppWindow& myWindow, QWidget* previousContent, const Services& services,
                                 std::function<void()> gamesChanged) {
    // A copy, because the callbacks below capture it and run long after this call has returned.
    const Platform platform = services.platform;
    auto candidates = [platform] {
        auto names = Whitelist_function(platform);
        // Ends the process with status 1 and adds no dated line. It does not return, so the names
        // are moved out just when the read succeeded.
        if (!names.ok()) stopProcess(platform, Stop::printed());
        return std::move(names.value);
    };
    // Stays empty when there is no battery watch, so whoever receives it must allow for an empty
    // function.
    std::function<void(std::vector<int>)> alertsSaved;
    if (BatteryWatch* watch = services.watch)
        alertsSaved = [watch](std::vector<int> percents) { watch->setAlertPercents(percents); };
    // Filled by position in the order the struct declares its fields: names, restart,
    // gamesChanged, alertsSaved. Reordering the struct would misplace them. `watchedFile` keeps
    // its default, the whitelist's path.
    ConfigurationsSources sources{
        candidates,
        [platform, beforeRestart = services.releaseInstance] { RestartApplication(platform, beforeRestart); },
        std::move(gamesChanged), std::move(alertsSaved)};
    sources.signIn = services.signIn;
    // The batteries and the clock are read when this is called, not when the page is built, so an
    // estimate asked for later uses current figures. The watch may be null and is handed on as it
    // is.
    sources.averagedHoursLeft = [watch = services.watch, platform] {
        return averagedHoursLeft(watch, platform.battery.ListBatteries(), platform.clock.secondsSinceEpoch());
    };
    return buildConfigurationsPage(myWindow, previousContent, services.texts, platform, sources);
}

}  // namespace quorvane::gui
