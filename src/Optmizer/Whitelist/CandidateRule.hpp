#pragma once
#include <string_view>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Platform/ImageNameCase.hpp"
#include "Platform/SystemFolders.hpp"

namespace quorvane {

// Names never to be closed; any text of the file counts as listed.
inline constexpr const char* kSystemProcessListPath = "src/Optmizer/SystemProcessList.txt";

// Whether a program lies in one of the OS's own folders: inSystemFolder in the product,
// a table of a test's own in its tests.
using SystemFolderTest = bool (*)(std::string_view exePath);

bool HasPath(std::string_view exePath);
bool HasUser(std::string_view user);
// False for a path holding "Windows", "windows" or "system32" (exact case), or lying in
// one of the system folders (on Windows the Windows folder, any case).
bool PathNotFromWindowsDir(std::string_view exePath, SystemFolderTest isInSystemFolder = &inSystemFolder);
// Reads the system process list anew; an unreadable list prints its line and counts
// every name as listed. Where image names ignore letter case (Windows), so does the
// search in the list.
bool IsNotImportantName(const Platform& platform, std::string_view name, NameCase nameCase = imageNameCase());

// The four tests in order, each only when the earlier ones passed.
bool isCandidate(const Platform& platform, const ProcessInfo& process, NameCase nameCase = imageNameCase());

}  // namespace quorvane
