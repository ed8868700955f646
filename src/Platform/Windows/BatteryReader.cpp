#include "Platform/Windows/BatteryReader.hpp"

// clang-format off
#include <windows.h>
#include <winioctl.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>
#include <batclass.h>
#include <cfgmgr32.h>
// clang-format on

#include <array>
#include <cstring>
#include <vector>

#include "Platform/RawBatteryList.hpp"
#include "Platform/Windows/BatteryConversion.hpp"
#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

using windows::BatteryInformationRecord;
using windows::BatteryQueries;
using windows::BatteryStatusRecord;
using windows::Handle;

// The device list of SetupAPI, destroyed on every path out.
class DeviceList {
public:
    DeviceList()
        : info_(SetupDiGetClassDevsW(&GUID_DEVCLASS_BATTERY, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) {
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
    ~DeviceList() {
        if (ok()) SetupDiDestroyDeviceInfoList(info_);
    }
    bool ok() const { return info_ != INVALID_HANDLE_VALUE; }
    HDEVINFO get() const { return info_; }

private:
    HDEVINFO info_;
};

// The path CreateFileW opens for one interface of the list.
Result<std::wstring> interfacePath(HDEVINFO devices, SP_DEVICE_INTERFACE_DATA& interfaceData) {
    DWORD needed = 0;
    SetupDiGetDeviceInterfaceDetailW(devices, &interfaceData, nullptr, 0, &needed, nullptr);
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return Result<std::wstring>::failure(windows::lastErrorText("SetupDiGetDeviceInterfaceDetail"));
    std::vector<unsigned char> buffer(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(devices, &interfaceData, detail, needed, nullptr, nullptr))
        return Result<std::wstring>::failure(windows::lastErrorText("SetupDiGetDeviceInterfaceDetail"));
    return Result<std::wstring>::success(detail->DevicePath);
}

template <class Out, class In>
Error deviceQuery(HANDLE device, DWORD code, const In& in, Out& out, DWORD* returned = nullptr) {
    DWORD ignored = 0;
    if (!DeviceIoControl(device, code, const_cast<In*>(&in), sizeof in, &out, sizeof out,
                         returned != nullptr ? returned : &ignored, nullptr))
        return windows::systemMessage(GetLastError());
    return std::nullopt;
}

BATTERY_QUERY_INFORMATION informationQuery(ULONG tag, BATTERY_QUERY_INFORMATION_LEVEL level) {
    BATTERY_QUERY_INFORMATION query{};
    query.BatteryTag = tag;
    query.InformationLevel = level;
    return query;
}

Result<BatteryInformationRecord> queryInformation(HANDLE device, ULONG tag) {
    BATTERY_INFORMATION information{};
    if (Error failure = deviceQuery(device, IOCTL_BATTERY_QUERY_INFORMATION, informationQuery(tag, BatteryInformation),
                                    information))
        return Result<BatteryInformationRecord>::failure(*failure);
    BatteryInformationRecord record{information.FullChargedCapacity,
                                    information.DesignedCapacity,
                                    information.Capabilities,
                                    information.CycleCount,
                                    {}};
    std::memcpy(record.Chemistry.data(), information.Chemistry, record.Chemistry.size());
    return Result<BatteryInformationRecord>::success(record);
}

// A name the driver may give; empty when it gives none.
std::string queryText(HANDLE device, ULONG tag, BATTERY_QUERY_INFORMATION_LEVEL level) {
    std::array<char16_t, 256> text{};
    DWORD returned = 0;
    if (deviceQuery(device, IOCTL_BATTERY_QUERY_INFORMATION, informationQuery(tag, level), text, &returned)) return {};
    const std::u16string_view answer = windows::driverText(text.data(), returned);
    return windows::toUtf8(std::wstring_view(reinterpret_cast<const wchar_t*>(answer.data()), answer.size()));
}

Result<BatteryStatusRecord> queryStatus(HANDLE device, ULONG tag) {
    BATTERY_WAIT_STATUS wait{};
    wait.BatteryTag = tag;
    BATTERY_STATUS status{};
    if (Error failure = deviceQuery(device, IOCTL_BATTERY_QUERY_STATUS, wait, status))
        return Result<BatteryStatusRecord>::failure(*failure);
    return Result<BatteryStatusRecord>::success(
        {status.PowerState, status.Capacity, status.Voltage, static_cast<std::int32_t>(status.Rate)});
}

windows::TagReply queryTag(HANDLE device) {
    ULONG wait = 0;
    ULONG tag = 0;
    DWORD returned = 0;
    const bool succeeded = DeviceIoControl(device, IOCTL_BATTERY_QUERY_TAG, &wait, sizeof wait, &tag, sizeof tag,
                                           &returned, nullptr);
    return {succeeded, tag, succeeded ? 0u : static_cast<std::uint32_t>(GetLastError())};
}

// The make and model are two more device queries: only when the detail is asked for.
BatteryQueries queryBattery(const std::wstring& path, bool withDetail) {
    BatteryQueries queries;
    // Every query reads; none needs write access, which a locked-down device may refuse.
    Handle device(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device) {
        queries.openFailure = windows::systemMessage(GetLastError());
        queries.openFailed = true;
        return queries;
    }
    const windows::TagReply tag = queryTag(device.get());
    switch (windows::tagOutcome(tag)) {
        case windows::TagOutcome::NoBattery: queries.openFailure = windows::kNoBatteryTagText; return queries;
        case windows::TagOutcome::Failed: queries.openFailure = windows::systemMessage(tag.errorCode); return queries;
        case windows::TagOutcome::Tagged: break;
    }
    queries.information = queryInformation(device.get(), tag.tag);
    queries.status = queryStatus(device.get(), tag.tag);
    if (withDetail) {
        queries.manufacturer = queryText(device.get(), tag.tag, BatteryManufactureName);
        queries.deviceName = queryText(device.get(), tag.tag, BatteryDeviceName);
    }
    return queries;
}

// One enumeration of the battery class's present interfaces.
Result<std::vector<windows::BatteryInterface>> enumerateInterfaces() {
    using Interfaces = Result<std::vector<windows::BatteryInterface>>;
    DeviceList devices;
    if (!devices.ok()) return Interfaces::failure(windows::lastErrorText("SetupDiGetClassDevs"));
    std::vector<windows::BatteryInterface> interfaces;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = sizeof interfaceData;
        if (!SetupDiEnumDeviceInterfaces(devices.get(), nullptr, &GUID_DEVCLASS_BATTERY, index, &interfaceData)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
            return Interfaces::failure(windows::lastErrorText("SetupDiEnumDeviceInterfaces"));
        }
        Result<std::wstring> path = interfacePath(devices.get(), interfaceData);
        interfaces.push_back(path.ok() ? windows::BatteryInterface{path.value, std::nullopt}
                                       : windows::BatteryInterface{{}, path.error});
    }
    return Interfaces::success(std::move(interfaces));
}

// cfgmgr32's device notifications, looked up at run time: a system without them (or
// Wine without them) still reads, enumerating every period.
using RegisterNotification = CONFIGRET(WINAPI*)(PCM_NOTIFY_FILTER, PVOID, PCM_NOTIFY_CALLBACK, PHCMNOTIFICATION);
using UnregisterNotification = CONFIGRET(WINAPI*)(HCMNOTIFICATION);

template <class Function>
Function configManagerFunction(const char* name) {
    HMODULE module = GetModuleHandleW(L"cfgmgr32.dll");
    if (module == nullptr) module = LoadLibraryW(L"cfgmgr32.dll");
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

DWORD CALLBACK interfaceChanged(HCMNOTIFICATION, PVOID context, CM_NOTIFY_ACTION, PCM_NOTIFY_EVENT_DATA, DWORD) {
    static_cast<windows::BatteryDevicePaths*>(context)->deviceChanged();
    return ERROR_SUCCESS;
}

}  // namespace

Result<std::vector<windows::BatteryInterface>> WindowsBatteryReader::SetupApiDevices::enumerate() const {
    return enumerateInterfaces();
}

windows::BatteryQueries WindowsBatteryReader::SetupApiDevices::query(const std::wstring& path, bool withDetail) const {
    return queryBattery(path, withDetail);
}

WindowsBatteryReader::WindowsBatteryReader() {
    auto registerNotification = configManagerFunction<RegisterNotification>("CM_Register_Notification");
    if (registerNotification == nullptr) return;
    CM_NOTIFY_FILTER filter{};
    filter.cbSize = sizeof filter;
    filter.FilterType = CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE;
    filter.u.DeviceInterface.ClassGuid = GUID_DEVCLASS_BATTERY;
    HCMNOTIFICATION handle = nullptr;
    if (registerNotification(&filter, &paths_, interfaceChanged, &handle) == CR_SUCCESS) notification_ = handle;
}

WindowsBatteryReader::~WindowsBatteryReader() {
    if (notification_ == nullptr) return;
    if (auto unregister = configManagerFunction<UnregisterNotification>("CM_Unregister_Notification"))
        unregister(static_cast<HCMNOTIFICATION>(notification_));
}

BatteryList WindowsBatteryReader::ListBatteries() const { return read(false); }

BatteryList WindowsBatteryReader::ListBatteriesWithDetail() const { return read(true); }

BatteryList WindowsBatteryReader::read(bool withDetail) const {
    return paths_.read(withDetail, windows::BatteryDevicePaths::Clock::now());
}

}  // namespace quorvane
