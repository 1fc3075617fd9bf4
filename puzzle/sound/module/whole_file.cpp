/*
 * Reads the whole of a regular file through POSIX calls, refusing files above a maximum size. It
 * also takes the stamp that tells one version of a file from another. readFile opens and checks
 * the file through openRegular, then reads exactly the size fstat gave. stampOf looks at the path
 * without opening it.
 */
#include "whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace morvik::audio {

namespace {

std::string errorText(int error)
{
    return std::generic_category().message(error);
}

FileStamp stampFrom(const struct stat &status)
{
    // Whole nanoseconds. For example, 2 s and 5 ns give 2,000,000,005.
    const auto ns = [](const timespec &time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; };
    return {status.st_dev, status.st_ino, status.st_size, ns(status.st_mtim), ns(status.st_ctim)};
}

// Opened without blocking, so that a named pipe cannot hold the caller, and checked through the
// open descriptor, so that what is checked is what is read. Returns -1 with the reason in error.
int openRegular(const std::string &path, std::size_t maxSize, FileStamp &stamp, std::string &error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errorText(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        error = errorText(errno);
    else if (!S_ISREG(status.st_mode))
        error = "not a regular file";
    else if (status.st_size == 0)
        error = "empty file";
    else if (static_cast<std::uint64_t>(status.st_size) > maxSize)
        error = "larger than " + std::to_string(maxSize >> 20) + " MiB";
    // This relies on error coming in empty, as readFile's fresh FileData gives it.
    if (!error.empty()) {
        ::close(fd);
        return -1;
    }
    stamp = stampFrom(status);
    return fd;
}

}  // namespace

FileData readFile(const std::string &path, std::size_t maxSize)
{
    FileData file;
    const int fd = openRegular(path, maxSize, file.stamp, file.error);
    if (fd < 0)
        return file;
    const auto size = static_cast<std::size_t>(file.stamp.size);
    file.bytes.resize(size);
    std::size_t done = 0;
    // read may return fewer bytes than asked, so the loop goes on until the size fstat gave is
    // filled. A zero before that means the file has shrunk since it was checked.
    while (done < size) {
        const ssize_t count = ::read(fd, file.bytes.data() + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            file.error = count < 0 ? errorText(errno) : "shorter than its size";
            // On failure only the reason is left, so the caller never gets part of a file.
            file.bytes.clear();
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    ::close(fd);
    return file;
}

std::optional<FileStamp> stampOf(const std::string &path)
{
    struct stat status {};
    // stat follows links and checks no file type, unlike openRegular.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return stampFrom(status);
}

}  // namespace morvik::audio
