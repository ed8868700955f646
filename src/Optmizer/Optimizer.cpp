#include "Optmizer/Optimizer.hpp"

#include <vector>

#include "Common/LoggedStop.hpp"
#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"

namespace quorvane {
namespace {

constexpr unsigned kEmptyLogPermissions = 0666;

void ensureLogExists(const Platform& platform) {
    auto status = platform.files.status(kClosedProcessLogPath);
    if (!status.ok()) {
        platform.console.out("Impossivel acessar o arquivo .txt\n");
        return;
    }
    if (status.value != FileStatus::Missing) return;
    if (auto error = platform.files.createEmpty(kClosedProcessLogPath, kEmptyLogPermissions))
        loggedStop(platform, "Falha ao cirar o arquivo " + *error);
}

// A whitelist that is not a JSON object whitelists nothing.
WhitelistMap readWhitelist(const Platform& platform) {
    auto text = platform.files.readWhole(kWhitelistPath);
    if (!text.ok()) loggedStop(platform, *text.error);
    return parseWhitelist(text.value).value_or(WhitelistMap{});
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

void Optimizer_function(const Platform& platform) {
    auto runningProcess = ProcessVerifier_function(platform);
    ensureLogExists(platform);
    auto whitelist = readWhitelist(platform);
    auto toClose = programsToClose(platform, std::move(runningProcess), whitelist);
    if (auto error = platform.files.replaceWhole(kClosedProcessLogPath, closedProgramsLogText(toClose)))
        loggedStop(platform, *error);
    for (const auto& program : toClose)
        if (auto error = platform.killer.killByImageName(program.Name))
            platform.console.out("Erro ao encerrar o programa: " + *error + "\n");
}

}  // namespace quorvane
