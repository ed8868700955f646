#pragma once
// A fake /sys/class/power_supply in a temp folder: one folder per supply, one file per
// attribute holding its value and a line feed, as the kernel shows them. A test that
// wants the supply's `uevent` lists it among the attributes.
#include <map>
#include <string>

#include "support/TempFolder.hpp"

namespace quorvane::testing {

using SupplyAttributes = std::map<std::string, std::string>;

class FakeSysfs {
public:
    void supply(const std::string& name, const SupplyAttributes& attributes) const {
        std::filesystem::create_directories(folder_.path() / name);
        for (const auto& [attribute, value] : attributes) folder_.write(name + "/" + attribute, value + "\n");
    }
    std::string root() const { return folder_.path().string(); }

private:
    TempFolder folder_;
};

}  // namespace quorvane::testing
