#pragma once
// The Toolhelp snapshot of the process table and the account a process runs as.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Result.hpp"
#include "Platform/Windows/ProcessNameCache.hpp"

namespace quorvane::windows {

// Every process id and image name at this moment, in the snapshot's order.
Result<std::vector<ProcessEntry>> takeProcessSnapshot();

// The TOKEN_USER record of the process's token; its User.Sid points into the buffer.
Result<std::vector<unsigned char>> tokenUser(HANDLE process);

// The process's creation time as GetProcessTimes gives it (100 ns ticks since 1601):
// with its id, what tells it from a later process given the same id.
Result<std::uint64_t> creationTime(HANDLE process);

// The string form of the user security id of the process's token ("S-1-5-21-...").
Result<std::string> ownerSid(HANDLE process);

inline PSID userSid(const std::vector<unsigned char>& tokenUserRecord) {
    return reinterpret_cast<const TOKEN_USER*>(tokenUserRecord.data())->User.Sid;
}

}  // namespace quorvane::windows
