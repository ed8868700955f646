#include "Platform/Windows/AccountName.hpp"

#include <algorithm>

#include "Platform/Windows/WideText.hpp"

namespace quorvane::windows {

Result<std::string> accountName(PSID sid) {
    DWORD nameLength = 0;
    DWORD domainLength = 0;
    SID_NAME_USE use{};
    LookupAccountSidW(nullptr, sid, nullptr, &nameLength, nullptr, &domainLength, &use);
    std::wstring name(std::max<DWORD>(nameLength, 1), L'\0');
    std::wstring domain(std::max<DWORD>(domainLength, 1), L'\0');
    nameLength = static_cast<DWORD>(name.size());
    domainLength = static_cast<DWORD>(domain.size());
    if (!LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength, &use))
        return Result<std::string>::failure(lastErrorText("LookupAccountSid"), "\\");
    name.resize(nameLength);
    domain.resize(domainLength);
    return Result<std::string>::success(windows::toUtf8(domain) + "\\" + windows::toUtf8(name));
}

}  // namespace quorvane::windows
