#pragma once
// Building a Windows command line that CommandLineToArgvW (and the C runtime's
// argument parser) splits back into exactly the given words. Pure text work, UTF-8.
#include <string>
#include <vector>

namespace quorvane::windows {

// One argument, quoted only when it has to be: blanks, tabs, quotes or nothing at all.
std::string quoteArgument(const std::string& argument);

// The program in quotes (its word is read without escapes), then every argument.
std::string buildCommandLine(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace quorvane::windows
