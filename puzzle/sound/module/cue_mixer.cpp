/*
 * Each callback takes the request's cues under the lock, resets any channel whose start count has
 * changed and posts the channels' positions. It then mixes outside the lock and posts the new
 * positions under it again.
 */
#include "cue_mixer.h"

#include <algorithm>
#include <climits>

namespace morvik::audio {

CueMixer::CueMixer(Exchange &exchange) : exchange_(exchange) {}

void CueMixer::mix(std::int16_t *out, int frames)
{
    std::array<Request::Cue, MaxDecks> asked;
    {
        std::lock_guard lock(exchange_.mutex);
        asked = exchange_.request.cues;
        for (std::size_t k = 0; k < channels_.size(); ++k) {
            Channel &channel = channels_[k];
            // A new start count, from a start or a halt, gives the channel the new wave, or none,
            // from frame 0.
            if (asked[k].start != channel.start)
                channel = {.wave = asked[k].wave, .start = asked[k].start};
            exchange_.progress.cues[k] = {.wave = channel.wave, .start = channel.start, .frames = channel.at};
        }
    }
    for (std::size_t k = 0; k < channels_.size(); ++k) {
        Channel &channel = channels_[k];
        if (!channel.wave || asked[k].paused)
            continue;
        // Samples come in pairs, so size()/2 is the frame count; a wave mixed to its end adds
        // nothing.
        const std::size_t count = std::min<std::size_t>(frames, channel.wave->size() / 2 - channel.at);
        const std::int16_t *in = channel.wave->data() + channel.at * 2;
        const int level = asked[k].level;
        for (std::size_t i = 0; i < count * 2; ++i) {
            // At level 500 a sample of 20000 adds 10000; sums past the 16-bit range are clamped.
            const int sample = out[i] + in[i] * level / 1000;
            out[i] = static_cast<std::int16_t>(std::clamp(sample, INT16_MIN, INT16_MAX));
        }
        channel.at += count;
    }
    std::lock_guard lock(exchange_.mutex);
    for (std::size_t k = 0; k < channels_.size(); ++k)
        exchange_.progress.cues[k].frames = channels_[k].at;
}

}  // namespace morvik::audio
