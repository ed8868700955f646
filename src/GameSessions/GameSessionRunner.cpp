#include "GameSessions/GameSessionRunner.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "Common/NumberText.hpp"
#include "Configurations/SettingsFile.hpp"
#include "Reopen/Reopen.hpp"

namespace quorvane {
namespace {

void append(Notice& notice, std::optional<Notice> more) {
    if (!more) return;
    for (auto& part : more->parts) notice.parts.push_back(std::move(part));
}

}  // namespace

Notice sessionEndedNotice(const GameSessionRecord& record) {
    const std::int64_t minutes = (record.end - record.start) / 60;
    return Notice{{NoticePart{"notice game ended", "",
                              {record.game, std::to_string(minutes), fixedDecimals(record.energyWh, 1),
                               fixedDecimals(record.averageW, 0)}}}};
}

GameSessionRunner::GameSessionRunner(Platform platform, SessionHooks hooks)
    : platform_(platform), hooks_(std::move(hooks)) {}

void GameSessionRunner::say(Notice notice) const {
    if (hooks_.notices) hooks_.notices(std::move(notice));
}

void GameSessionRunner::begin(const std::string& game, const ProtectedName& isGame) {
    if (session_) return;
    Session session;
    session.game = game;
    session.start = platform_.clock.secondsSinceEpoch();
    const BatteryList batteries = platform_.battery.ListBatteries();
    session.batteries = snapshotBatteries(batteries);
    session.discharge.observe(batteries, session.start);
    SettingsRead settings = readSettings(platform_);
    session.overlayWanted = settings.settings.startOverlayWithAGame;
    session.settingsNotice = std::move(settings.notice);
    if (settings.settings.optimizeWhenAGameStarts)
        session.closing.emplace(platform_, isGame, ProgramCloser::Clock::now(), EarlierRecord::Kept);
    session_.emplace(std::move(session));
    if (closing()) lookAtClosing();
    else completeStart();
}

void GameSessionRunner::lookAtClosing() {
    if (closing() && session_->closing->step(ProgramCloser::Clock::now())) completeStart();
}

Notice GameSessionRunner::settleClosing(Session& session) {
    Notice notice;
    std::vector<std::string> stillRunning;
    OptimizeOutcome outcome = session.closing->finish(session.closed, stillRunning);
    session.closing.reset();
    notice.parts.push_back(
        {"notice game started closed", "", {session.game, std::to_string(session.closed.size())}});
    // Nobody is there to agree to a force, so what did not close is only named.
    if (!stillRunning.empty()) {
        std::string names;
        for (const auto& name : stillRunning) names += (names.empty() ? "" : ", ") + name;
        notice.parts.push_back({"notice game still open", names});
    }
    // Nobody asked for this run, so a failure that would end a tapped one is told.
    if (outcome.stop) notice.parts.push_back({"notice game optimize failed", outcome.stop->message});
    append(notice, std::move(outcome.notice));
    return notice;
}

void GameSessionRunner::completeStart() {
    Session& session = *session_;
    Notice notice = session.closing ? settleClosing(session)
                                    : Notice{{NoticePart{"notice game started", "", {session.game}}}};
    if (session.overlayWanted && hooks_.startOverlay) session.startedOverlay = hooks_.startOverlay();
    append(notice, std::exchange(session.settingsNotice, std::nullopt));
    say(std::move(notice));
}

GameSessionRecord GameSessionRunner::record(Session& session, Error& failed) {
    GameSessionRecord record;
    record.start = session.start;
    record.end = platform_.clock.secondsSinceEpoch();
    record.game = session.game;
    const BatteryList batteries = platform_.battery.ListBatteries();
    const BatterySnapshot atEnd = snapshotBatteries(batteries);
    session.discharge.observe(batteries, record.end);
    record.chargeAtStart = session.batteries.chargePercent;
    record.chargeAtEnd = atEnd.chargePercent;
    const SessionFigures figures =
        sessionFigures(session.batteries, atEnd, record.end - record.start, session.discharge);
    record.energyWh = figures.energyWh;
    record.averageW = figures.averageW;
    failed = appendSession(platform_, record);
    if (failed) platform_.console.out("Erro ao gravar " + std::string(kGameSessionsPath) + ": " + *failed + "\n");
    return record;
}

std::optional<Notice> GameSessionRunner::forgetReopened(const std::vector<ClosedProgram>& started) const {
    // A later Reopen must not start a second copy; what failed to start stays for it.
    std::vector<ProcessInfo> programs;
    for (const auto& closed : started) programs.push_back(closed.program);
    const Error error = removeClosedPrograms(platform_, programs);
    if (!error) return std::nullopt;
    platform_.console.out("Falha ao retirar de " + std::string(kClosedProcessLogPath) +
                          " os programas reabertos: " + *error + "\n");
    return failureNotice("notice log not updated", *error);
}

void GameSessionRunner::end() {
    if (!session_) return;
    if (closing()) completeStart();
    Session session = std::move(*session_);
    session_.reset();
    Error notRecorded;
    const GameSessionRecord recorded = record(session, notRecorded);
    Notice notice = sessionEndedNotice(recorded);
    if (notRecorded) notice.parts.push_back({"notice game not recorded", *notRecorded});
    const SettingsRead settings = readSettings(platform_);
    if (settings.settings.reopenWhenTheGameEnds && !session.closed.empty()) {
        ReopenOutcome reopened;
        const std::vector<ClosedProgram> started = reopenPrograms(platform_, session.closed, &reopened);
        append(notice, reopenNotice(reopened));
        append(notice, forgetReopened(started));
    }
    if (session.startedOverlay && hooks_.stopOverlay) hooks_.stopOverlay();
    append(notice, settings.notice);
    say(std::move(notice));
}

void GameSessionRunner::sample() {
    if (session_) session_->discharge.observe(platform_.battery.ListBatteries(), platform_.clock.secondsSinceEpoch());
}

void GameSessionRunner::recordAtClose() {
    if (!session_) return;
    // The log must name only what ended, for a reopen after the next start.
    if (closing()) settleClosing(*session_);
    Error notRecorded;  // printed; no window is left to tell
    record(*session_, notRecorded);
    session_.reset();
}

}  // namespace quorvane
