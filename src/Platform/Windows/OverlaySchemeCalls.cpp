// powrprof.dll's overlay scheme functions, looked up at run time: they are exported by
// Windows 10 1709 and later, and by no header of the SDK.
#include <windows.h>

#include <cstring>

#include "Platform/Windows/OverlaySchemeHold.hpp"

namespace quorvane::windows {
namespace {

using GetEffectiveOverlayScheme = DWORD(WINAPI*)(GUID*);
using SetActiveOverlayScheme = DWORD(WINAPI*)(GUID);

GUID toGuid(const SchemeGuid& scheme) {
    GUID guid;
    guid.Data1 = scheme.data1;
    guid.Data2 = scheme.data2;
    guid.Data3 = scheme.data3;
    std::memcpy(guid.Data4, scheme.data4.data(), sizeof guid.Data4);
    return guid;
}

SchemeGuid fromGuid(const GUID& guid) {
    SchemeGuid scheme;
    scheme.data1 = guid.Data1;
    scheme.data2 = guid.Data2;
    scheme.data3 = guid.Data3;
    std::memcpy(scheme.data4.data(), guid.Data4, sizeof guid.Data4);
    return scheme;
}

template <class Function>
Function lookUp(HMODULE library, const char* name) {
    // The exported address is cast to the function type its name stands for.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

std::optional<OverlaySchemeCalls> lookUpOverlaySchemeCalls() {
    // Kept loaded for the process's life: the calls point into it.
    HMODULE library = LoadLibraryExW(L"powrprof.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return std::nullopt;
    const auto get = lookUp<GetEffectiveOverlayScheme>(library, "PowerGetEffectiveOverlayScheme");
    const auto set = lookUp<SetActiveOverlayScheme>(library, "PowerSetActiveOverlayScheme");
    if (get == nullptr || set == nullptr) return std::nullopt;
    OverlaySchemeCalls calls;
    calls.getEffective = [get](SchemeGuid& into) {
        GUID guid{};
        const DWORD status = get(&guid);
        if (status == ERROR_SUCCESS) into = fromGuid(guid);
        return static_cast<std::uint32_t>(status);
    };
    calls.setActive = [set](const SchemeGuid& scheme) { return static_cast<std::uint32_t>(set(toGuid(scheme))); };
    return calls;
}

}  // namespace quorvane::windows
