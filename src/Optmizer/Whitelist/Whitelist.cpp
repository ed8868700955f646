#include "Optmizer/Whitelist/Whitelist.hpp"

#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"
#include "Optmizer/Whitelist/CandidateRule.hpp"

namespace quorvane {

std::vector<std::string> Whitelist_function(const Platform& platform) {
    std::vector<std::string> process_name_avaible;
    for (const auto& process : ProcessVerifier_function(platform))
        if (isCandidate(platform, process)) process_name_avaible.push_back(process.Name);
    return process_name_avaible;
}

}  // namespace quorvane
