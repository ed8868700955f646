#pragma once
#include <string_view>

namespace quorvane {

// Whether the program at `exePath` lies in a folder where this platform keeps its own
// programs; a program there is never closed. Linux: fixed folders, compared byte for
// byte; Windows: the Windows folder the system names, letter case ignored, whatever
// the folders under it (System32, SysWOW64, WinSxS, ...). One definition per OS.
bool inSystemFolder(std::string_view exePath);

}  // namespace quorvane
