#include "Optmizer/Optimizer.hpp"

#include <algorithm>
#include <thread>
#include <vector>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"
#include "Shared/CaseFolding.hpp"

namespace quorvane {
namespace {

// The log names what Reopen starts, so nobody else may write it.
constexpr unsigned kEmptyLogPermissions = 0644;

// The message of a logged stop when the missing log cannot be created.
Error ensureLogExists(const Platform& platform) {
    auto status = platform.files.status(kClosedProcessLogPath);
    if (!status.ok()) {
        platform.console.out("Impossivel acessar o arquivo .txt\n");
        return std::nullopt;
    }
    if (status.value != FileStatus::Missing) return std::nullopt;
    if (auto error = platform.files.createEmpty(kClosedProcessLogPath, kEmptyLogPermissions))
        return "Falha ao cirar o arquivo " + *error;
    return std::nullopt;
}

// The whitelist, or nullopt when the file holds something other than a JSON object: such
// content cannot tell what the user wanted kept. An empty file is the whitelist before
// the settings page first filled it.
Result<std::optional<JsonObject>> readWhitelist(const Platform& platform) {
    using Read = Result<std::optional<JsonObject>>;
    auto text = platform.files.readWhole(kWhitelistPath);
    if (!text.ok()) return Read::failure(*text.error);
    if (text.value.empty()) return Read::success(JsonObject{});
    return Read::success(parseJsonObject(text.value));
}

std::string ownImageName(const Platform& platform) {
    auto path = platform.launcher.ownExecutablePath();
    if (!path.ok()) return {};
    auto slash = path.value.find_last_of("/\\");
    return slash == std::string::npos ? path.value : path.value.substr(slash + 1);
}

std::vector<ProcessInfo> programsToClose(const Platform& platform, std::vector<ProcessInfo> runningProcess,
                                         const JsonObject& whitelist) {
    const std::string ownName = ownImageName(platform);
    std::vector<ProcessInfo> toClose;
    for (auto& process : runningProcess) {
        if (!isCandidate(platform, process) || !NotInWhitelist(process.Name, whitelist)) continue;
        // Closing ourselves would end the run half done; one that cannot be logged could
        // not be reopened.
        if ((!ownName.empty() && process.Name == ownName) || !loggable(process)) continue;
        toClose.push_back(std::move(process));
    }
    return toClose;
}

}  // namespace

bool NotInWhitelist(const std::string& name, const JsonObject& whitelist, NameCase nameCase) {
    if (nameCase == NameCase::Exact) {
        auto entry = whitelist.find(name);
        return entry == whitelist.end() || !isListed(entry->second);
    }
    return std::none_of(whitelist.begin(), whitelist.end(), [&](const auto& entry) {
        return isListed(entry.second) && equalIgnoringCase(entry.first, name);
    });
}

OptimizePlan planOptimize(const Platform& platform) {
    auto runningProcess = ProcessVerifier_function(platform);
    if (!runningProcess.ok()) return {{Stop::printed(), std::nullopt}, {}};
    if (auto error = ensureLogExists(platform)) return {{Stop::logged(*error), std::nullopt}, {}};
    auto whitelist = readWhitelist(platform);
    if (!whitelist.ok()) return {{Stop::logged(*whitelist.error), std::nullopt}, {}};
    if (!whitelist.value) {
        platform.console.out(std::string(kBrokenWhitelistMessage) + "\n");
        return {{std::nullopt, failureNotice("notice whitelist broken", ""), false}, {}};
    }
    return {{}, programsToClose(platform, std::move(runningProcess.value), *whitelist.value)};
}

Error recordBeforeClosing(const Platform& platform, const ProgramCloser& closer) {
    return writeClosedPrograms(platform, closer.toClose());
}

namespace {

std::optional<Notice> logNotCorrected(const Platform& platform, const std::string& error) {
    platform.console.out("Falha ao retirar de " + std::string(kClosedProcessLogPath) +
                         " os programas que não foram encerrados: " + error + "\n");
    return failureNotice("notice log not corrected", error);
}

bool allEndedUnforced(const ProgramCloser& closer) {
    return !closer.wasForced() && closer.endedCount() == closer.programCount();
}

}  // namespace

std::optional<Notice> recordEnded(const Platform& platform, const ProgramCloser& closer) {
    // Before a force, a run where all ended has the log it wrote before the asks.
    if (allEndedUnforced(closer)) return std::nullopt;
    // Reopen must not start what this run did not close.
    if (auto error = writeClosedPrograms(platform, closer.ended())) return logNotCorrected(platform, *error);
    return std::nullopt;
}

WindowlessClose::WindowlessClose(const Platform& platform, const ProtectedName& isProtected,
                                 ProgramCloser::Clock::time_point now, EarlierRecord earlier)
    : platform_(platform), earlier_(earlier) {
    auto plan = planOptimize(platform);
    outcome_ = plan.outcome;
    if (outcome_.stop || !outcome_.ran) return;
    std::erase_if(plan.toClose, [&](const ProcessInfo& program) { return isProtected && isProtected(program.Name); });
    closer_.emplace(platform, plan.toClose);
    if (auto error = recordBefore()) {
        outcome_ = {Stop::logged(*error), std::nullopt};
        closer_.reset();
        return;
    }
    closer_->askAll(now);
}

Error WindowlessClose::recordBefore() {
    if (earlier_ == EarlierRecord::Replaced) return recordBeforeClosing(platform_, *closer_);
    if (auto error = appendClosedPrograms(platform_, closer_->toClose()))
        return std::string(kClosedProcessLogPath) + ": " + *error;
    return std::nullopt;
}

std::optional<Notice> WindowlessClose::recordAfter() {
    if (earlier_ == EarlierRecord::Replaced) return recordEnded(platform_, *closer_);
    if (allEndedUnforced(*closer_)) return std::nullopt;
    if (auto error = removeClosedPrograms(platform_, closer_->stillRunning()))
        return logNotCorrected(platform_, *error);
    return std::nullopt;
}

bool WindowlessClose::step(ProgramCloser::Clock::time_point now) { return !closer_ || closer_->step(now); }

OptimizeOutcome WindowlessClose::finish(std::vector<ClosedProgram>& closed, std::vector<std::string>& stillRunning) {
    if (!closer_) return outcome_;
    closed = closer_->ended();
    for (const auto& program : closer_->stillRunning()) stillRunning.push_back(program.Name);
    return {std::nullopt, recordAfter()};
}

namespace {

// The whole run, waiting between looks as `pace` says.
OptimizeOutcome closeWaiting(const Platform& platform, const ProtectedName& isProtected, const ClosingPace& pace,
                             std::vector<ClosedProgram>& closed, std::vector<std::string>& stillRunning) {
    WindowlessClose run(platform, isProtected, pace.now());
    while (!run.step(pace.now())) {
        if (pace.pause) pace.pause();
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return run.finish(closed, stillRunning);
}

}  // namespace

OptimizeOutcome Optimizer_function(const Platform& platform, std::vector<std::string>* closed,
                                   std::vector<std::string>* stillRunning, const ClosingPace& pace) {
    std::vector<ClosedProgram> ended;
    std::vector<std::string> running;
    OptimizeOutcome outcome = closeWaiting(platform, {}, pace, ended, running);
    for (const auto& program : ended)
        if (closed != nullptr) closed->push_back(program.program.Name);
    if (stillRunning != nullptr) *stillRunning = std::move(running);
    return outcome;
}

}  // namespace quorvane
