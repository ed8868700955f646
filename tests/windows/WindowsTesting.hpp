#pragma once
// Helpers of the Win32 port tests: the child helper program and bounded waits.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/TempFolder.hpp"

namespace quorvane::windows::testing {

using quorvane::testing::TempFolder;

// The child helper program built beside the test executable.
std::filesystem::path childHelper();

// A copy of the child helper under a name no other test uses, so that finding or
// killing by image name can only meet the processes this test started.
std::filesystem::path privateChildCopy(const TempFolder& folder, const std::string& tag);

// Polls `done` every 50 ms until it holds or `limit` has passed.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

struct ChildRun {
    DWORD status = 0;
    std::string output;  // what it wrote on its standard output
};

// Runs the command line as given and waits (bounded) for its exit status.
ChildRun runAndWait(const std::wstring& commandLine, DWORD limitMs = 30000);

// True when the Win32 layer is Wine's.
bool underWine();

}  // namespace quorvane::windows::testing
