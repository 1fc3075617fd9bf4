// The game's own song through its loop point, as a player hears it: the game's players and loop
// watch in real time, recorded from SDL's disk driver, or from the monitor of a private PulseAudio
// or PipeWire server. The song starts over at the device's next buffer after the loop watch rewinds
// it, and there the music goes on from the last sample heard, the notes still sounding fading out
// instead of being cut, which would click.
//
// The song holds no silence between its first note and its last: SDL's disk driver, which writes
// whatever is rendered, never shows a millisecond of it. A sound server plays silence when a stream
// runs dry, and one does on a machine that stops running its programs for tens of milliseconds (a
// virtual machine whose host pauses it, every second or so on some). Each such gap moves the
// restart in the recording by up to its length: PulseAudio plays the stream later by it, PipeWire
// partly drops what was due. So the restart is looked for that much further either way, where it
// is heard whole. When the song's opening or its restart is not heard whole and the machine paused
// more than once, the loop is recorded again (three takes); a single gap there is the game's.
//
// The song comes back to its opening just before its end, 130 ms before the restart when the song
// is rewound at the loop point: the restart is the last place where the opening comes again.
#include "fixtures.h"
#include "media_player.h"
#include "sound.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Rate = 44100;
// Where the game's loop watch rewinds the song.
constexpr int LoopPointMs = 86800;

// The largest step from one sample to the next in [from, to), over both channels.
int largestStep(const std::vector<std::int16_t> &samples, std::int64_t from, std::int64_t to)
{
    int largest = 0;
    for (std::int64_t frame = std::max<std::int64_t>(from, 1); frame < to; ++frame)
        for (int c = 0; c < 2; ++c)
            largest = std::max(largest, std::abs(samples[std::size_t(2 * frame + c)] - samples[std::size_t(2 * (frame - 1) + c)]));
    return largest;
}

// The largest step within a millisecond of a frame, against the largest within 20 ms around that.
double stepAgainstSurroundings(const std::vector<std::int16_t> &samples, std::int64_t frame)
{
    const std::int64_t near = Rate / 1000, window = Rate / 50;
    const int around = std::max(largestStep(samples, frame - window, frame - near), largestStep(samples, frame + near, frame + window));
    return double(largestStep(samples, frame - near, frame + near)) / std::max(around, 1);
}

// The stretches of a millisecond or more of silence after the frame from.
std::vector<fixtures::Run> gaps(const std::vector<std::int16_t> &samples, std::int64_t from)
{
    std::vector<fixtures::Run> found;
    const std::int64_t frames = std::int64_t(samples.size() / 2);
    std::int64_t quietFrom = -1;
    for (std::int64_t frame = from; frame <= frames; ++frame) {
        const bool quiet = frame < frames && std::abs(samples[std::size_t(2 * frame)]) <= 2 && std::abs(samples[std::size_t(2 * frame + 1)]) <= 2;
        if (quiet && quietFrom < 0)
            quietFrom = frame;
        if (!quiet && quietFrom >= 0) {
            if (frame < frames && frame - quietFrom >= Rate / 1000)
                found.push_back({quietFrom, frame});
            quietFrom = -1;
        }
    }
    return found;
}

}  // namespace

class TestLoopSeam : public QObject {
    Q_OBJECT

private slots:
    void songLoopsWithoutAClick_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("periodFrames");
        // The loop watch runs on the game's timer, every 100 ms or a little later: it rewinds at
        // any time up to 200 ms past the loop point.
        // SDL's disk driver at the loop point, where the song's last notes still sound loudest at
        // the restart; PulseAudio, 100 ms past; PipeWire, 200 ms past. The song's device calls
        // back for 512 frames at a time on the disk driver, for 4096 through a sound server.
        QTest::newRow("disk") << "disk" << 0 << 512;
        QTest::newRow("pulse") << "pulse" << 100 << 4096;
        QTest::newRow("pipewire") << "pipewire" << 200 << 4096;
    }

    void songLoopsWithoutAClick()
    {
        QFETCH(QString, path);
        QFETCH(int, lateMs);
        QFETCH(int, periodFrames);
        if (path != "disk")
            if (const QString missing = fixtures::missingServerProgram(); !missing.isEmpty())
                QSKIP(qPrintable(missing + " is not installed (scripts/deps.sh)"));
        constexpr int Takes = 3;
        for (int take = 1;; ++take) {
            std::vector<std::int16_t> samples;
            std::int32_t rewoundAt = 0;
            record(path, lateMs, samples, rewoundAt);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(rewoundAt > LoopPointMs + lateMs);

            const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 2; });
            QVERIFY(first != samples.end());
            const std::int64_t start = (first - samples.begin()) / 2, opening = Rate / 50, length = Rate / 20;
            const auto silences = gaps(samples, start);
            const std::int64_t frames = std::int64_t(samples.size() / 2);
            // How many frames of silence come before each frame, and whether [from, to) holds any.
            std::vector<std::int64_t> silentBefore(std::size_t(frames) + 1, 0);
            for (const auto &gap : silences)
                for (std::int64_t frame = gap.startFrame; frame < gap.endFrame; ++frame)
                    silentBefore[std::size_t(frame) + 1] = 1;
            for (std::size_t frame = 1; frame < silentBefore.size(); ++frame)
                silentBefore[frame] += silentBefore[frame - 1];
            const std::int64_t silent = silentBefore.back();
            const auto before = [&](std::int64_t frame) { return silentBefore[std::size_t(std::clamp<std::int64_t>(frame, 0, frames))]; };
            const auto gapIn = [&](std::int64_t from, std::int64_t to) { return before(to) > before(from); };
            // More than one gap: the machine paused while the song played.
            const bool machinePaused = silences.size() > 1;

            // The restart is where the song starts over: where 50 ms of its opening, from 20 ms
            // after its first sound, come again, near the loop point, heard whole from 20 ms
            // before it. PipeWire resamples to its own rate and back, so the second pass is near,
            // not equal. Of the stretches of frames where the opening comes again, the last; in
            // it, the frame where the opening comes most nearly.
            double energy = 0;
            for (std::int64_t i = 0; i < 2 * length; ++i)
                energy += double(samples[std::size_t(2 * (start + opening) + i)]) * samples[std::size_t(2 * (start + opening) + i)];
            const double near = 0.05 * energy;
            const std::int64_t nominal = start + std::int64_t(rewoundAt - 600) * Rate / 1000;
            const std::int64_t from = std::max(start, nominal - silent), to = std::min(nominal + Rate + silent, frames - Rate - Rate / 50);
            QVERIFY(to > from);
            std::int64_t restart = -1;
            double nearest = 0;
            bool inStretch = false;
            const bool openingWhole = !gapIn(start, start + opening + length);
            for (std::int64_t frame = from; frame < to && openingWhole; ++frame) {
                double difference = 0;
                for (std::int64_t i = 0; i < 2 * length && difference < near; ++i) {
                    const double d = samples[std::size_t(2 * (frame + opening) + i)] - samples[std::size_t(2 * (start + opening) + i)];
                    difference += d * d;
                }
                const bool comesAgain = difference < near && !gapIn(frame - Rate / 50, frame + opening + length);
                if (comesAgain && (!inStretch || difference < nearest)) {
                    restart = frame;
                    nearest = difference;
                }
                inStretch = comesAgain;
            }
            const bool heardAgain = restart >= 0;
            if (!heardAgain && machinePaused) {
                // The machine paused in the song's opening or at the restart: this take cannot tell.
                if (take == Takes)
                    QSKIP(qPrintable(QString("in each of %1 recordings the machine paused at the song's opening or its restart").arg(Takes)));
                qInfo("take %d: the machine paused at the song's opening or its restart (%zu gaps of silence, %lld ms): recorded again",
                      take, silences.size(), static_cast<long long>(silent * 1000 / Rate));
                continue;
            }
            QVERIFY2(heardAgain, qPrintable(QString("the song's opening is not heard again, to within 5% of its energy (%1 gaps of silence)")
                                                .arg(silences.size())));
            const double seam = stepAgainstSurroundings(samples, restart);
            // The same measure a second into the song, and at the same place in its second pass.
            const double elsewhere = stepAgainstSurroundings(samples, restart + Rate);
            // The song's frames heard before the restart: the gaps of silence are not the song's.
            const double heardMs = double(restart - start - (before(restart) - before(start))) * 1000 / Rate;
            qInfo("restart %.1f ms of the song after its start, %.1f ms after the loop point (rewound at %d ms): the step there "
                  "%.2f times the largest within 20 ms; %.2f a second later; %zu gaps of silence (%lld ms), take %d", heardMs,
                  heardMs - LoopPointMs, rewoundAt, seam, elsewhere, silences.size(), static_cast<long long>(silent * 1000 / Rate), take);
            QVERIFY2(seam <= 1.5, qPrintable(QString::number(seam)));
            // The device's next buffer after the rewind starts the song again; a few milliseconds
            // are allowed for the gaps, which hold a little of the song's quietest frames too.
            const double latestMs = rewoundAt + periodFrames * 1000.0 / Rate + 3;
            QVERIFY2(heardMs <= latestMs, qPrintable(QString("the song started again %1 ms after the loop point, %2 ms after the rewind; "
                                                             "at most one device buffer, %3 ms, is allowed")
                                                         .arg(heardMs - LoopPointMs).arg(heardMs - rewoundAt).arg(periodFrames * 1000.0 / Rate)));
            return;
        }
    }

private:
    // The song through its loop point and two seconds past the restart, as the game plays it and
    // the path records it; and the position from which it was rewound.
    void record(const QString &path, int lateMs, std::vector<std::int16_t> &recorded, std::int32_t &rewoundAt)
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(MORVIK_SOUND_DIR "/ST.Mid", dir.filePath("ST.Mid")));
        std::unique_ptr<fixtures::Server> server;
        QString output = dir.filePath("rendered.raw");
        if (path == "disk") {
            qputenv("SDL_AUDIODRIVER", "disk");
            qputenv("SDL_DISKAUDIOFILE", output.toLocal8Bit());
            // SDL's own pacing: the device waits for each buffer's time, as a player's would.
            qunsetenv("SDL_DISKAUDIODELAY");
            qunsetenv("SDL_AUDIO_DISK_TIMESCALE");  // the same for SDL 3, under sdl2-compat
        } else {
            server = std::make_unique<fixtures::Server>(path, MORVIK_SOUND_SERVER);
            QVERIFY(server->start());
            qputenv("SDL_AUDIODRIVER", "pulseaudio");
            qputenv("PULSE_SERVER", server->address().toLocal8Bit());
            server->record();
            output = server->recorded();
        }

        {
            auto device = std::make_shared<morvik::AudioDevice>();
            morvik::MediaPlayer effectsPlayer(device), musicPlayer(device);
            morvik::Sound sound(effectsPlayer, musicPlayer);
            sound.startFolder = dir.path().toStdString();
            sound.setUpMusic();
            QElapsedTimer clock;
            clock.start();
            // The watch as the game's timer runs it, but at the given time past the loop point;
            // until the song has started again and played two seconds.
            std::int32_t last = 0;
            for (;;) {
                QVERIFY(clock.elapsed() < 150000);
                const std::int32_t position = musicPlayer.position();
                if (rewoundAt == 0 && position < last)
                    rewoundAt = last;
                if (rewoundAt > 0 && position > 2000)
                    break;
                last = position;
                if (position > LoopPointMs + lateMs || rewoundAt > 0)
                    sound.loopWatch();
                QThread::msleep(1);
            }
            musicPlayer.setCommand("stop");
        }
        if (server)
            server->stopRecording();
        recorded = fixtures::samples(output);
    }
};

QTEST_GUILESS_MAIN(TestLoopSeam)
#include "tst_loop_seam.moc"
