// The UI thread's time for each cue: the cue sequence (stop, the cue's file, play) on the effect
// player, as each move in sliding mode plays it, a move every 20 ms while the song plays. The first
// cue, which also makes the player's deck, is given apart.
//
//   build/bench/cue_time [cues]      (default 500)
//
// The audio runs on SDL's dummy driver, which mixes in real time, unless SDL_AUDIODRIVER says
// otherwise.

#include "media_player.h"
#include "sound.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double usSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv)
{
    const int cues = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("MORVIK_AUDIO_MODULE", MORVIK_AUDIO_MODULE, 0);
    auto device = std::make_shared<morvik::AudioDevice>();
    morvik::MediaPlayer effectsPlayer(device), musicPlayer(device);
    morvik::Sound sound(effectsPlayer, musicPlayer);
    sound.startFolder = MORVIK_SOUND_DIR;
    sound.effectCommand = "play";
    sound.setUpMusic();
    while (musicPlayer.position() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::vector<double> times;
    for (int i = 0; i <= cues; ++i) {
        const auto start = Clock::now();
        sound.play(morvik::Cue::Move);
        times.push_back(usSince(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double first = times.front();
    std::vector<double> sorted(times.begin() + 1, times.end());
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, std::size_t(q * double(sorted.size())))]; };
    std::printf("first cue %.0f us; the %d after it: median %.0f us, 99th percentile %.0f us, worst %.0f us\n", first,
                cues, at(0.5), at(0.99), sorted.back());
    return 0;
}
