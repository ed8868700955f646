#pragma once
// Names of parameterised test cases made from their labels.
#include <cctype>
#include <string>

namespace quorvane::testing {

// `label` with every character but letters and digits turned into '_', as GoogleTest
// wants a case's name.
inline std::string testNameOf(std::string label) {
    for (auto& c : label)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return label;
}

}  // namespace quorvane::testing
