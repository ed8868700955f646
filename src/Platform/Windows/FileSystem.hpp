#pragma once
#include "Platform/FileSystem.hpp"

namespace quorvane {

class WindowsFileSystem final : public FileSystem {
public:
    Result<std::string> readWhole(const std::string& path) const override;
    Error replaceWhole(const std::string& path, const std::string& content) override;
    // Windows keeps no permission bits: a new file takes its folder's access rules, so
    // every writable path answers 0644.
    Result<unsigned> writtenFileMode(const std::string& path) override;
    // Not checked on Windows: a file's owner and access list are not read, so every
    // path that names an existing file passes.
    Error changedOnlyByTrusted(const std::string& path) const override;
    Result<FileStatus> status(const std::string& path) const override;
    // Windows has no permission bits; a mode without any write bit makes the file read-only.
    Error createEmpty(const std::string& path, unsigned permissions) override;
    Error rename(const std::string& from, const std::string& to) override;
    Error createFolders(const std::string& path) override;
    Error appendTo(const std::string& path, const std::string& bytes) override;
    Result<std::vector<std::string>> listFolder(const std::string& path) const override;
    Error removeLeftoverTempFiles(const std::string& folder) override;
};

}  // namespace quorvane
