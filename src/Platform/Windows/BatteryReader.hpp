#pragma once
#include "Platform/BatteryReader.hpp"
#include "Platform/Windows/BatteryDevicePaths.hpp"

namespace quorvane {

// Reads every battery device through SetupAPI and the battery class IOCTLs. The device
// interface paths are kept between reads (BatteryDevicePaths) and enumerated again on a
// device change notification of the battery class.
class WindowsBatteryReader final : public BatteryReader {
public:
    WindowsBatteryReader();
    ~WindowsBatteryReader() override;
    WindowsBatteryReader(const WindowsBatteryReader&) = delete;
    WindowsBatteryReader& operator=(const WindowsBatteryReader&) = delete;

    BatteryList ListBatteries() const override;
    BatteryList ListBatteriesWithDetail() const override;

private:
    class SetupApiDevices final : public windows::BatteryDevices {
    public:
        Result<std::vector<windows::BatteryInterface>> enumerate() const override;
        windows::BatteryQueries query(const std::wstring& path, bool withDetail) const override;
    };

    BatteryList read(bool withDetail) const;

    SetupApiDevices devices_;
    windows::BatteryDevicePaths paths_{devices_};
    void* notification_ = nullptr;  // HCMNOTIFICATION
};

}  // namespace quorvane
