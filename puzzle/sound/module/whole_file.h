#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvik::audio {

// What tells one version of a file from another: a file replaced, or written again, differs in one
// of these at least.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

struct FileData {
    std::vector<char> bytes;
    std::string error;
    // Of the file as it was read.
    FileStamp stamp;
};

// The whole of a regular file of at most maxSize bytes, or why not.
FileData readFile(const std::string &path, std::size_t maxSize);

// The stamp of what the path names now, or none if it names nothing that can be looked at.
std::optional<FileStamp> stampOf(const std::string &path);

}  // namespace morvik::audio
