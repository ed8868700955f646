#pragma once
// A fake /sys/class/power_supply in a temp folder: one folder per supply, one file per
// attribute holding its value and a line feed, as the kernel shows them. `supply` writes
// just the files asked for (a test that wants a `uevent` of its own lists it);
// `kernelSupply` also writes the `uevent` the kernel would: the supply's name and every
// attribute again.
#include <cctype>
#include <map>
#include <string>

#include "support/TempFolder.hpp"

namespace quorvane::testing {

using SupplyAttributes = std::map<std::string, std::string>;

class FakeSysfs {
public:
    FakeSysfs() = default;
    // The tree under `base`, such as /dev/shm, which lives in memory as sysfs does.
    explicit FakeSysfs(const std::filesystem::path& base) : folder_(base) {}

    void supply(const std::string& name, const SupplyAttributes& attributes) const {
        std::filesystem::create_directories(folder_.path() / name);
        for (const auto& [attribute, value] : attributes) folder_.write(name + "/" + attribute, value + "\n");
    }
    void kernelSupply(const std::string& name, const SupplyAttributes& attributes) const {
        std::string uevent = "POWER_SUPPLY_NAME=" + name + "\n";
        for (const auto& [attribute, value] : attributes)
            uevent += "POWER_SUPPLY_" + upper(attribute) + "=" + value + "\n";
        supply(name, attributes);
        folder_.write(name + "/uevent", uevent);
    }
    std::string root() const { return folder_.path().string(); }

private:
    static std::string upper(std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    TempFolder folder_;
};

}  // namespace quorvane::testing
