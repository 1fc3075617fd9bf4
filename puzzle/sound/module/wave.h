#pragma once

#include "whole_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morvik::audio {

// 16-bit stereo frames at the device's rate, interleaved.
using Samples = std::vector<std::int16_t>;

// The bytes of a wave file as the device's frames, or null with why not in error.
std::shared_ptr<const Samples> decodeWave(const std::vector<char> &bytes, std::string &error);

// The waves of the files loaded last, each read and decoded once: a cue played again and again
// costs a look at its file's stamp, and a file that has changed since (replaced, or written again)
// is read anew.
class WaveFiles {
public:
    // The file's wave, or null with why not in error.
    std::shared_ptr<const Samples> load(const std::string &path, std::size_t maxSize, std::string &error);

private:
    // The game's four cues, with room to spare.
    static constexpr std::size_t Kept = 8;
    struct Wave {
        std::string path;
        FileStamp stamp;
        std::shared_ptr<const Samples> samples;
    };
    // The one loaded last first.
    std::vector<Wave> waves_;
};

}  // namespace morvik::audio
