#include "Optmizer/Optimizer.hpp"

#include <vector>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"

namespace quorvane {
namespace {

constexpr unsigned kEmptyLogPermissions = 0666;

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

// A whitelist that is not a JSON object whitelists nothing.
Result<WhitelistMap> readWhitelist(const Platform& platform) {
    auto text = platform.files.readWhole(kWhitelistPath);
    if (!text.ok()) return Result<WhitelistMap>::failure(*text.error);
    return Result<WhitelistMap>::success(parseWhitelist(text.value).value_or(WhitelistMap{}));
}

std::string ownImageName(const Platform& platform) {
    auto path = platform.launcher.ownExecutablePath();
    if (!path.ok()) return {};
    auto slash = path.value.find_last_of("/\\");
    return slash == std::string::npos ? path.value : path.value.substr(slash + 1);
}

std::vector<ProcessInfo> programsToClose(const Platform& platform, std::vector<ProcessInfo> runningProcess,
                                         const WhitelistMap& whitelist) {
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

bool NotInWhitelist(const std::string& name, const WhitelistMap& whitelist) {
    auto entry = whitelist.find(name);
    return entry == whitelist.end() || !isWhitelisted(entry->second);
}

std::optional<Stop> Optimizer_function(const Platform& platform, std::vector<std::string>* closed) {
    auto runningProcess = ProcessVerifier_function(platform);
    if (!runningProcess.ok()) return Stop::printed();
    if (auto error = ensureLogExists(platform)) return Stop::logged(*error);
    auto whitelist = readWhitelist(platform);
    if (!whitelist.ok()) return Stop::logged(*whitelist.error);
    auto toClose = programsToClose(platform, std::move(runningProcess.value), whitelist.value);
    if (auto error = platform.files.replaceWhole(kClosedProcessLogPath, closedProgramsLogText(toClose)))
        return Stop::logged(*error);
    for (const auto& program : toClose) {
        if (auto error = platform.killer.killByImageName(program.Name)) {
            platform.console.out("Erro ao encerrar o programa: " + *error + "\n");
        } else if (closed != nullptr) {
            closed->push_back(program.Name);
        }
    }
    return std::nullopt;
}

}  // namespace quorvane
