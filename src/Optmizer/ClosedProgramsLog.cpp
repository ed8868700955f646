#include "Optmizer/ClosedProgramsLog.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace quorvane {
namespace {

// The longest line the log may hold, carriage return included.
constexpr std::size_t kMaxLineBytes = 65535;

}  // namespace

bool loggable(const ProcessInfo& process) {
    auto hasLineBreak = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    return !hasLineBreak(process.Name) && !hasLineBreak(process.ExePath) &&
           process.Name.find(": ") == std::string::npos;
}

std::string closedProgramsLogText(const std::vector<ProcessInfo>& programs) {
    std::string text;
    for (const auto& program : programs) {
        if (!text.empty()) text.push_back('\n');
        text += program.Name + ": " + program.ExePath;
    }
    return text;
}

std::string launchFileText(const std::vector<ClosedProgram>& programs) {
    auto entries = nlohmann::json::array();
    for (const auto& closed : programs) {
        if (!closed.launch) continue;
        entries.push_back({{"exePath", closed.program.ExePath},
                           {"arguments", closed.launch->arguments},
                           {"workingFolder", closed.launch->workingFolder},
                           {"program", closed.launch->program}});
    }
    // Replaced, not rejected: a command line may hold bytes that are not UTF-8.
    return entries.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::pair<std::string, LaunchRecord>> parseLaunchFile(std::string_view text) {
    std::vector<std::pair<std::string, LaunchRecord>> launches;
    auto entries = nlohmann::json::parse(text, nullptr, false);
    if (!entries.is_array()) return launches;
    for (const auto& entry : entries) {
        if (!entry.is_object()) continue;
        auto path = entry.find("exePath");
        auto arguments = entry.find("arguments");
        auto folder = entry.find("workingFolder");
        if (path == entry.end() || !path->is_string() || arguments == entry.end() || !arguments->is_array() ||
            folder == entry.end() || !folder->is_string())
            continue;
        auto program = entry.find("program");
        LaunchRecord launch{{},
                            folder->get<std::string>(),
                            program != entry.end() && program->is_string() ? program->get<std::string>() : ""};
        bool allText = true;
        for (const auto& argument : *arguments) {
            if (!argument.is_string()) allText = false;
            else launch.arguments.push_back(argument.get<std::string>());
        }
        if (allText) launches.emplace_back(path->get<std::string>(), std::move(launch));
    }
    return launches;
}

Error writeClosedPrograms(const Platform& platform, const std::vector<ClosedProgram>& programs) {
    if (auto error = platform.files.replaceWhole(kClosedProcessLaunchPath, launchFileText(programs))) return error;
    std::vector<ProcessInfo> logged;
    for (const auto& closed : programs) logged.push_back(closed.program);
    return platform.files.replaceWhole(kClosedProcessLogPath, closedProgramsLogText(logged));
}

namespace {

// Hands the name and path of each logged program to `handle`, in order, until it returns
// false. Lines end at a line feed, a carriage return before it dropped; a line without
// ": " names no program. A line over 65535 bytes stops the walk with an error, after the
// lines before it were handled.
Error forEachLoggedLine(std::string_view logText,
                        const std::function<bool(std::string_view name, std::string_view exePath)>& handle) {
    while (!logText.empty()) {
        auto end = logText.find('\n');
        std::string_view line = logText.substr(0, end);
        if (line.size() > kMaxLineBytes) return "line too long: more than " + std::to_string(kMaxLineBytes) + " bytes";
        logText = end == std::string_view::npos ? std::string_view{} : logText.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        auto separator = line.find(": ");
        if (separator == std::string_view::npos) continue;
        if (!handle(line.substr(0, separator), line.substr(separator + 2))) break;
    }
    return std::nullopt;
}

using Launches = std::vector<std::pair<std::string, LaunchRecord>>;

// The first launch not yet used for that path, taken out so a second line of the same
// program gets the next.
std::optional<LaunchRecord> takeLaunch(Launches& launches, std::string_view exePath) {
    for (auto entry = launches.begin(); entry != launches.end(); ++entry) {
        if (entry->first != exePath) continue;
        LaunchRecord launch = std::move(entry->second);
        launches.erase(entry);
        return launch;
    }
    return std::nullopt;
}

bool sameProgram(const ProcessInfo& a, const ProcessInfo& b) { return a.Name == b.Name && a.ExePath == b.ExePath; }

}  // namespace

std::string readLaunchFile(const Platform& platform) {
    auto status = platform.files.status(kClosedProcessLaunchPath);
    if (!status.ok() || status.value == FileStatus::Missing) return {};
    auto text = platform.files.readWhole(kClosedProcessLaunchPath);
    return text.ok() ? text.value : std::string{};
}

LoggedPrograms parseClosedPrograms(std::string_view logText, std::string_view launchText) {
    LoggedPrograms logged;
    Launches launches = parseLaunchFile(launchText);
    logged.error = forEachLoggedLine(logText, [&](std::string_view name, std::string_view exePath) {
        ClosedProgram closed;
        closed.program.Name = std::string(name);
        closed.program.ExePath = std::string(exePath);
        closed.launch = takeLaunch(launches, exePath);
        logged.programs.push_back(std::move(closed));
        return true;
    });
    return logged;
}

Result<std::vector<ClosedProgram>> readClosedPrograms(const Platform& platform) {
    using Read = Result<std::vector<ClosedProgram>>;
    auto status = platform.files.status(kClosedProcessLogPath);
    if (status.ok() && status.value == FileStatus::Missing) return Read::success({});
    auto log = platform.files.readWhole(kClosedProcessLogPath);
    if (!log.ok()) return Read::failure(*log.error);
    LoggedPrograms logged = parseClosedPrograms(log.value, readLaunchFile(platform));
    if (logged.error) return Read::failure(*logged.error);
    return Read::success(std::move(logged.programs));
}

Error appendClosedPrograms(const Platform& platform, const std::vector<ClosedProgram>& programs) {
    if (programs.empty()) return std::nullopt;
    auto record = readClosedPrograms(platform);
    if (!record.ok()) return record.error;
    record.value.insert(record.value.end(), programs.begin(), programs.end());
    return writeClosedPrograms(platform, record.value);
}

Error removeClosedPrograms(const Platform& platform, const std::vector<ProcessInfo>& programs) {
    auto record = readClosedPrograms(platform);
    if (!record.ok()) return record.error;
    bool changed = false;
    for (const auto& program : programs) {
        auto latest = std::find_if(record.value.rbegin(), record.value.rend(),
                                   [&](const ClosedProgram& entry) { return sameProgram(entry.program, program); });
        if (latest == record.value.rend()) continue;
        record.value.erase(std::next(latest).base());
        changed = true;
    }
    return changed ? writeClosedPrograms(platform, record.value) : std::nullopt;
}

}  // namespace quorvane
