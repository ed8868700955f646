// Linux: the XDG autostart desktop entry, $XDG_CONFIG_HOME/autostart (~/.config when the
// variable is unset or not an absolute path), written whole through a temporary file.
#include "Platform/SignInEntry.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "Platform/SignInEntryText.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Bounds what program() loads into memory when something else lies under the entry's name.
constexpr std::uintmax_t kLargestEntry = 64 * 1024;

fs::path configHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty value fails this test too, its first character being the NUL, and falls through to
    // HOME.
    if (config != nullptr && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "") / ".config";
}

// The path is settled at construction, so later changes to the environment do not move the entry
// between calls.
class AutostartEntry final : public SignInEntry {
public:
    AutostartEntry() : file_(configHome() / "autostart" / kAutostartFileName) {}

    std::string where() const override { return file_.string(); }

    // Success without a value means there is no entry; an entry that cannot be read, or names no
    // program, is a failure.
    Result<std::optional<std::string>> program() const override {
        std::error_code error;
        const auto status = fs::status(file_, error);
        // Tested before `error`, because a missing file may set that as well.
        if (status.type() == fs::file_type::not_found) return Result<std::optional<std::string>>::success(std::nullopt);
        if (error) return failure("stat " + file_.string() + ": " + error.message());
        // If the size cannot be read, file_size returns the largest possible number, which also
        // fails the limit.
        if (status.type() != fs::file_type::regular || fs::file_size(file_, error) > kLargestEntry || error)
            return failure(file_.string() + ": not a desktop entry");
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) return failure("read " + file_.string() + ": " + std::strerror(errno));
        auto started = autostartEntryProgram(text.str());
        if (!started) return failure(file_.string() + ": no program to start");
        return Result<std::optional<std::string>>::success(std::move(started));
    }

    Error write(const std::string& program) override {
        const auto text = autostartEntryText(program);
        if (!text) return "cannot name " + program + " in a desktop entry";
        std::error_code error;
        fs::create_directories(file_.parent_path(), error);
        if (error) return "create " + file_.parent_path().string() + ": " + error.message();
        // The temporary file lies beside the entry, so the rename stays within one file system and
        // replaces the old entry in one step. The process id keeps two running copies from writing
        // the same file.
        const fs::path temporary = file_.string() + ".tmp" + std::to_string(::getpid());
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << *text;
            // Pushes the text out now, so that a full disk shows in the check below; the
            // destructor would swallow the failure. The block closes the file before the rename.
            out.flush();
            if (!out) {
                fs::remove(temporary, error);
                return "write " + temporary.string() + ": failed";
            }
        }
        fs::rename(temporary, file_, error);
        if (error) {
            // Copied first, since the clean-up below overwrites `error`.
            const std::string why = error.message();
            fs::remove(temporary, error);
            return "rename " + temporary.string() + ": " + why;
        }
        return std::nullopt;
    }

    Error remove() override {
        std::error_code error;
        // Removing an entry that is not there sets no error, so calling this twice succeeds.
        fs::remove(file_, error);
        if (error) return "remove " + file_.string() + ": " + error.message();
        return std::nullopt;
    }

    bool sameProgram(const std::string& a, const std::string& b) const override {
        if (a == b) return true;
        std::error_code error;
        // Compares the files themselves, so a symbolic link matches its target. If either path
        // cannot be looked up the answer is false.
        return fs::equivalent(a, b, error) && !error;
    }

private:
    static Result<std::optional<std::string>> failure(std::string text) {
        return Result<std::optional<std::string>>::failure(std::move(text));
    }

    fs::path file_;
};

}  // namespace

std::unique_ptr<SignInEntry> makeSignInEntry() { return std::make_unique<AutostartEntry>(); }

}  // namespace quorvane
