#pragma once

#include "midi_file.h"

#include <cstdint>
#include <memory>
#include <span>

// The MIDI synth with its soundfont, played by the audio module's song renderer.
namespace morvik::audio {

// The device's frames: 16-bit stereo at this rate, interleaved.
inline constexpr int DeviceRate = 44100;
// The song renderer renders this many frames ahead at a time; the synth writes that many at once
// without making room first.
inline constexpr int AheadFrames = 8192;
// The notes cut by a start fade out over this many of the device's frames (5 ms).
inline constexpr int FadeFrames = DeviceRate / 200;

// Made on the thread that loads the songs and handed to the song renderer ready; from then on every
// call comes from the audio callback, which it never makes wait: it reads no file and allocates
// nothing.
class Synth {
public:
    virtual ~Synth() = default;
    // The song from its start, or none (silence), with every note sounding cut; the song stays the
    // caller's and lives on until another is started. goingOn is what would have followed the
    // last frame heard (up to FadeFrames of them): it fades out over 5 ms under the song's first
    // frames, so that the notes cut do not stop at once, which clicks.
    virtual void start(const Song *song, std::span<const std::int16_t> goingOn) = 0;
    // Started and not yet at its end. The notes may sound on for a little after that.
    virtual bool songRunning() const = 0;
    virtual bool sounding() const = 0;
    virtual void setGain(float gain) = 0;
    // The next frames, at the device's rate, with the song's events played on the way.
    virtual void write(std::int16_t *out, int frames) = 0;
};

// A song's synth, made on the thread that loads the song: its instruments loaded and held, and
// voices for the most notes the song sounds at once, so that no note is lost to a voice taken for
// another. Null when its soundfont cannot be loaded.
std::unique_ptr<Synth> synthFor(const Song &song);

}  // namespace morvik::audio
