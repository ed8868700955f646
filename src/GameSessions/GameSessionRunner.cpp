/*
 * Carries one game session at a time, held in session_, from the game's start to the record
 * written at its end. begin() takes the starting battery figures and settings, then either waits
 * for the closing of programs, moved on by lookAtClosing(), or goes straight to completeStart().
 * While the game runs, watchBatteries() adds up time on battery and, when the power source
 * changes, asks for or releases the power profile. end() writes the record and may reopen what was
 * closed; recordAtClose() writes it without telling or reopening anything. What there is to tell
 * is gathered into one Notice and passed to the hooks.
 */
#include "GameSessions/GameSessionRunner.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "Common/NumberText.hpp"
#include "Battery/BatteryFigures.hpp"
#include "Configurations/SettingsFile.hpp"
#include "Reopen/Reopen.hpp"

namespace quorvane {
namespace {

// Adds the parts after those already there, so the order of calls is the order of the message;
// nullopt adds nothing.
void append(Notice& notice, std::optional<Notice> more) {
    if (!more) return;
    for (auto& part : more->parts) notice.parts.push_back(std::move(part));
}

}  // namespace

Notice sessionEndedNotice(const GameSessionRecord& record) {
    // Whole minutes, the rest dropped: 3,599 seconds give 59.
    const std::int64_t minutes = (record.end - record.start) / 60;
    return Notice{{NoticePart{
        "notice game ended",
        "",
        {record.game, std::to_string(minutes), fixedDecimals(record.energyWh, 1), fixedDecimals(record.averageW, 0)}}}};
}

Notice profileNotice(const PowerProfileEvent& event) {
    using Kind = PowerProfileEvent::Kind;
    switch (event.kind) {
        case Kind::Held: return Notice{{NoticePart{"notice profile held", "", {event.profile}}}};
        case Kind::Unavailable: return failureNotice("notice profile unavailable", event.detail);
        case Kind::HoldFailed: return Notice{{NoticePart{"notice profile failed", event.detail, {event.profile}}}};
        case Kind::Dropped: return Notice{{NoticePart{"notice profile dropped", "", {event.profile}}}};
    }
    return {};
}

GameSessionRunner::GameSessionRunner(Platform platform, SessionHooks hooks)
    : platform_(platform), hooks_(std::move(hooks)) {}

void GameSessionRunner::say(Notice notice) const {
    if (hooks_.notices) hooks_.notices(std::move(notice));
}

void GameSessionRunner::begin(const std::string& game, const ProtectedName& isGame) {
    // A second start during a session is ignored, so the first game's figures are kept.
    if (session_) return;
    Session session;
    session.game = game;
    session.start = platform_.clock.secondsSinceEpoch();
    const BatteryList batteries = platform_.battery.ListBatteries();
    session.batteries = snapshotBatteries(batteries);
    // The snapshot and the first discharge reading come from the same list, taken before any
    // program is closed, so the session's figures include the closing.
    session.discharge.observe(batteries, session.start);
    session.onBattery = onBattery(batteries);
    session.lastLook = session.start;
    SettingsRead settings = readSettings(platform_);
    session.profile = settings.settings.gamePowerProfile;
    session.overlayWanted = settings.settings.startOverlayWithAGame;
    session.settingsNotice = std::move(settings.notice);
    if (settings.settings.optimizeWhenAGameStarts)
        session.closing.emplace(platform_, isGame, ProgramCloser::Clock::now(), EarlierRecord::Kept);
    // Must be in place before the calls below, which work on session_ and not on the local.
    session_.emplace(std::move(session));
    if (closing()) lookAtClosing();
    else completeStart();
}

// Each call moves the closing on by one step; the start is completed by the call whose step
// reports that it is done, and calls after that do nothing.
void GameSessionRunner::lookAtClosing() {
    if (closing() && session_->closing->step(ProgramCloser::Clock::now())) completeStart();
}

Notice GameSessionRunner::settleClosing(Session& session) {
    Notice notice;
    std::vector<std::string> stillRunning;
    // Fills session.closed, which end() later reopens from, and must come before the reset that
    // destroys the closer.
    OptimizeOutcome outcome = session.closing->finish(session.closed, stillRunning);
    session.closing.reset();
    notice.parts.push_back({"notice game started closed", "", {session.game, std::to_string(session.closed.size())}});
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

// Needs a session. Settles the closing if there was one, even unfinished, then tells the start,
// the time left and any settings problem as one notice.
void GameSessionRunner::completeStart() {
    Session& session = *session_;
    Notice notice = session.closing ? settleClosing(session)
                                    : Notice{{NoticePart{"notice game started", "", {session.game}}}};
    // Keeps the hook's answer, so that end() stops the overlay only if this session started it.
    if (session.overlayWanted && hooks_.startOverlay) session.startedOverlay = hooks_.startOverlay();
    session.started = true;
    if (session.onBattery) {
        session.usual = usualDraw(platform_, session.game);
        // The batteries are listed again because the closing may have taken a while since begin().
        append(notice, timeLeftToTell(session, platform_.battery.ListBatteries()));
    }
    append(notice, std::exchange(session.settingsNotice, std::nullopt));
    // Passed as a copy, since the same notice is kept below for the profile's answer to join.
    say(notice);
    if (session.onBattery) {
        // Set before the hold is asked for, because onProfileEvent() takes it from here when the
        // answer comes.
        session.lastTold = std::move(notice);
        holdProfile(session);
    }
}

// Counts the time since the last look under the power source seen then, so it must run before
// onBattery is updated. With lastLook 100 and now 130 on battery it adds 30; with now 90 it adds
// nothing and counts on from 90.
void GameSessionRunner::countBatteryTime(Session& session) {
    const std::int64_t now = platform_.clock.secondsSinceEpoch();
    // A clock set back counts nothing.
    if (session.onBattery && now > session.lastLook) session.onBatterySeconds += now - session.lastLook;
    session.lastLook = now;
}

std::optional<GameTimeLeft> GameSessionRunner::timeLeftNow(const Session& session, const BatteryList& list) const {
    std::optional<double> averaged;
    // The averaged estimate is asked for only while the game has fewer than kLeastUsualSessions
    // sessions behind its usual draw.
    if (session.usual.sessions < kLeastUsualSessions && hooks_.averagedHoursLeft)
        averaged = hooks_.averagedHoursLeft(list);
    return gameTimeLeft(session.usual, remainingEnergyWh(list), averaged);
}

std::optional<Notice> GameSessionRunner::timeLeftToTell(Session& session, const BatteryList& list) {
    const std::optional<GameTimeLeft> left = timeLeftNow(session, list);
    // The overlay gets the figure at every look, or is cleared when there is none; the notice
    // below is held back until the figure has changed enough.
    if (hooks_.overlayTimeLeft)
        hooks_.overlayTimeLeft(left ? std::optional<std::string>(formatHoursMinutes(left->hours)) : std::nullopt);
    if (!left) return std::nullopt;
    // Compared with the hours last told, not last seen, so a slow drift still adds up to a new
    // notice.
    if (session.toldHours && !changedByAQuarter(*session.toldHours, left->hours)) return std::nullopt;
    session.toldHours = left->hours;
    return gameTimeLeftNotice(session.game, *left);
}

void GameSessionRunner::holdProfile(Session& session) {
    if (session.profile.empty() || hooks_.profiles == nullptr || session.profileHeld) return;
    // Set before the call, so that a failure reported from within hold() can clear it and is not
    // overwritten.
    session.profileHeld = true;
    // The callback holds only a weak pointer, so an answer that comes after self_ has gone is
    // dropped.
    std::weak_ptr<GameSessionRunner*> runner = self_;
    hooks_.profiles->hold(session.profile, session.game + " runs on battery", [runner](PowerProfileEvent event) {
        if (auto alive = runner.lock()) (*alive)->onProfileEvent(event);
    });
}

std::optional<Notice> GameSessionRunner::releaseProfile(Session& session, const char* key) {
    if (!session.profileHeld) return std::nullopt;
    session.profileHeld = false;
    hooks_.profiles->release();
    return Notice{{NoticePart{key, "", {session.profile}}}};
}

void GameSessionRunner::onProfileEvent(const PowerProfileEvent& event) {
    // The system ended it: nothing is asked again in this stretch on battery, so a
    // profile chosen by hand stays.
    if (event.kind != PowerProfileEvent::Kind::Held && session_) session_->profileHeld = false;
    // The answer joins what was said when the hold was asked for, which it would
    // otherwise replace on the line.
    Notice notice;
    // Taken out as it is used, so only the first answer repeats the earlier message.
    if (session_ && session_->lastTold) notice = *std::exchange(session_->lastTold, std::nullopt);
    append(notice, profileNotice(event));
    say(std::move(notice));
}

void GameSessionRunner::watchBatteries() {
    if (!session_) return;
    Session& session = *session_;
    countBatteryTime(session);
    const BatteryList list = platform_.battery.ListBatteries();
    session.discharge.observe(list, session.lastLook);  // counted up to now just above
    const bool nowOnBattery = onBattery(list);
    // Until the start is completed only the power source is followed; completeStart() reads it and
    // does the telling and holding.
    if (!session.started) {
        session.onBattery = nowOnBattery;
        return;
    }
    if (nowOnBattery == session.onBattery) {
        if (nowOnBattery) {
            if (auto told = timeLeftToTell(session, list)) say(std::move(*told));
        }
        return;
    }
    session.onBattery = nowOnBattery;
    if (!nowOnBattery) {
        if (hooks_.overlayTimeLeft) hooks_.overlayTimeLeft(std::nullopt);
        if (auto released = releaseProfile(session, "notice profile released charger")) say(std::move(*released));
        return;
    }
    // A session begun on the charger has not read the usual draw yet; one already found is kept.
    if (session.usual.sessions == 0) session.usual = usualDraw(platform_, session.game);
    // A new stretch on battery tells its first estimate even if it is close to the last one told.
    session.toldHours.reset();
    session.lastTold = timeLeftToTell(session, list);
    if (session.lastTold) say(*session.lastTold);
    holdProfile(session);
}

// Closes the battery count, compares the batteries with those at the start and appends the result
// to the log. The record is returned even when saving fails; `failed` then holds the reason.
GameSessionRecord GameSessionRunner::record(Session& session, Error& failed) {
    countBatteryTime(session);
    GameSessionRecord record;
    record.start = session.start;
    record.end = platform_.clock.secondsSinceEpoch();
    record.game = session.game;
    const BatteryList batteries = platform_.battery.ListBatteries();
    const BatterySnapshot atEnd = snapshotBatteries(batteries);
    session.discharge.observe(batteries, record.end);
    record.chargeAtStart = session.batteries.chargePercent;
    record.chargeAtEnd = atEnd.chargePercent;
    const SessionFigures figures = sessionFigures(session.batteries, atEnd, record.end - record.start,
                                                  session.discharge);
    record.energyWh = figures.energyWh;
    record.averageW = figures.averageW;
    record.onBatterySeconds = session.onBatterySeconds;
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
    // The game ended before the closing was done: completing the start first fills session.closed,
    // so those programs can be reopened below.
    if (closing()) completeStart();
    Session session = std::move(*session_);
    // Emptied before the hooks are called, so anything they call back finds no session running.
    session_.reset();
    Error notRecorded;
    const GameSessionRecord recorded = record(session, notRecorded);
    Notice notice = sessionEndedNotice(recorded);
    if (notRecorded) notice.parts.push_back({"notice game not recorded", *notRecorded});
    append(notice, releaseProfile(session, "notice profile released ended"));
    if (hooks_.overlayTimeLeft) hooks_.overlayTimeLeft(std::nullopt);
    // Read again rather than kept from begin(), so a change made during the game counts.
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

void GameSessionRunner::recordAtClose() {
    if (!session_) return;
    // The log must name only what ended, for a reopen after the next start.
    if (closing()) settleClosing(*session_);
    Error notRecorded;  // printed; no window is left to tell
    record(*session_, notRecorded);
    releaseProfile(*session_, "notice profile released ended");
    session_.reset();
}

}  // namespace quorvane
