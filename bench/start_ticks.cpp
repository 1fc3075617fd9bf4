// The title animation's ticks over the game's first seconds, started as the game starts: the audio
// module loads once the window is first painted (or half a second in), and the song begins at the
// tick after it is there. A tick is taken when its handler is done, since the frame it set is
// painted only then. Prints the longest gap between ticks and the longest handler, and the tick
// where the module was first there.
//
//   build/bench/start_ticks [seconds]      (default 5)
//
// The exit status is 1 when a tick came more than 150 ms after the one before. The audio runs on
// SDL's dummy driver, which mixes in real time, unless SDL_AUDIODRIVER says otherwise.

#include "application.h"
#include "audio_device.h"
#include "before_tick.h"
#include "real_window.h"

#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace morvik;
using morvik::test::RealWindow;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double MostGapMs = 150;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("MORVIK_AUDIO_MODULE", MORVIK_AUDIO_MODULE, 0);
    if (chdir(MORVIK_SOUND_DIR) != 0) {
        std::perror(MORVIK_SOUND_DIR);
        return 2;
    }
    const Clock::time_point start = Clock::now();
    Application app(argc, argv);
    // As the game does: the audio device opens once the window is painted.
    auto audio = std::make_shared<AudioDevice>(std::chrono::milliseconds(500));
    auto window = std::make_unique<RealWindow>(ClockRandom::Clock{}, audio);
    GameWindow &gameWindow = window->gameWindow;

    struct Tick {
        double began, ended;
        bool module;
    };
    std::vector<Tick> ticks;
    double began = 0;
    BeforeTick beforeTick([&] { began = msSince(start); });
    gameWindow.animationTimer.installEventFilter(&beforeTick);
    // Connected after the window's own handler, so it runs once that is done.
    QObject::connect(&gameWindow.animationTimer, &QTimer::timeout, [&] {
        ticks.push_back({began, msSince(start), audio->module() != nullptr});
        if (msSince(start) > seconds * 1000.0)
            QCoreApplication::exit(0);
    });
    gameWindow.backdrop->onFirstPaint = [&audio] { audio->start(); };
    gameWindow.show();
    app.exec();

    double longestGap = 0, longestGapAt = 0, longestTick = 0, longestTickAt = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (i > 0 && ticks[i].ended - ticks[i - 1].ended > longestGap) {
            longestGap = ticks[i].ended - ticks[i - 1].ended;
            longestGapAt = ticks[i].ended;
        }
        if (ticks[i].ended - ticks[i].began > longestTick) {
            longestTick = ticks[i].ended - ticks[i].began;
            longestTickAt = ticks[i].began;
        }
    }
    const auto withModule = std::ranges::find_if(ticks, &Tick::module);
    std::printf("%zu ticks in %d s; the module there from the tick at %.0f ms\n", ticks.size(), seconds,
                withModule != ticks.end() ? withModule->began : -1.0);
    std::printf("longest gap between ticks %.1f ms (ending at %.0f ms); longest tick %.1f ms (at %.0f ms)\n",
                longestGap, longestGapAt, longestTick, longestTickAt);
    const bool ok = longestGap <= MostGapMs;
    std::printf("%s\n", ok ? "ok" : "FAIL");
    window.reset();
    return ok ? 0 : 1;
}
