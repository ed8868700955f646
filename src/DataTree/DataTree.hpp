#pragma once
// Which folder Quorvane runs in. Every data file is read relative to the working
// directory, so start-up picks the data tree once and changes into it:
//   1. the working directory, when it holds a data tree the user may write (a clone's
//      run tree, a test's temp tree, an unzipped Windows folder started from inside);
//   2. the executable's folder, likewise (the unzipped Windows folder started by
//      double-click: a portable copy keeps its data beside the program);
//   3. else, when defaults can be found (the executable's folder or the working
//      directory holding a tree the user may not write, such as C:\Program Files\...,
//      or an installed layout: <prefix>/lib/quorvane/<exe> beside <prefix>/share/quorvane,
//      or the Windows installer's <folder>\quorvane.exe above <folder>\share\quorvane):
//      the user's own tree (perUserDataTree), made and kept up to date from them;
//   4. otherwise the working directory, whose missing files are then reported as usual.
// The user's own tree is never taken by the first rule, so a start from inside it still
// brings it up to date. When it cannot be made, Quorvane runs in the defaults, says so,
// and saves nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DataTree/EarlierDefaults.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

// The files of a data tree that ship with the program, relative to its root (the list
// packaging/data-files.txt gives the packages and the test trees). The
// language file marks a folder as a data tree.
std::vector<std::string_view> shippedDataFiles();
inline constexpr std::string_view kDataTreeMarker = "src/Translations/language.txt";
// Folders the program writes into that ship empty.
inline constexpr std::string_view kLogFolder = "logs";

// The user's files (packaging/user-files.txt): a default is copied in when one is
// missing, and none is ever replaced. Some do not ship; the program makes them. Every
// other shipped file is the program's: it follows the installed version unless the user
// edited it.
std::vector<std::string_view> usersDataFiles();
bool isUsersFile(std::string_view relative);

// In a per-user tree: what was installed there last (the version and each program
// file's content hash), to tell an old default from the user's edit.
inline constexpr std::string_view kInstalledStamp = "installed.json";

// What the choice depends on, read from the OS by the caller.
struct StartFacts {
    std::string workingDirectory;  // absolute
    std::string executablePath;    // absolute, links resolved
    bool workingDirectoryWritable = true;
    bool executableFolderWritable = true;
    Result<std::string> perUserRoot;  // perUserDataTree()
};

enum class DataTreeSource {
    WorkingDirectory,
    ExecutableFolder,
    PerUser,
    Defaults,  // the defaults themselves, read-only: the user's own tree could not be had
};

struct DataTreeChoice {
    DataTreeSource source = DataTreeSource::WorkingDirectory;
    std::string root;
    std::string defaults;  // PerUser and Defaults: the tree of defaults
    std::string problem;   // Defaults: why there is no per-user tree
};

DataTreeChoice chooseDataTree(const StartFacts& facts, const FileSystem& files);

// What making or updating a tree found.
struct TreeReport {
    std::vector<std::string> problems;  // a line each for standard error
    Notice notice;                      // for the notice line; no parts when all went well
    bool usable = true;                 // false: the tree lacks its language file
};

// PerUser: creates the tree's folders, copies in every shipped file it lacks, brings the
// program's files up to the defaults unless the user edited them (said once per new
// default), and keeps the stamp. A file holding the default the stamp names, or any of
// `earlier`, is no edit. A failure is reported and the rest still done. Other choices:
// nothing to do.
TreeReport fillDataTree(const DataTreeChoice& choice, FileSystem& files, std::string_view version,
                        const EarlierDefaults& earlier = earlierDefaults());

// The stamp's hash of a file's content: 16 hex digits, the same in every build and on
// every OS.
std::string contentHash(std::string_view bytes);

struct PreparedTree {
    DataTreeChoice choice;  // a per-user tree that could not be made becomes Defaults
    Notice notice;          // to show once the window is up; no parts when there is nothing to say
    Error refused;          // the chosen tree cannot be used at all: the start's stop message
};

// The longest path, relative to a tree's root, that the program opens in it: a data file,
// its backup, or the temporary file a whole-file replace writes beside it.
std::size_t longestDataPathLength();

// Refuses a root at which a data path (longestDataPathLength() more, after a separator)
// would be longer than `longestPath` characters (UTF-16 units, as Windows counts them),
// with the reason and what to do; none refuses nothing.
Error refuseTooDeepRoot(std::string_view root, std::optional<std::size_t> longestPath);

// Chooses the tree and fills a per-user one; prints what went wrong on standard error.
// A root too deep for `longestPath` (longestOpenablePath()) is refused before anything
// is written.
PreparedTree prepareDataTree(const StartFacts& facts, const Platform& platform, std::string_view version,
                             std::optional<std::size_t> longestPath = std::nullopt);

struct EnteredTree {
    std::string canonicalRoot;
    Notice notice;  // to show once the window is up; no parts when there is nothing to say
    // The tree of installed defaults a per-user tree is kept from; empty for any other.
    std::string defaults = {};
};

// Start-up: reads the facts from the OS, prepares the tree and makes it the working
// directory. Fails only when the
// working directory or the executable cannot be found out, or entered.
Result<EnteredTree> enterDataTree(const Platform& platform);

// A short stable name for the tree at `canonicalRoot` (16 hex digits), so each tree has
// its own running instance.
std::string dataTreeKey(std::string_view canonicalRoot);

// "a/b/c" -> "a/b"; accepts '/' and '\' as separators; "C:\x" -> "C:\".
std::string parentFolder(std::string_view path);

// "/x", "C:\x", "C:/x" and "\\server\share" are absolute; "x", "C:x" and "\x" are not.
bool isAbsolutePath(std::string_view path);

}  // namespace quorvane
