/*
 * Lets a test play the battery hardware: it plugs and unplugs paths, and enumerate and query
 * answer from that same map. One mutex guards the map and the enumeration failure, so a test may
 * change them while another thread asks. A failed enumeration does not affect query, which looks
 * only at the map.
 */
#pragma once
// A battery device layer in memory: interfaces by path, each with its recorded IOCTL
// answers or a refused open, and counts of the enumerations and queries made.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Windows/BatteryDevicePaths.hpp"

namespace quorvane::testing {

class FakeBatteryDevices final : public windows::BatteryDevices {
public:
    // A driver's figures: `percent` of 50 Wh, 11.4 V, 12 W out.
    static windows::BatteryQueries battery(std::uint32_t milliwattHours) {
        windows::BatteryQueries queries;
        queries.information = Result<windows::BatteryInformationRecord>::success(
            {50000, 57000, windows::BatteryInformationRecord::kSystemBattery, 321, {'L', 'I', 'O', 'N'}});
        // The charge is passed in milliwatt-hours, not as a percentage: 25000 is half of the 50000
        // above. The negative rate goes with the discharging flag.
        queries.status = Result<windows::BatteryStatusRecord>::success(
            {windows::kDischarging, milliwattHours, 11400, -12000});
        return queries;
    }

    void plug(const std::wstring& path, std::uint32_t milliwattHours) {
        std::lock_guard lock(mutex_);
        // Plugging a path again overwrites its charge, so a level can change without an unplug.
        present_[path] = milliwattHours;
    }
    void unplug(const std::wstring& path) {
        std::lock_guard lock(mutex_);
        present_.erase(path);
    }
    void failEnumeration(Error failure) {
        std::lock_guard lock(mutex_);
        // Stays in force for every later enumeration until another call replaces it; an empty
        // Error ends it.
        enumerationFailure_ = std::move(failure);
    }

    int enumerations() const { return enumerations_; }
    int queries() const { return queries_; }

    Result<std::vector<windows::BatteryInterface>> enumerate() const override {
        // Counted before the failure check, so a refused enumeration counts too.
        ++enumerations_;
        std::lock_guard lock(mutex_);
        if (enumerationFailure_) return Result<std::vector<windows::BatteryInterface>>::failure(*enumerationFailure_);
        std::vector<windows::BatteryInterface> interfaces;
        for (const auto& [path, energy] : present_) interfaces.push_back({path, std::nullopt});
        return Result<std::vector<windows::BatteryInterface>>::success(std::move(interfaces));
    }

    windows::BatteryQueries query(const std::wstring& path, bool) const override {
        ++queries_;
        std::lock_guard lock(mutex_);
        auto found = present_.find(path);
        // A path unplugged after it was enumerated ends up here and is answered as a device that
        // could not be opened.
        if (found == present_.end()) {
            windows::BatteryQueries gone;
            gone.openFailure = "The system cannot find the file specified.";
            gone.openFailed = true;
            return gone;
        }
        return battery(found->second);
    }

private:
    mutable std::mutex mutex_;
    std::map<std::wstring, std::uint32_t> present_;
    Error enumerationFailure_;
    // Mutable because the counting methods are const, atomic because the getters read without the
    // mutex.
    mutable std::atomic<int> enumerations_{0};
    mutable std::atomic<int> queries_{0};
};

}  // namespace quorvane::testing
