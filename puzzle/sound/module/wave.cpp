/*
 * Turns a wave file's bytes into the device's frames through SDL, and keeps the waves of the files
 * loaded last. load returns a kept wave while its file's stamp is unchanged. Otherwise it reads
 * the file with readFile, decodes it with decodeWave and puts the result first.
 */
#include "wave.h"

#include "synth.h"

#include <SDL.h>

#include <algorithm>

namespace morvik::audio {

namespace {

// A cue is a few seconds; converted to the device's frames a minute is already 10 MiB.
constexpr int MaxWaveSeconds = 60;

}  // namespace

// The reason, where SDL refuses the file, is SDL's own.
std::shared_ptr<const Samples> decodeWave(const std::vector<char> &bytes, std::string &error)
{
    SDL_AudioSpec spec{};
    Uint8 *buffer = nullptr;
    Uint32 length = 0;
    // With freesrc set to 1, SDL closes the memory stream itself. The buffer it allocates is freed
    // with SDL_FreeWAV on every path below.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &buffer, &length)) {
        error = SDL_GetError();
        return {};
    }
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    // Whole seconds by integer division, so exactly 60 seconds is refused and 59.9 passes. For
    // example, 10,584,000 bytes of 16-bit stereo at 44100 Hz is 4 bytes a frame, which gives 60
    // seconds.
    if (frameBytes == 0 || spec.freq <= 0 || length / frameBytes / static_cast<Uint32>(spec.freq) >= MaxWaveSeconds) {
        error = "longer than a minute";
        SDL_FreeWAV(buffer);
        return {};
    }
    SDL_AudioCVT convert{};
    const int needed = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, DeviceRate);
    if (needed < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return {};
    }
    // The conversion runs in place and may grow the data len_mult times, so the buffer is made
    // that large, and never smaller than the input.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * std::max(convert.len_mult, 1));
    std::copy_n(buffer, length, work.data());
    SDL_FreeWAV(buffer);
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    // A zero from SDL_BuildAudioCVT means the format already matches, so the bytes are kept as
    // read.
    if (needed && SDL_ConvertAudio(&convert) != 0) {
        error = SDL_GetError();
        return {};
    }
    const std::size_t converted = needed ? static_cast<std::size_t>(convert.len_cvt) : length;
    // Whole 4-byte frames, 2 samples each. For example, 10 bytes give 2 frames and 4 samples, and
    // the partial frame is dropped.
    auto samples = std::make_shared<Samples>(converted / 4 * 2);
    std::copy_n(work.data(), samples->size() * sizeof(std::int16_t), reinterpret_cast<Uint8 *>(samples->data()));
    return samples;
}

std::shared_ptr<const Samples> WaveFiles::load(const std::string &path, std::size_t maxSize, std::string &error)
{
    // A path that no longer exists has no stamp, so it never matches. Its entry is dropped and the
    // read below reports why.
    if (const auto known = std::ranges::find(waves_, path, &Wave::path); known != waves_.end()) {
        if (stampOf(path) == known->stamp) {
            // Moves the wave found to the front, keeping the most recently used first.
            std::rotate(waves_.begin(), known, known + 1);
            return waves_.front().samples;
        }
        waves_.erase(known);
    }
    FileData file = readFile(path, maxSize);
    if (!file.error.empty()) {
        error = file.error;
        return {};
    }
    auto samples = decodeWave(file.bytes, error);
    if (!samples) {
        error = "not a playable wave file (" + error + ")";
        return {};
    }
    // When the cache is full, the least recently used wave, the last one, makes room.
    if (waves_.size() == Kept)
        waves_.pop_back();
    waves_.insert(waves_.begin(), {path, file.stamp, samples});
    return samples;
}

}  // namespace morvik::audio
