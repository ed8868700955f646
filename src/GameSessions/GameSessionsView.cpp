#include "GameSessions/GameSessionsView.hpp"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>

#include <map>

#include "GameSessions/GameTimeLeft.hpp"
#include "GameSessions/SessionTable.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

const QColor kWhite = rgba(255, 255, 255);
const QColor kHeadingGreen = rgba(0, 200, 110);
constexpr int kTextSize = 14;

constexpr const char* kColumnKeys[] = {"sessions game",  "sessions date", "sessions duration",   "sessions energy",
                                       "sessions power", "sessions used", "sessions this charge"};

QLabel* cell(const QString& text, QColor colour, bool bold) {
    QLabel* label = makeText(nullptr, text, colour, kTextSize, bold, {});
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Each game's time left on this charge, worked out once per game.
class ChargeTexts {
public:
    ChargeTexts(const TranslationTable& t, const Platform& platform, std::function<std::optional<double>()> averaged)
        : t_(t), platform_(platform), averaged_(std::move(averaged)) {}

    QString of(const std::string& game) {
        auto known = texts_.find(game);
        if (known != texts_.end()) return known->second;
        return texts_[game] = work(game);
    }

private:
    QString work(const std::string& game) {
        const UsualDraw usual = usualDraw(platform_, game);
        if (usual.sessions == 0) return {};
        if (!energy_) energy_ = remainingEnergyWh(platform_.battery.ListBatteries());
        std::optional<double> averaged;
        if (usual.sessions < kLeastUsualSessions && averaged_) averaged = averaged_();
        const auto left = gameTimeLeft(usual, *energy_, averaged);
        return left ? qs(noticeText(gameChargeNotice(*left), t_)) : QString();
    }

    const TranslationTable& t_;
    const Platform& platform_;
    std::function<std::optional<double>()> averaged_;
    std::optional<std::optional<double>> energy_;
    std::map<std::string, QString> texts_;
};

}  // namespace

QWidget* makeGameSessionsView(const TranslationTable& t, const Platform& platform, QWidget* parent,
                              std::function<std::optional<double>()> averagedHoursLeft) {
    auto* view = new QWidget(parent);
    view->setObjectName("gameSessionsView");
    auto* grid = new QGridLayout(view);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->setHorizontalSpacing(14);
    int column = 0;
    for (const char* key : kColumnKeys) grid->addWidget(cell(qs(t.text(key)), kHeadingGreen, true), 0, column++);
    const std::vector<SessionRow> rows = lastSessions(platform);
    if (rows.empty()) {
        QLabel* none = cell(qs(t.text("sessions none")), kWhite, false);
        none->setObjectName("gameSessionsNone");
        grid->addWidget(none, 1, 0, 1, static_cast<int>(std::size(kColumnKeys)));
        return view;
    }
    ChargeTexts charge(t, platform, std::move(averagedHoursLeft));
    int row = 1;
    for (const SessionRow& session : rows) {
        const QString date = QDateTime::fromSecsSinceEpoch(session.start).toString("yyyy-MM-dd HH:mm");
        QLabel* game = cell(qs(session.game), kWhite, false);
        game->setObjectName("gameSessionGame");
        grid->addWidget(game, row, 0);
        grid->addWidget(cell(date, kWhite, false), row, 1);
        grid->addWidget(cell(qs(session.duration), kWhite, false), row, 2);
        grid->addWidget(cell(qs(session.energy), kWhite, false), row, 3);
        grid->addWidget(cell(qs(session.power), kWhite, false), row, 4);
        grid->addWidget(cell(qs(session.used), kWhite, false), row, 5);
        QLabel* left = cell(charge.of(session.game), kWhite, false);
        left->setObjectName("gameSessionCharge");
        grid->addWidget(left, row, 6);
        ++row;
    }
    return view;
}

}  // namespace quorvane::gui
