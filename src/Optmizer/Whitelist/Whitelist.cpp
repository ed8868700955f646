#include "Optmizer/Whitelist/Whitelist.hpp"

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"

namespace quorvane {

Result<std::vector<std::string>> Whitelist_function(const Platform& platform) {
    auto survey = ProcessVerifier_function(platform);
    if (!survey.ok()) return Result<std::vector<std::string>>::failure(*survey.error);
    std::vector<std::string> process_name_avaible;
    for (const auto& process : survey.value)
        if (isCandidate(platform, process)) process_name_avaible.push_back(process.Name);
    return Result<std::vector<std::string>>::success(std::move(process_name_avaible));
}

}  // namespace quorvane
