#pragma once
// A fresh folder of the test's own under the system's temp folder (or under `base`),
// open to this user only, removed with everything in it at the end of the test.
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace quorvane::testing {

class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto candidate = base / ("quorvane-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace);
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no fresh temp folder under " + base.string());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A path inside, as the UTF-8 text the ports take.
    std::string file(const std::string& name) const {
        const std::u8string text = (path_ / std::filesystem::path(std::u8string(name.begin(), name.end()))).u8string();
        return std::string(text.begin(), text.end());
    }

    // Writes `content` to the file at `relative`, making the folders on the way.
    void write(const std::filesystem::path& relative, const std::string& content) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative, std::ios::binary) << content;
    }

private:
    std::filesystem::path path_;
};

}  // namespace quorvane::testing
