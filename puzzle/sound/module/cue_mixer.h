#pragma once

#include "exchange.h"

#include <array>
#include <cstdint>

namespace morvik::audio {

// The cues: each deck's wave mixed on its own channel, in the audio callback of the device that
// plays the cues, and touched by no other thread. What it is to play it copies from the request at
// the start of each callback, and what it has played it writes into the progress, both under the
// exchange's lock.
class CueMixer {
public:
    explicit CueMixer(Exchange &exchange);
    CueMixer(const CueMixer &) = delete;
    CueMixer &operator=(const CueMixer &) = delete;

    // The cues' next frames, mixed into out.
    void mix(std::int16_t *out, int frames);

private:
    Exchange &exchange_;
    struct Channel {
        const Samples *wave = nullptr;
        unsigned start = 0;
        std::size_t at = 0;  // frames mixed
    };
    std::array<Channel, MaxDecks> channels_{};
};

}  // namespace morvik::audio
