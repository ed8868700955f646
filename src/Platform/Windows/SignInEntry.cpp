// Windows: the value "Quorvane" of HKCU\Software\Microsoft\Windows\CurrentVersion\Run,
// the name the uninstaller removes.
#include "Platform/SignInEntry.hpp"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <system_error>

#include "Platform/SignInEntryText.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Quorvane";
// Bytes, terminator included: a command line is at most 32767 characters.
constexpr DWORD kLargestValue = 32768 * sizeof(wchar_t);

std::string failureText(const std::string& what, LSTATUS status) {
    return what + ": " + windows::systemMessage(static_cast<unsigned long>(status));
}

class RunValue final : public SignInEntry {
public:
    std::string where() const override { return "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Quorvane"; }

    Result<std::optional<std::string>> program() const override {
        using Found = Result<std::optional<std::string>>;
        DWORD type = 0;
        DWORD bytes = 0;
        LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName,
                                      RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, nullptr, &bytes);
        if (status == ERROR_FILE_NOT_FOUND) return Found::success(std::nullopt);
        if (status != ERROR_SUCCESS) return Found::failure(failureText("read " + where(), status));
        if (bytes > kLargestValue) return Found::failure(where() + ": longer than a command line");
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName,
                              RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, value.data(), &bytes);
        if (status != ERROR_SUCCESS) return Found::failure(failureText("read " + where(), status));
        value.resize(wcsnlen(value.c_str(), value.size()));
        const auto text = windows::utf8FromWide(value);
        if (!text.ok()) return Found::failure(where() + ": " + *text.error);
        auto started = runValueProgram(text.value);
        if (!started) return Found::failure(where() + ": no program to start");
        return Found::success(std::move(started));
    }

    Error write(const std::string& program) override {
        const auto text = runValueText(program);
        if (!text) return "cannot name " + program + " in a command line";
        const auto wide = windows::wideFromUtf8(*text);
        if (!wide.ok()) return program + ": " + *wide.error;
        const auto bytes = static_cast<DWORD>((wide.value.size() + 1) * sizeof(wchar_t));
        const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, wide.value.c_str(),
                                               bytes);
        if (status != ERROR_SUCCESS) return failureText("write " + where(), status);
        return std::nullopt;
    }

    Error remove() override {
        const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
        if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return std::nullopt;
        return failureText("remove " + where(), status);
    }

    bool sameProgram(const std::string& a, const std::string& b) const override {
        const auto wideA = windows::wideFromUtf8(a);
        const auto wideB = windows::wideFromUtf8(b);
        if (!wideA.ok() || !wideB.ok()) return false;
        std::error_code error;
        if (std::filesystem::equivalent(wideA.value, wideB.value, error) && !error) return true;
        return CompareStringOrdinal(wideA.value.c_str(), static_cast<int>(wideA.value.size()), wideB.value.c_str(),
                                    static_cast<int>(wideB.value.size()), TRUE) == CSTR_EQUAL;
    }
};

}  // namespace

std::unique_ptr<SignInEntry> makeSignInEntry() { return std::make_unique<RunValue>(); }

}  // namespace quorvane
