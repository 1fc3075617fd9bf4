/*
 * Builds the sound inputs the tests feed the players: stereo 16-bit WAV files at 44.1 kHz and
 * single-track MIDI songs. It also reads raw recordings back as interleaved samples and finds the
 * stretches that hold sound. The rest is harness: standard error redirected into a temporary file,
 * polling with the event loop running, a sound server driven through a script with a parec
 * recorder on its sink monitor, and a FIFO that is emptied continuously. Server::start must
 * succeed before record, because the SINK name the recorder uses comes from the script's output
 * there.
 */
#include "fixtures.h"

#include <QFile>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fixtures {

namespace {

void put32(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void putBig32(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// A MIDI variable-length quantity.
void putDelta(QByteArray &out, std::uint32_t value)
{
    // Seven bits per byte, most significant group first, with the high bit set on every byte but
    // the last. For example, 200 gives 0x48, then 200>>7 = 1 gives 0x81, and the reversed result
    // is 0x81 0x48. A value of 0 gives the single byte 0x00.
    QByteArray reversed;
    reversed.append(char(value & 0x7f));
    while (value >>= 7)
        reversed.append(char(0x80 | (value & 0x7f)));
    std::reverse(reversed.begin(), reversed.end());
    out.append(reversed);
}

}  // namespace

QByteArray wave(int frames, std::int16_t level)
{
    // Each frame is 2 channels of 2 bytes. The RIFF size counts everything after its own 8 bytes,
    // which is the 36 header bytes plus the data: 100 frames give 400 data bytes and a RIFF size
    // of 436.
    const std::uint32_t dataBytes = std::uint32_t(frames) * 4;
    QByteArray out("RIFF");
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);          // PCM
    put16(out, 2);          // stereo
    put32(out, 44100);
    put32(out, 44100 * 4);  // bytes per second
    put16(out, 4);          // bytes per frame
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    for (int i = 0; i < frames; ++i) {
        // Even frames carry +level and odd frames -level, the same value in both channels.
        const std::int16_t sample = i % 2 ? -level : level;
        put16(out, std::uint16_t(sample));
        put16(out, std::uint16_t(sample));
    }
    return out;
}

QByteArray tone(int frames, int hz, std::int16_t level)
{
    // Reuses wave's 44-byte header and silent body, then overwrites each frame in place: the left
    // sample at 44+4i, the right at 46+4i.
    QByteArray out = wave(frames, 0);
    for (int i = 0; i < frames; ++i) {
        // For hz 441 at i = 25 the angle is 2π·441·25/44100 = π/2, so the sample is the full
        // level.
        const auto sample = std::int16_t(std::lround(level * std::sin(2 * M_PI * hz * i / 44100.0)));
        qToLittleEndian(sample, out.data() + 44 + 4 * i);
        qToLittleEndian(sample, out.data() + 46 + 4 * i);
    }
    return out;
}

QByteArray song(const std::vector<Note> &notes, int endMs)
{
    struct Event {
        int ms;
        QByteArray bytes;
    };
    std::vector<Event> events;
    // With the 500 ticks a quarter set in the header, this tempo makes one tick one millisecond,
    // so event times in ms serve directly as tick deltas.
    events.push_back({0, QByteArray("\xc0\x10", 2)});                 // drawbar organ
    events.push_back({0, QByteArray("\xff\x51\x03\x07\xa1\x20", 6)});  // 500 000 us a quarter
    for (const Note &note : notes) {
        events.push_back({note.startMs, QByteArray("\x90\x3c\x64", 3)});
        events.push_back({note.endMs, QByteArray("\x80\x3c\x40", 3)});
    }
    // A stable sort keeps insertion order among equal times. The two setup events stay ahead of
    // any note at 0, and a note ending exactly where the next begins is switched off before the
    // next is switched on.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.ms < b.ms; });
    // Appended after sorting so it always comes last. endMs must be no earlier than the last note
    // event, because each delta is taken from the previous event's time.
    events.push_back({endMs, QByteArray("\xff\x2f\x00", 3)});

    QByteArray track;
    int at = 0;
    for (const Event &event : events) {
        putDelta(track, std::uint32_t(event.ms - at));
        track.append(event.bytes);
        at = event.ms;
    }
    QByteArray out("MThd");
    putBig32(out, 6);
    out.append(QByteArray("\x00\x00\x00\x01\x01\xf4", 6));  // format 0, one track, 500 ticks a quarter
    out.append("MTrk");
    // MIDI chunk lengths are big-endian, unlike the WAV fields above.
    putBig32(out, std::uint32_t(track.size()));
    out.append(track);
    return out;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

std::vector<std::int16_t> samples(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A missing file gives an empty vector, and a trailing odd byte is dropped by the division.
    std::vector<std::int16_t> out(std::size_t(bytes.size()) / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<std::int16_t>(bytes.constData() + 2 * i);
    return out;
}

std::vector<Run> soundRuns(const std::vector<std::int16_t> &samples)
{
    // 882 frames, which is 20 ms.
    constexpr std::int64_t JoinFrames = 44100 / 50;
    std::vector<Run> runs;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) <= 64)
            continue;
        // Samples are interleaved stereo, so sample i belongs to frame i/2. Loud frames at 0 and
        // 500 form one run {0, 501}; a loud frame at 2000 then starts a new run.
        const std::int64_t frame = std::int64_t(i / 2);
        if (!runs.empty() && frame - runs.back().endFrame <= JoinFrames)
            runs.back().endFrame = frame + 1;
        else
            runs.push_back({frame, frame + 1});
    }
    return runs;
}

StderrCapture::StderrCapture()
{
    if (!file_.open())
        qFatal("cannot make a file for stderr: %s", qPrintable(file_.errorString()));
    // Flushed first so output already buffered goes to the old target, not into the capture file.
    std::fflush(stderr);
    saved_ = ::dup(2);
    ::dup2(file_.handle(), 2);
}

StderrCapture::~StderrCapture()
{
    // Flushed so that anything still buffered lands in the file before fd 2 is restored.
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
}

QStringList StderrCapture::lines()
{
    return everyLine().filter(QRegularExpression("^morvik: "));
}

QStringList StderrCapture::everyLine()
{
    std::fflush(stderr);
    // A second handle opened by name reads from the start without moving file_'s own position.
    QFile file(file_.fileName());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read back stderr: %s", qPrintable(file.errorString()));
    return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Runs the event loop between checks, so queued signals and timers in the test keep
        // working.
        QTest::qWait(10);
    }
    return true;
}

QString missingServerProgram()
{
    for (const char *program : {"pulseaudio", "pipewire", "wireplumber", "pipewire-pulse", "parec", "pactl", "dbus-daemon"})
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program;
    return {};
}

bool sdl3Behind()
{
    // RTLD_NOLOAD only finds a library that is already loaded, so this is true only once something
    // has loaded SDL 3. The dlclose releases the extra reference taken here.
    void *sdl3 = ::dlopen("libSDL3.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl3)
        ::dlclose(sdl3);
    return sdl3 != nullptr;
}

Server::Server(QString kind, QString script) : kind_(std::move(kind)), script_(std::move(script)) {}

Server::~Server()
{
    // The recorder is stopped before the server quits under it.
    stopRecording();
    script({"quit", dir_.path()});
}

bool Server::start()
{
    if (!script({"start", kind_, dir_.path()}))
        return false;
    for (const QString &line : QString::fromLocal8Bit(output_).split('\n', Qt::SkipEmptyParts)) {
        // The script prints KEY=VALUE lines; a line with no '=' or with more than one, such as
        // "A=b=c", is skipped.
        const auto pair = line.split('=');
        if (pair.size() == 2)
            env_[pair[0]] = pair[1];
    }
    return true;
}

bool Server::stop()
{
    return script({"stop", dir_.path()});
}

QString Server::address() const
{
    // PulseAudio's socket sits directly under run, while other kinds put it under run/pulse.
    return "unix:" + dir_.path() + (kind_ == "pulse" ? "/run/native" : "/run/pulse/native");
}

void Server::record()
{
    stopRecording();
    // Each recording gets a new numbered file, heard-1.raw, heard-2.raw and so on, so earlier
    // takes are kept.
    recorded_ = dir_.filePath(QString("heard-%1.raw").arg(++recordings_));
    recorder_.setStandardOutputFile(recorded_);
    recorder_.setProcessEnvironment(environment());
    recorder_.start("parec", {"-d", env_["SINK"] + ".monitor", "--format=s16le", "--rate=44100", "--channels=2",
                              "--latency-msec=5", "--raw"});
    recorder_.waitForStarted();
}

void Server::stopRecording()
{
    if (recorder_.state() != QProcess::NotRunning) {
        recorder_.terminate();
        recorder_.waitForFinished();
    }
}

bool Server::heard(int level) const
{
    const auto heard = samples(recorded_);
    return std::any_of(heard.begin(), heard.end(), [&](std::int16_t s) { return std::abs(s) > level; });
}

QStringList Server::streams()
{
    QProcess pactl;
    pactl.setProcessEnvironment(environment());
    pactl.start("pactl", {"list", "short", "sink-inputs"});
    pactl.waitForFinished();
    return QString::fromLocal8Bit(pactl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QProcessEnvironment Server::environment() const
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", address());
    return env;
}

bool Server::script(const QStringList &args)
{
    QProcess process;
    process.start(script_, args);
    // The script gets up to two minutes. Its standard output is kept even on failure, and its
    // standard error is shown only on failure.
    const bool ok = process.waitForFinished(120000) && process.exitCode() == 0;
    output_ = process.readAllStandardOutput();
    if (!ok)
        qWarning("%s", process.readAllStandardError().constData());
    return ok;
}

Drain::Drain()
{
    // Open for reading and writing, the pipe never reads as ended: each device that the test opens
    // and closes on it is one more writer come and gone.
    if (!dir_.isValid() || ::mkfifo(path().toLocal8Bit().constData(), 0600) != 0
        || (fd_ = ::open(path().toLocal8Bit().constData(), O_RDWR | O_CLOEXEC)) < 0)
        qFatal("cannot make the pipe %s", qPrintable(path()));
    // The 50 ms poll timeout bounds how long the thread takes to notice done_. A read error ends
    // the thread early.
    reader_ = std::thread([this] {
        char buffer[65536];
        pollfd ready{fd_, POLLIN, 0};
        while (!done_) {
            if (::poll(&ready, 1, 50) > 0 && ::read(fd_, buffer, sizeof buffer) < 0)
                break;
        }
    });
}

Drain::~Drain()
{
    // done_ is set before the join, and the descriptor is closed only after it, so the thread
    // never reads a closed descriptor.
    done_ = true;
    reader_.join();
    ::close(fd_);
}

}  // namespace fixtures
