/*
 * Builds the games section: a row that adds, lists and removes games and shows the chosen one's
 * time left, a row of switches, and a row for the power profile. A change is written as soon as it
 * is made; there is no save step. After a failed write the widgets are set again from the file, so
 * they show what it holds. The names offered for adding come from the caller, while the listed
 * games are read from the games file.
 */
#include "Configurations/GamesSectionWidget.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Configurations/SettingsFile.hpp"
#include "Configurations/GamesList.hpp"
#include "GameSessions/GameTimeLeft.hpp"
#include "Gui/Widgets.hpp"
#include "Platform/PowerProfileHolder.hpp"

namespace quorvane::gui {
namespace {

const QColor kHeadingGreen = rgba(0, 200, 110);
// The heading's column; the switches line up with the fields right of it. Nothing of the
// section is drawn at x 90 to 110 of the page, where the page's last drawn rows are the
// language buttons'.
constexpr int kHeadingWidth = 110;
// Used for the list row's spacing and for the indent of the rows under it: 110 + 6 starts them at
// 116, where the list row's first field begins.
constexpr int kRowSpacing = 6;

// One checkbox: its object name, the key of its text, and the Settings member it shows and writes.
// Another bool setting gets its box from one more row in the table.
struct Switch {
    const char* name;
    const char* key;
    bool Settings::*field;
};

constexpr Switch kSwitches[] = {
    {"optimizeWhenAGameStarts", "games optimize", &Settings::optimizeWhenAGameStarts},
    {"startOverlayWithAGame", "games overlay", &Settings::startOverlayWithAGame},
    {"reopenWhenTheGameEnds", "games reopen", &Settings::reopenWhenTheGameEnds},
};

// Once the charge label is connected, clearing and refilling also update it through
// currentTextChanged. After a refill the first game in the file's order is the current one.
void fillListed(QComboBox* listed, const Platform& platform) {
    listed->clear();
    for (const auto& game : readGames(platform).games) listed->addItem(qs(game));
}

// The chosen game's time left on this charge; empty for a game without sessions on
// battery, or when nothing can be told.
QString chargeText(const TranslationTable& t, const Platform& platform, const QString& game,
                   const AveragedHoursLeft& averagedHoursLeft) {
    if (game.isEmpty()) return {};
    const UsualDraw usual = usualDraw(platform, game.toStdString());
    if (usual.sessions == 0) return {};
    std::optional<double> averaged;
    // The averaged figure is asked for just when the game has fewer than kLeastUsualSessions
    // sessions. With enough of them `averaged` stays empty and the callback does not run.
    if (usual.sessions < kLeastUsualSessions && averagedHoursLeft) averaged = averagedHoursLeft();
    const auto left = gameTimeLeft(usual, remainingEnergyWh(platform.battery.ListBatteries()), averaged);
    return left ? qs(noticeText(gameChargeNotice(*left), t)) : QString();
}

QWidget* makeListRow(const TranslationTable& t, const Platform& platform, const std::vector<std::string>& running,
                     const NoticeSink& notices, const std::function<void()>& gamesChanged,
                     const AveragedHoursLeft& averagedHoursLeft) {
    auto* row = new QWidget;
    row->setObjectName("gamesListRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    QLabel* heading = makeText(nullptr, qs(t.text("games heading")), kHeadingGreen, 17, true, {});
    heading->setObjectName("gamesHeading");
    heading->setFixedWidth(kHeadingWidth);
    auto* pick = new QComboBox;
    pick->setObjectName("gamesPick");
    pick->setEditable(true);
    for (const auto& name : running) pick->addItem(qs(name));
    // Adding the first item made it current; without this its name would fill the field and hide
    // the hint.
    pick->setCurrentIndex(-1);
    pick->lineEdit()->setPlaceholderText(qs(t.text("games pick hint")));
    // The hint says what the field takes: it is never cut.
    pick->setMinimumWidth(pick->minimumSizeHint().width() +
                          pick->fontMetrics().horizontalAdvance(pick->lineEdit()->placeholderText()));
    auto* add = new QPushButton(qs(t.text("games add")));
    add->setObjectName("gamesAdd");
    auto* listed = new QComboBox;
    listed->setObjectName("gamesListed");
    fillListed(listed, platform);
    auto* remove = new QPushButton(qs(t.text("games remove")));
    remove->setObjectName("gamesRemove");
    auto* charge = new QLabel;
    charge->setObjectName("gamesCharge");
    charge->setTextFormat(Qt::PlainText);
    // Keeps a reference to `t`, which must outlive the label; the rest is copied.
    const auto showCharge = [charge, &t, platform, averagedHoursLeft](const QString& game) {
        charge->setText(chargeText(t, platform, game, averagedHoursLeft));
    };
    QObject::connect(listed, &QComboBox::currentTextChanged, charge, showCharge);
    // The list was filled before the connection above existed, so the first text is set by hand.
    showCharge(listed->currentText());

    // The shared ending of adding and removing. The list is refilled whether or not the write
    // worked, and before gamesChanged runs, which happens on success alone.
    auto changed = [listed, platform, notices, gamesChanged](Error failure) {
        if (failure && notices) notices(failureNotice("notice games write", *failure));
        fillListed(listed, platform);
        if (!failure && gamesChanged) gamesChanged();
    };
    auto addName = [pick, listed, platform, changed] {
        const std::string name = pick->currentText().trimmed().toStdString();
        // Blanks alone count as no name, and the tap then does nothing.
        if (name.empty()) return;
        Error failure = addGame(platform, name);
        changed(failure);
        // After a failure the typed name stays in the field for another try.
        if (!failure) {
            pick->setCurrentIndex(-1);
            pick->clearEditText();
            // Must follow `changed`, whose refill brings the new name into the list; this box is
            // not editable, so a text it does not hold would select nothing.
            listed->setCurrentText(qs(name));
        }
    };
    QObject::connect(add, &QPushButton::clicked, add, addName);
    QObject::connect(pick->lineEdit(), &QLineEdit::returnPressed, add, addName);
    QObject::connect(remove, &QPushButton::clicked, remove, [listed, platform, changed] {
        // With an empty list the index is -1 and there is no name to remove.
        if (listed->currentIndex() < 0) return;
        changed(removeGame(platform, listed->currentText().toStdString()));
    });
    layout->addWidget(heading);
    layout->addWidget(pick, 1);
    layout->addWidget(add);
    layout->addWidget(listed, 1);
    layout->addWidget(charge);
    layout->addWidget(remove);
    return row;
}

// `profile` is the value kept in the settings, `key` the text shown for it.
struct ProfileChoice {
    std::string_view profile;
    const char* key;
};

// A row's place here is its index in the combo box, both when showing and when saving, so the box
// must be filled in this order. The empty profile stays first because profileIndex falls back to
// row 0.
constexpr ProfileChoice kProfiles[] = {
    {"", "games profile leave"},
    {kPowerSaverProfile, "games profile power-saver"},
    {kBalancedProfile, "games profile balanced"},
    {kPerformanceProfile, "games profile performance"},
};

// kBalancedProfile gives 2. A name that is not in the table, say one typed into the file by hand,
// shows as the first row; the file itself is left as it was.
int profileIndex(const std::string& profile) {
    for (std::size_t at = 0; at < std::size(kProfiles); ++at)
        if (kProfiles[at].profile == profile) return static_cast<int>(at);
    return 0;
}

// The power profile held while a listed game runs on battery, in settings.json. A row of
// its own under the switches: beside them it would widen the dialog past the window.
QWidget* makeProfileRow(const TranslationTable& t, const Platform& platform, const NoticeSink& notices) {
    const std::string current = readSettings(platform).settings.gamePowerProfile;
    auto* choice = new QWidget;
    choice->setObjectName("gamesProfileRow");
    auto* layout = new QHBoxLayout(choice);
    layout->setContentsMargins(kHeadingWidth + kRowSpacing, 0, 0, 0);
    layout->addWidget(new QLabel(qs(t.text("games profile"))));
    auto* profiles = new QComboBox;
    profiles->setObjectName("gamePowerProfile");
    for (const ProfileChoice& profile : kProfiles) profiles->addItem(qs(t.text(profile.key)));
    // Chosen before the signal is connected, so building the row writes nothing.
    profiles->setCurrentIndex(profileIndex(current));
    QObject::connect(profiles, &QComboBox::currentIndexChanged, profiles, [profiles, platform, notices](int index) {
        // The signal carries -1 when no row is current, which must not index the table.
        if (index < 0 || index >= static_cast<int>(std::size(kProfiles))) return;
        const std::string profile(kProfiles[index].profile);
        Error failure = updateSettings(platform, [&](Settings& s) { s.gamePowerProfile = profile; });
        if (!failure) return;
        if (notices) notices(failureNotice("notice settings write", *failure));
        // Without the blocker, going back to the saved row would raise the signal again and start
        // another write.
        const QSignalBlocker quiet(profiles);
        profiles->setCurrentIndex(profileIndex(readSettings(platform).settings.gamePowerProfile));
    });
    layout->addWidget(profiles);
    layout->addStretch(1);
    return choice;
}

QWidget* makeSwitchRow(const TranslationTable& t, const Platform& platform, const NoticeSink& notices) {
    auto* row = new QWidget;
    row->setObjectName("gamesSwitchRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kHeadingWidth + kRowSpacing, 0, 0, 0);
    // One read serves all the boxes, so they start from the same state of the file.
    const Settings current = readSettings(platform).settings;
    for (const Switch& choice : kSwitches) {
        auto* box = new QCheckBox(qs(t.text(choice.key)));
        box->setObjectName(choice.name);
        box->setChecked(current.*(choice.field));
        // The handler captures this member pointer and uses it at each toggle to reach its own
        // setting: for the first row, `s.*field` is `s.optimizeWhenAGameStarts`.
        bool Settings::*field = choice.field;
        QObject::connect(box, &QCheckBox::toggled, box, [box, field, platform, notices](bool on) {
            Error failure = updateSettings(platform, [&](Settings& s) { s.*field = on; });
            if (!failure) return;
            if (notices) notices(failureNotice("notice settings write", *failure));
            // The box shows what the file holds.
            const QSignalBlocker quiet(box);
            // Signals are blocked here, as the box would otherwise raise `toggled` and write once
            // more.
            box->setChecked(readSettings(platform).settings.*field);
        });
        layout->addWidget(box);
    }
    layout->addStretch(1);
    return row;
}

}  // namespace

// `notices`, `gamesChanged` and `averagedHoursLeft` may be empty, as they are tested before use.
// The section is returned without a parent, so the caller must put it in a layout or otherwise own
// it.
QWidget* makeGamesSection(const TranslationTable& resourceLanguage, const Platform& platform,
                          const std::vector<std::string>& running, NoticeSink notices,
                          std::function<void()> gamesChanged, AveragedHoursLeft averagedHoursLeft) {
    auto* section = new QWidget;
    section->setObjectName("gamesSection");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(makeListRow(resourceLanguage, platform, running, notices, gamesChanged, averagedHoursLeft));
    column->addWidget(makeSwitchRow(resourceLanguage, platform, notices));
    column->addWidget(makeProfileRow(resourceLanguage, platform, notices));
    return section;
}

}  // namespace quorvane::gui
