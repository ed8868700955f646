#pragma once
#include <string_view>

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Platform/ImageNameCase.hpp"

namespace quorvane {

// Names never to be closed; any text of the file counts as listed.
inline constexpr const char* kSystemProcessListPath = "src/Optmizer/SystemProcessList.txt";

bool HasPath(std::string_view exePath);
bool HasUser(std::string_view user);
// False for a path holding "Windows", "windows" or "system32" (exact case), or starting
// in one of this platform's system folders (on Windows the Windows folder, any case).
bool PathNotFromWindowsDir(std::string_view exePath);
// Reads the system process list anew; an unreadable list prints its line and counts
// every name as listed. Where image names ignore letter case (Windows), so does the
// search in the list.
bool IsNotImportantName(const Platform& platform, std::string_view name, NameCase nameCase = imageNameCase());

// The four tests in order, each only when the earlier ones passed.
bool isCandidate(const Platform& platform, const ProcessInfo& process, NameCase nameCase = imageNameCase());

}  // namespace quorvane
