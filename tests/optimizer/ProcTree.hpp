#pragma once
// The files of a fake /proc tree (written into a TempFolder), and children of the
// test's own for the real one.
#include <string>

#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"

namespace quorvane::testing {

// The 20 fields after the command of a stat line, with the CPU and start ticks given.
inline std::string statLine(int pid, const std::string& command, long utime, long stime, long starttime,
                            unsigned long flags = 4194304) {
    return std::to_string(pid) + " (" + command + ") S 1 1 1 0 -1 " + std::to_string(flags) + " 0 0 0 0 " +
           std::to_string(utime) + " " + std::to_string(stime) + " 0 0 20 0 1 0 " + std::to_string(starttime) +
           " 1000 100\n";
}

inline std::string statusText(const std::string& name, unsigned uid, int parent = 0) {
    return "Name:\t" + name + "\nUmask:\t0022\nState:\tS (sleeping)\nPid:\t1\nPPid:\t" + std::to_string(parent) +
           "\nUid:\t" + std::to_string(uid) + "\t" + std::to_string(uid) + "\t" + std::to_string(uid) + "\t" +
           std::to_string(uid) + "\nGid:\t0\t0\t0\t0\n";
}

}  // namespace quorvane::testing
