#include "keeper.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>

namespace morvik::audio {

namespace {

using namespace std::chrono_literals;

// How often the keeper looks at an open device: whether it has been lost, whether it is still
// needed. A lost device is noticed within this time.
constexpr auto Poll = 100ms;
// Between attempts to open the device while there is none, growing to the last: a server or an
// ALSA device that comes back is heard again well within two seconds.
constexpr auto FirstRetry = 100ms;
constexpr auto LastRetry = 500ms;

// Each of the song and the cues sounds while the renderer has not played all of the start asked.
bool songSounds(const Request::Song &asked, const Progress::Song &played)
{
    return asked.prepared && asked.playing && !(played.start == asked.start && played.ended);
}

bool cueSounds(const Request::Cue &asked, const Progress::Cue &played)
{
    return asked.wave && !asked.paused && !(played.start == asked.start && played.frames >= asked.frames);
}

// Whether SDL 2's interface is served by SDL 3 (sdl2-compat), which it has loaded by now.
bool sdl3Behind()
{
    void *sdl3 = ::dlopen("libSDL3.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl3)
        ::dlclose(sdl3);
    return sdl3 != nullptr;
}

// alsa-lib writes lines of its own on standard error at every device that fails to open, eight at
// each attempt on a machine without a card. The keeper says once what SDL makes of it instead.
void unsaid(const char *, int, const char *, int, const char *, ...) {}

}  // namespace

Keeper::Keeper(Exchange &exchange, SongRenderer &song, CueMixer &cues, const Lines &lines)
    : exchange_(exchange),
      lines_(lines),
      songDevice_{.song = &song, .cues = nullptr, .frames = SongFrames},
      cueDevice_{.song = nullptr, .cues = &cues, .frames = CueFrames},
      sharedDevice_{.song = &song, .cues = &cues, .frames = SharedFrames},
      retry_(FirstRetry),
      thread_([this] { keep(); })
{
}

Keeper::~Keeper()
{
    thread_.join();
}

void Keeper::keep()
{
    snd_lib_error_set_handler(unsaid);
    std::unique_lock lock(exchange_.mutex);
    while (!exchange_.closing) {
        const Request request = exchange_.request;
        const Progress progress = exchange_.progress;
        lock.unlock();
        const auto now = Clock::now();
        const Wanted wants = wanted(request, progress, now);
        if (anyLost())
            lose(now);
        if (wants.any() && now >= retryAt_)
            openWanted(wants, now);
        closeUnwanted(wants);
        const bool open = anyOpen();
        lock.lock();
        const auto awake = [this] { return exchange_.woken || exchange_.closing; };
        if (open)
            exchange_.wake.wait_for(lock, Poll, awake);
        else if (wants.any())
            exchange_.wake.wait_until(lock, retryAt_, awake);
        else
            exchange_.wake.wait(lock, awake);
        exchange_.woken = false;
    }
    lock.unlock();
    stopAudio();
    // SDL's error text for this thread goes with it.
    SDL_TLSCleanup();
}

// Each of the song and the cues is wanted while it sounds, and while a deck of its own asked to
// play and its last sound is recent.
Keeper::Wanted Keeper::wanted(const Request &request, const Progress &progress, Clock::time_point now)
{
    const bool song = songSounds(request.song, progress.song);
    bool cues = false;
    bool cuesAsked = false;
    for (std::size_t k = 0; k < request.cues.size(); ++k) {
        cues = cues || cueSounds(request.cues[k], progress.cues[k]);
        cuesAsked = cuesAsked || request.cues[k].wanted;
    }
    if (song)
        lastSong_ = now;
    if (cues)
        lastCue_ = now;
    return {.song = song || (request.song.playing && now - lastSong_ < Linger), .cues = cues || (cuesAsked && now - lastCue_ < CueLinger)};
}

// One line on standard error when the sound goes, and one when it is back.
void Keeper::openWanted(const Wanted &wants, Clock::time_point now)
{
    std::string error;
    bool opened = startAudio(error);
    if (opened)
        for (Output *output : outputs())
            if (!output->id && wants.of(*output))
                opened = openDevice(*output, error) && opened;
    if (opened) {
        if (silent_)
            say(lines_.deviceBack, SDL_GetCurrentAudioDriver());
        silent_ = false;
        retry_ = FirstRetry;
        return;
    }
    stopAudio();
    if (!silent_)
        say(lines_.noDevice, error);
    silent_ = true;
    retryAt_ = now + retry_;
    retry_ = std::min<Clock::duration>(retry_ * 2, LastRetry);
}

// SDL stops calling back when the server of an open device goes away, or the device itself, and
// does not reconnect: the devices are closed and opened again, with SDL's audio started afresh so
// that it finds a server that has come back, or one that has appeared since the start.
void Keeper::lose(Clock::time_point now)
{
    stopAudio();
    say(lines_.deviceGone);
    silent_ = true;
    retryAt_ = now;
    retry_ = FirstRetry;
}

void Keeper::closeUnwanted(const Wanted &wants)
{
    for (Output *output : outputs())
        if (output->id && !wants.of(*output))
            closeDevice(*output);
}

// SDL's audio, started if it is not, with the driver SDL chooses (SDL_AUDIODRIVER, when set,
// still decides), and whether that driver is a sound server's that gets each device as a stream of
// its own: SDL 3 mixes every device of the process into one stream of the default's, at the period
// of the first opened, so the game opens one device there, as on ALSA.
bool Keeper::startAudio(std::string &error)
{
    if (SDL_WasInit(SDL_INIT_AUDIO))
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    const std::string driver = SDL_GetCurrentAudioDriver();
    serverMixes_ = (driver == "pulseaudio" || driver == "pipewire") && !sdl3Behind();
    return true;
}

void Keeper::stopAudio()
{
    for (Output *output : allOutputs_)
        closeDevice(*output);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The devices of SDL's driver: the song's and the cues' where a server mixes them, else the one.
std::span<Keeper::Output *const> Keeper::outputs() const
{
    return serverMixes_ ? std::span(allOutputs_).first(2) : std::span(allOutputs_).last(1);
}

bool Keeper::anyOpen() const
{
    return std::any_of(allOutputs_.begin(), allOutputs_.end(), [](const Output *output) { return output->id != 0; });
}

// SDL 2 stops a device that it has lost. SDL 3 (behind SDL 2's interface from Debian 14 on) keeps
// calling back a default device that it has lost, in real time, to move it to the next default
// once there is one; ALSA's default stays the same device, and a sound server that has gone away
// names no other, so the game would play on into nothing. It tells of the loss only by an event
// for a device the game did not open (0), sent when SDL's events are pumped: the keeper pumps them
// here, on its own thread, as no other part of the game uses SDL's events, and takes that event
// for the loss of the default device.
bool Keeper::anyLost()
{
    bool removed = false;
    if (anyOpen()) {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_AUDIODEVICEREMOVED, SDL_AUDIODEVICEREMOVED) > 0) {
            const SDL_AudioDeviceID which = event.adevice.which;
            removed = removed || (!event.adevice.iscapture && (which == 0 || isOpen(which)));
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    return removed || std::any_of(allOutputs_.begin(), allOutputs_.end(), [](const Output *output) {
        return output->id && SDL_GetAudioDeviceStatus(output->id) == SDL_AUDIO_STOPPED;
    });
}

bool Keeper::isOpen(SDL_AudioDeviceID id) const
{
    return id && std::any_of(allOutputs_.begin(), allOutputs_.end(), [id](const Output *output) { return output->id == id; });
}

// Exactly 44.1 kHz stereo 16-bit, as the cues and the synth are: SDL converts if the server
// differs, and each cue is converted once, when it is loaded.
bool Keeper::openDevice(Output &output, std::string &error)
{
    SDL_AudioSpec wanted{};
    wanted.freq = DeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(output.frames);
    wanted.callback = callback;
    wanted.userdata = &output;
    output.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (output.id == 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(output.id, 0);
    return true;
}

void SDLCALL Keeper::callback(void *output, Uint8 *stream, int length)
{
    const Output &plays = *static_cast<const Output *>(output);
    auto *out = reinterpret_cast<std::int16_t *>(stream);
    const int frames = length / 4;
    std::fill_n(out, frames * 2, std::int16_t{0});
    if (plays.song)
        plays.song->render(out, frames);
    if (plays.cues)
        plays.cues->mix(out, frames);
}

// Only closing lets go of the server's stream: a paused device still writes silence to it.
void Keeper::closeDevice(Output &output)
{
    if (output.id)
        SDL_CloseAudioDevice(output.id);
    output.id = 0;
}

}  // namespace morvik::audio
