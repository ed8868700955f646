#pragma once
#include <mutex>
#include <set>
#include <string>

#include "Platform/Console.hpp"
#include "Platform/FileSystem.hpp"

namespace quorvane {

// Writes reach their file one folder at a time from a descriptor: a symbolic link is
// followed only where nobody but this user (or root) could have put it, so a write on a
// tree another user owns never lands where a link of theirs points. Reads follow links.
class LinuxFileSystem final : public FileSystem {
public:
    // `console`: where a write refused because of such a link is also said, once a path.
    explicit LinuxFileSystem(Console* console = nullptr) : console_(console) {}

    Result<std::string> readWhole(const std::string& path) const override;
    Error replaceWhole(const std::string& path, const std::string& content) override;
    Result<unsigned> writtenFileMode(const std::string& path) override;
    Error changedOnlyByTrusted(const std::string& path) const override;
    Result<FileStatus> status(const std::string& path) const override;
    Error createEmpty(const std::string& path, unsigned permissions) override;
    Error rename(const std::string& from, const std::string& to) override;
    Error createFolders(const std::string& path) override;
    Error appendTo(const std::string& path, const std::string& bytes) override;
    Result<std::vector<std::string>> listFolder(const std::string& path) const override;
    Error removeLeftoverTempFiles(const std::string& folder) override;

private:
    Error reported(const Error& failure);

    Console* console_;
    std::mutex refusedMutex_;
    std::set<std::string> refused_;
};

}  // namespace quorvane
