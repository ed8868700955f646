#pragma once
// Which folder Quorvane runs in. Every data file is read relative to the working
// directory, so start-up picks the data tree once and changes into it:
//   1. the working directory, when it holds a data tree (a clone, a test's temp tree,
//      an unzipped Windows folder started from inside);
//   2. the executable's folder, when it holds one (the unzipped Windows folder started
//      by double-click);
//   3. an installed layout (<prefix>/lib/quorvane/<exe> beside <prefix>/share/quorvane):
//      the user's own tree, $XDG_DATA_HOME/quorvane or ~/.local/share/quorvane, made
//      from the installed defaults; files it lacks are added, none is ever replaced;
//   4. otherwise the working directory, whose missing files are then reported as usual.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/FileSystem.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

// The files of a data tree that ship with the program, relative to its root (the list
// packaging/data-files.txt gives the packages and the test trees). The
// language file marks a folder as a data tree.
std::vector<std::string_view> shippedDataFiles();
inline constexpr std::string_view kDataTreeMarker = "src/Translations/language.txt";
// Folders the program writes into that ship empty.
inline constexpr std::string_view kLogFolder = "logs";

// What the choice depends on, read from the OS by the caller.
struct StartFacts {
    std::string workingDirectory;  // absolute
    std::string executablePath;    // absolute, links resolved
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
};

enum class DataTreeSource { WorkingDirectory, ExecutableFolder, PerUser };

struct DataTreeChoice {
    DataTreeSource source = DataTreeSource::WorkingDirectory;
    std::string root;
    std::string defaults;  // PerUser only: the installed defaults it is made from
};

// Applies the rule above; fails only for an installed layout with no usable home.
Result<DataTreeChoice> chooseDataTree(const StartFacts& facts, const FileSystem& files);

// PerUser: creates the tree's folders and copies every shipped file it lacks from the
// defaults; never touches a file that exists. Other choices: nothing to do.
Error fillDataTree(const DataTreeChoice& choice, FileSystem& files);

// Start-up: reads the facts from the OS, chooses and fills the tree and makes it the
// working directory. Returns its canonical path.
Result<std::string> enterDataTree(const Platform& platform);

// A short stable name for the tree at `canonicalRoot` (16 hex digits), so each tree has
// its own running instance.
std::string dataTreeKey(std::string_view canonicalRoot);

// "a/b/c" -> "a/b"; accepts '/' and '\' as separators.
std::string parentFolder(std::string_view path);

}  // namespace quorvane
