/*
 * Decides which folder holds the program's data, fills a per-user copy when one is needed and
 * makes the result the working directory. enterDataTree gathers the facts of the start,
 * prepareDataTree has chooseDataTree pick a root and refuses one that is too deep, and TreeFiller
 * copies the defaults into a per-user root. A JSON stamp of content hashes lets it tell an
 * untouched old default from a user's edit, so the first is replaced and the second kept. When the
 * per-user tree proves unusable, the choice falls back to the defaults and nothing is saved.
 */
#include "DataTree/DataTree.hpp"

#include <algorithm>
#include <cstdint>
#include <map>

#include <nlohmann/json.hpp>

#include "Common/FileBackup.hpp"
#include "Platform/WorkingDirectory.hpp"

namespace quorvane {
namespace {

constexpr std::string_view kInstalledDefaults = "share/quorvane";

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A folder spelled with backslashes only (a Windows path) gets a backslash before the
// relative part; every other a slash. Windows takes either.
std::string joined(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    const char separator = path.find('\\') != std::string::npos && path.find('/') == std::string::npos ? '\\' : '/';
    // A separator already at the end is not doubled: `/a` and `/a/` both join with `b` to `/a/b`.
    // Slashes inside `relative` stay as they are.
    if (path.empty() || !isSeparator(path.back())) path += separator;
    path.append(relative);
    return path;
}

// The marker file alone decides; a status that cannot be read counts as no tree.
bool holdsDataTree(const FileSystem& files, std::string_view folder) {
    auto status = files.status(joined(folder, kDataTreeMarker));
    return status.ok() && status.value == FileStatus::Exists;
}

}  // namespace

// FNV-1a, 64 bits, as 16 hex digits: the same in every build and on every OS.
std::string contentHash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        // Unsigned overflow wraps modulo 2^64, which the hash relies on.
        hash *= 1099511628211ull;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, lowest four bits first, so leading zeros stay: a value of 0x2f gives
    // fourteen zeros and then `2f`.
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kDigits[hash & 0xfu];
    return text;
}

namespace {

// One program file's line in the stamp: the hash of the default last put in the tree,
// and of a newer default not put there because the user had edited the file (said once).
struct StampEntry {
    std::string installed;
    std::string kept;
};

// The map keeps the files sorted, so equal stamps give equal text, which fill relies on when it
// compares them.
struct Stamp {
    std::string version;
    std::map<std::string, StampEntry> files;
};

// A stamp that is missing or does not parse counts as empty: only the earlier defaults
// then tell an old default from an edit.
Stamp readStamp(const FileSystem& files, const std::string& path) {
    Stamp stamp;
    auto content = files.readWhole(path);
    if (!content.ok()) return stamp;
    // With exceptions switched off, bad JSON yields a discarded value, which the is_object test
    // below rejects.
    const auto json = nlohmann::json::parse(content.value, nullptr, false);
    if (!json.is_object() || !json.contains("files") || !json["files"].is_object()) return stamp;
    if (auto found = json.find("version"); found != json.end() && found->is_string()) stamp.version = *found;
    for (const auto& [file, entry] : json["files"].items()) {
        if (!entry.is_object()) continue;
        StampEntry read;
        // A missing or non-string hash stays empty. It then equals no content hash, as those have
        // 16 digits, so a file that differs from the new default counts as edited unless an
        // earlier default matches.
        if (auto found = entry.find("installed"); found != entry.end() && found->is_string()) read.installed = *found;
        if (auto found = entry.find("kept"); found != entry.end() && found->is_string()) read.kept = *found;
        stamp.files[file] = read;
    }
    return stamp;
}

std::string stampText(const Stamp& stamp) {
    nlohmann::json files = nlohmann::json::object();
    for (const auto& [file, entry] : stamp.files) {
        nlohmann::json line = {{"installed", entry.installed}};
        // Written only while a newer default is held back; readStamp takes its absence as empty.
        if (!entry.kept.empty()) line["kept"] = entry.kept;
        files[file] = line;
    }
    return nlohmann::json{{"version", stamp.version}, {"files", files}}.dump(1) + "\n";
}

// Serves a single fill: it keeps references to its arguments, which must outlive it, and fill
// moves the report out at the end.
class TreeFiller {
public:
    TreeFiller(const DataTreeChoice& choice, FileSystem& files, const EarlierDefaults& earlier)
        : choice_(choice), files_(files), earlier_(earlier) {}

    TreeReport fill(std::string_view version) {
        if (auto error = files_.createFolders(joined(choice_.root, kLogFolder))) problem(*error);
        const std::string stampPath = joined(choice_.root, kInstalledStamp);
        stamp_ = readStamp(files_, stampPath);
        // Taken from the parsed stamp, not from the file's bytes, so the comparison below sees
        // changed entries or a changed version but not mere formatting.
        const std::string stampBefore = stampText(stamp_);
        stamp_.version = version;
        for (std::string_view file : shippedDataFiles()) {
            const std::string target = joined(choice_.root, file);
            if (auto error = files_.createFolders(parentFolder(target))) {
                problem(*error);
                // One file that cannot be prepared does not keep the others from being tried.
                continue;
            }
            if (isUsersFile(file)) addIfMissing(file, target);
            else followDefault(std::string(file), target);
        }
        const std::string stampAfter = stampText(stamp_);
        if (stampAfter != stampBefore || !exists(stampPath)) {
            if (auto error = files_.replaceWhole(stampPath, stampAfter)) problem(*error);
        }
        // Depends on the marker being present, not on a run without failures: a tree filled by an
        // earlier start still serves when a copy fails now.
        report_.usable = holdsDataTree(files_, choice_.root);
        // The notice carries only the first failure; the report's problems hold them all.
        if (!failures_.empty()) report_.notice.parts.push_back({"notice data tree write", failures_.front()});
        return std::move(report_);
    }

private:
    bool exists(const std::string& path) const {
        auto status = files_.status(path);
        return status.ok() && status.value == FileStatus::Exists;
    }

    // Keeps the failure in two forms: with the folder for the printed list, and bare for the
    // notice.
    void problem(std::string text) {
        report_.problems.push_back("Failed to prepare " + choice_.root + ": " + text);
        failures_.push_back(std::move(text));
    }

    Result<std::string> readDefault(std::string_view file) {
        auto content = files_.readWhole(joined(choice_.defaults, file));
        if (!content.ok()) problem(*content.error);
        return content;
    }

    // A user's file is created from the default when absent and otherwise left alone, whatever its
    // content; the stamp plays no part.
    void addIfMissing(std::string_view file, const std::string& target) {
        auto status = files_.status(target);
        // An unknown status must not pass for a missing file, or the write below could replace
        // what the user has.
        if (!status.ok()) return problem(*status.error);
        if (status.value == FileStatus::Exists) return;
        auto content = readDefault(file);
        if (!content.ok()) return;
        if (auto error = files_.replaceWhole(target, content.value)) problem(*error);
    }

    // Brings one program file up to date. Say the stamp holds hash A and the defaults now ship B:
    // a file with hash B only has its entry refreshed, a file with hash A is overwritten and the
    // entry becomes B, and a file with an unknown hash C stays, with B noted as held back. A
    // missing file is simply written.
    void followDefault(const std::string& file, const std::string& target) {
        auto content = readDefault(file);
        if (!content.ok()) return;
        const std::string wanted = contentHash(content.value);
        // Adds an empty entry for a file the stamp does not know yet. The reference stays good, as
        // a map does not move its elements.
        StampEntry& entry = stamp_.files[file];
        auto status = files_.status(target);
        if (!status.ok()) return problem(*status.error);
        if (status.value == FileStatus::Exists) {
            auto present = files_.readWhole(target);
            if (!present.ok()) return problem(*present.error);
            const std::string presentHash = contentHash(present.value);
            if (presentHash == wanted) {
                entry = {wanted, {}};
                return;
            }
            if (presentHash != entry.installed && !isEarlierDefault(file, presentHash))
                return keepEdited(file, entry, wanted);
        }
        // The entry changes only after the write succeeds. Recorded earlier, a failed write would
        // leave the old default looking like an edit at the next start.
        if (auto error = files_.replaceWhole(target, content.value)) return problem(*error);
        entry = {wanted, {}};
    }

    bool isEarlierDefault(const std::string& file, const std::string& hash) const {
        const auto known = earlier_.find(file);
        return known != earlier_.end() && known->second.contains(hash);
    }

    // The user changed the file since it was put there: it stays. Said once for each
    // new default it holds back.
    void keepEdited(const std::string& file, StampEntry& entry, const std::string& wanted) {
        // This default was already announced. `installed` is left as it was, so a user who
        // restores the old text gets updates again.
        if (entry.kept == wanted) return;
        entry.kept = wanted;
        report_.problems.push_back("Kept " + joined(choice_.root, file) +
                                   ": it was edited, so the installed version in " + joined(choice_.defaults, file) +
                                   " was not copied over it");
        report_.notice.parts.push_back({"notice data tree kept", file});
    }

    const DataTreeChoice& choice_;
    FileSystem& files_;
    const EarlierDefaults& earlier_;
    Stamp stamp_;
    TreeReport report_;
    std::vector<std::string> failures_;
};

void printProblems(const Platform& platform, const std::vector<std::string>& problems) {
    for (const auto& line : problems) platform.console.err(line + "\n");
}

}  // namespace

// The files fill puts into a per-user tree; each is read from the same relative path under the
// defaults.
std::vector<std::string_view> shippedDataFiles() {
    return {
        kDataTreeMarker,
        "src/Translations/pt.json",
        "src/Translations/en.json",
        "src/Translations/es.json",
        "src/Configurations/whitelist.json",
        "src/Optmizer/SystemProcessList.txt",
        "assets/Dragon.png",
        "assets/DragonIcon.png",
    };
}

// games.json and settings.json are not among the shipped files, so fill does not create them. They
// are listed so that isUsersFile and the path length take them into account.
std::vector<std::string_view> usersDataFiles() {
    return {
        kDataTreeMarker,
        "src/Configurations/whitelist.json",
        "src/Configurations/games.json",
        "src/Configurations/settings.json",
    };
}

bool isUsersFile(std::string_view relative) {
    const auto users = usersDataFiles();
    // The prefix includes the slash, so a folder whose name merely begins like the log folder does
    // not match.
    return relative.substr(0, kLogFolder.size() + 1) == std::string(kLogFolder) + "/" ||
           std::find(users.begin(), users.end(), relative) != users.end();
}

namespace {

// The length of UTF-8 text in UTF-16 code units: a four-byte sequence is two of them.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing: `é` (C3 A9) counts 1, while an emoji (F0 9F 98 80)
        // counts 1 for its lead byte and 1 more below.
        if ((byte & 0xC0) != 0x80) ++units;
        if ((byte & 0xF8) == 0xF0) ++units;
    }
    return units;
}

}  // namespace

std::size_t longestDataPathLength() {
    std::vector<std::string_view> files = shippedDataFiles();
    for (std::string_view file : usersDataFiles()) files.push_back(file);
    files.push_back(kInstalledStamp);
    const std::string inLogs = std::string(kLogFolder) + "/";
    files.push_back(inLogs);  // its files' names are shorter than a temp file's
    std::size_t longest = 0;
    for (std::string_view file : files) {
        const auto slash = file.find_last_of('/');
        const std::size_t folder = slash == std::string_view::npos ? 0 : slash + 1;
        // Two names can outgrow the file's own: a backup, which lengthens the full name, and a
        // temp file, which replaces the name within the folder. For
        // `src/Configurations/games.json` that compares 29 plus the backup suffix with 19 plus the
        // temp name.
        longest = std::max({longest, file.size() + kLongestBackupSuffix, folder + kLongestReplaceTempName});
    }
    return longest;
}

Error refuseTooDeepRoot(std::string_view root, std::optional<std::size_t> longestPath) {
    // Without a known limit, a root of any depth is accepted.
    if (!longestPath) return std::nullopt;
    std::string_view trimmed = root;
    while (!trimmed.empty() && isSeparator(trimmed.back())) trimmed.remove_suffix(1);
    // Trailing separators were trimmed because the 1 already stands for the one between root and
    // file. If the longest data path were 70, a root of 200 units would need 271 and be refused
    // under a limit of 260.
    const std::size_t needed = utf16Length(trimmed) + 1 + longestDataPathLength();
    if (needed <= *longestPath) return std::nullopt;
    return "the data folder " + std::string(root) + " is too deep: its files' paths would reach " +
           std::to_string(needed) + " characters, and this system opens paths of at most " +
           std::to_string(*longestPath) + " (long paths are not enabled): move Quorvane's folder to a shorter path";
}

PreparedTree prepareDataTree(const StartFacts& facts, const Platform& platform, std::string_view version,
                             std::optional<std::size_t> longestPath) {
    PreparedTree prepared{chooseDataTree(facts, platform.files), {}, {}};
    DataTreeChoice& choice = prepared.choice;
    // Comes before the filling, so a refused root has nothing written to it.
    if ((prepared.refused = refuseTooDeepRoot(choice.root, longestPath))) return prepared;
    if (choice.source == DataTreeSource::PerUser) {
        TreeReport report = fillDataTree(choice, platform.files, version);
        printProblems(platform, report.problems);
        prepared.notice = std::move(report.notice);
        if (!report.usable) {
            // The notice names the folder; the failures are on standard error above.
            prepared.notice = failureNotice("notice data tree read-only", choice.root);
            // The right-hand side is built in full before it is assigned, so the old root and
            // defaults are still intact when read.
            choice = {DataTreeSource::Defaults, choice.defaults, choice.defaults,
                      "the tree in " + choice.root + " could not be made"};
        }
    } else if (choice.source == DataTreeSource::Defaults) {
        prepared.notice = failureNotice("notice data tree read-only", choice.problem);
    }
    // Tested afresh instead of inside the branches above, because a per-user tree that failed has
    // just become this case.
    if (choice.source == DataTreeSource::Defaults)
        platform.console.err("Quorvane runs in " + choice.defaults + " and saves nothing: " + choice.problem + "\n");
    return prepared;
}

Result<EnteredTree> enterDataTree(const Platform& platform) {
    using Entered = Result<EnteredTree>;
    auto workingDirectory = currentWorkingDirectory();
    if (!workingDirectory.ok()) return Entered::failure(*workingDirectory.error);
    auto executable = platform.launcher.ownExecutablePath();
    if (!executable.ok()) return Entered::failure(*executable.error);
    const StartFacts facts{workingDirectory.value, executable.value, folderIsWritable(workingDirectory.value),
                           folderIsWritable(parentFolder(executable.value)), perUserDataTree()};
    PreparedTree prepared = prepareDataTree(facts, platform, QUORVANE_VERSION, longestOpenablePath());
    if (prepared.refused) return Entered::failure(*prepared.refused);
    // The comparison is of spelling only; another spelling of the same folder just leads to a
    // change into it.
    if (prepared.choice.root != facts.workingDirectory) {
        if (auto error = changeWorkingDirectory(prepared.choice.root)) return Entered::failure(*error);
    }
    // Asked again after the change, so the returned root is the system's own spelling, in
    // canonical form when that can be had.
    auto here = currentWorkingDirectory();
    if (!here.ok()) return Entered::failure(*here.error);
    auto canonical = canonicalPath(here.value);
    // Handed on only for a per-user tree, where the defaults lie in a folder apart from the root.
    std::string defaults = prepared.choice.source == DataTreeSource::PerUser ? prepared.choice.defaults : "";
    return Entered::success(
        {canonical.ok() ? canonical.value : here.value, std::move(prepared.notice), std::move(defaults)});
}

// Hashes the spelling it is given, so one folder has one key only if callers pass the canonical
// path.
std::string dataTreeKey(std::string_view canonicalRoot) { return contentHash(canonicalRoot); }

// Drops trailing separators first, but not those of `/` or `C:\`. So `/a/b/` gives `/a`, `/a`
// gives `/`, `C:\a` gives `C:\`, a bare name gives `.`, and a root gives itself.
std::string parentFolder(std::string_view path) {
    while (path.size() > 1 && isSeparator(path.back()) && !(path.size() == 3 && path[1] == ':')) path.remove_suffix(1);
    auto separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos) return ".";
    if (separator == 0) return std::string(path.substr(0, 1));
    if (separator == 2 && path[1] == ':') return std::string(path.substr(0, 3));
    return std::string(path.substr(0, separator));
}

// Accepts `/x`, `\\server\share`, `C:\x` and `C:/x` on every system. `C:x` and `\x` are refused,
// as they depend on the current folder or drive.
bool isAbsolutePath(std::string_view path) {
    if (path.empty()) return false;
    if (path.front() == '/') return true;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
    const bool driveLetter = path.size() >= 3 &&
                             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return driveLetter && path[1] == ':' && isSeparator(path[2]);
}

// Prefers a tree that can be written where it lies: first the working directory's, then the one
// beside the executable. Failing both, it looks for defaults to copy into the per-user folder, and
// without a usable per-user folder it runs on the defaults themselves.
DataTreeChoice chooseDataTree(const StartFacts& facts, const FileSystem& files) {
    const bool perUserKnown = facts.perUserRoot.ok() && isAbsolutePath(facts.perUserRoot.value);
    const auto isPerUserRoot = [&](const std::string& folder) {
        return perUserKnown && folder == facts.perUserRoot.value;
    };
    // The per-user tree has a marker too. Started from inside it, the program must not take it for
    // an ordinary tree, or it would no longer be filled from newer defaults.
    const bool workingTree = holdsDataTree(files, facts.workingDirectory) && !isPerUserRoot(facts.workingDirectory);
    if (workingTree && facts.workingDirectoryWritable)
        return {DataTreeSource::WorkingDirectory, facts.workingDirectory, {}, {}};
    const std::string executableFolder = parentFolder(facts.executablePath);
    const bool executableTree = holdsDataTree(files, executableFolder) && !isPerUserRoot(executableFolder);
    if (executableTree && facts.executableFolderWritable)
        return {DataTreeSource::ExecutableFolder, executableFolder, {}, {}};

    std::string defaults;
    const std::string installed = joined(parentFolder(parentFolder(executableFolder)), kInstalledDefaults);
    // Joined a folder at a time, so a Windows folder takes backslashes throughout.
    const std::string installedBeside = joined(joined(executableFolder, "share"), "quorvane");
    // A tree passed over above because it is not writable can still supply the defaults; the
    // executable's comes first and the working directory's last.
    if (executableTree) defaults = executableFolder;
    else if (holdsDataTree(files, installed)) defaults = installed;
    else if (holdsDataTree(files, installedBeside)) defaults = installedBeside;
    else if (workingTree) defaults = facts.workingDirectory;
    // With no tree anywhere the working directory is kept, with no problem text, and nothing is
    // copied.
    if (defaults.empty()) return {DataTreeSource::WorkingDirectory, facts.workingDirectory, {}, {}};
    if (perUserKnown) return {DataTreeSource::PerUser, facts.perUserRoot.value, defaults, {}};
    const std::string why = facts.perUserRoot.ok()
                                ? "the user's data folder " + facts.perUserRoot.value + " is not an absolute path"
                                : *facts.perUserRoot.error;
    return {DataTreeSource::Defaults, defaults, defaults, why};
}

TreeReport fillDataTree(const DataTreeChoice& choice, FileSystem& files, std::string_view version,
                        const EarlierDefaults& earlier) {
    // Other sources get an empty report and no writes, so a tree used in place is left as it is.
    if (choice.source != DataTreeSource::PerUser) return {};
    return TreeFiller(choice, files, earlier).fill(version);
}

}  // namespace quorvane
