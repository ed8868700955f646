#pragma once
// The low-battery alert list as the settings page shows and takes it: "20, 10, 5".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// Whole numbers separated by commas or blanks, each from 1 to 100; nothing at all is the
// empty list. Comes highest first without repeats, as the settings file keeps it; nullopt
// for anything else.
std::optional<std::vector<int>> parseAlertList(std::string_view text);
std::string formatAlertList(const std::vector<int>& percents);

}  // namespace quorvane
