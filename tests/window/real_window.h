#pragma once

#include "audio_device.h"
#include "clock_random.h"
#include "game_window.h"
#include "media_player.h"

namespace morvik::test {

// The window with the game's own media players: the one place where tests and benchmarks make them.
struct RealWindow {
    explicit RealWindow(ClockRandom::Clock clock = {},
                        const std::shared_ptr<AudioDevice> &audio = AudioDevice::shared())
        : effectsPlayer(audio), musicPlayer(audio), random(std::move(clock))
    {
    }

    MediaPlayer effectsPlayer;
    MediaPlayer musicPlayer;
    ClockRandom random;
    GameWindow gameWindow{effectsPlayer, musicPlayer, random};
};

}  // namespace morvik::test
