#pragma once

#include "exchange.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace morvik::audio {

// The song, rendered by its synth in the audio callback of the device that plays it, and touched
// by no other thread. What it is to play it copies from the request at the start of each callback,
// and what it has played it writes into the progress, both under the exchange's lock, never while
// the synth renders.
class SongRenderer {
public:
    explicit SongRenderer(Exchange &exchange);
    SongRenderer(const SongRenderer &) = delete;
    SongRenderer &operator=(const SongRenderer &) = delete;

    // The song's next frames, written into out, which comes silent.
    void render(std::int16_t *out, int frames);

private:
    void takeUp(const Request::Song &asked);
    std::span<const std::int16_t> goingOn();
    void play(std::int16_t *out, int frames);
    void renderAhead(int frames);

    Exchange &exchange_;
    const PreparedSong *song_ = nullptr;
    unsigned start_ = 0;
    // The song's synth, which rendered the last frames.
    Synth *heard_ = nullptr;
    float gain_ = -1.0f;
    // Of the song, handed to the device.
    std::uint64_t frames_ = 0;
    bool ended_ = false;
    // The synth renders the song a few of the device's buffers ahead, each as it would have been
    // rendered in a callback of its own, and they are handed out one a callback: the synth costs
    // a good deal for each wake-up, and little for each frame. The buffers are as long as the
    // device's that plays the song.
    struct Piece {
        bool sounds = false;  // rendered; else silence, with nothing to report
        bool ofSong = false;  // its frames count as the song's
        bool endedAfter = false;
    };
    std::vector<std::int16_t> ahead_;
    std::vector<Piece> pieces_;
    std::size_t nextPiece_ = 0;
    int pieceFrames_ = 0;
    // At a start, what would have followed the last frame heard.
    std::array<std::int16_t, 2 * FadeFrames> goingOn_{};
};

}  // namespace morvik::audio
