/*
 * Each deck call changes its deck and the request under the exchange's lock, and play wakes the
 * keeper. A start count in each cue and in the song marks a restart: the decks raise it, and until
 * the progress carries the same count it describes the run before, so position reads 0. Whatever
 * leaves a deck is retired, then freed by release or position once no progress names it. Only
 * decks below MaxDecks have a cue channel; a wave on a later deck stays silent.
 */
#include "engine.h"

#include "whole_file.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iterator>
#include <utility>

namespace morvik::audio {

namespace {

constexpr std::size_t MaxFileSize = std::size_t{64} << 20;

bool isSongName(const std::string &path)
{
    // Only the path's last four characters are lowered: "a.MID" is a song, and a path under four
    // characters never is.
    return path.size() >= 4 && std::equal(path.end() - 4, path.end(), ".mid", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

Engine::Engine(const Lines &lines) : lines_(lines)
{
    // The program keeps its own SIGINT and SIGTERM behaviour: ending at once.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A wave file cut short is refused, not played up to the cut.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    // The name the desktop's mixer shows for the stream.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Morvik");
    keeper_ = std::make_unique<Keeper>(exchange_, songRenderer_, cueMixer_, lines_);
}

Engine::~Engine()
{
    {
        std::lock_guard lock(exchange_.mutex);
        // Set under the lock, so the keeper's wait cannot miss it; the keeper then goes before
        // SDL_Quit, so no device call follows the quit.
        exchange_.closing = true;
    }
    exchange_.wake.notify_all();
    keeper_.reset();
    SDL_Quit();
}

// The decks, on the UI thread.

int Engine::newDeck()
{
    std::lock_guard lock(exchange_.mutex);
    // A dropped deck's number is reused: with decks 0 and 1 taken and 0 dropped, the next deck is
    // 0.
    const auto free = std::find_if(decks_.begin(), decks_.end(), [](const Deck &deck) { return !deck.inUse; });
    const auto deck = free != decks_.end() ? free : decks_.emplace(decks_.end());
    deck->inUse = true;
    return static_cast<int>(deck - decks_.begin());
}

void Engine::dropDeck(int deck)
{
    // release takes the lock itself, so it runs before this lock is taken.
    release(deck);
    std::lock_guard lock(exchange_.mutex);
    decks_[deck] = {};
    // The cue keeps its start count, so the next start on this slot still differs from what the
    // mixer holds; its level goes back to the fresh deck's 1000.
    if (Request::Cue *cue = cueOf(deck))
        cue->level = 1000;
}

std::string Engine::load(int deck, const std::string &path)
{
    release(deck);
    if (isSongName(path)) {
        // The song read ahead is taken out either way, and used only for the same path with an
        // unchanged stamp.
        SongFile file = std::exchange(readySong_, {});
        if (std::exchange(readyPath_, {}) != path || stampOf(path) != file.stamp)
            file = readSongFile(path);
        if (!file.error.empty())
            return file.error;
        if (!file.song->synth)
            say(lines_.noSoundFont);
        std::lock_guard lock(exchange_.mutex);
        decks_[deck].song = std::move(file.song);
        decks_[deck].kind = Kind::Song;
        return {};
    }
    std::string error;
    auto wave = waves_.load(path, MaxFileSize, error);
    if (!wave)
        return error;
    std::lock_guard lock(exchange_.mutex);
    decks_[deck].wave = std::move(wave);
    decks_[deck].kind = Kind::Wave;
    return {};
}

void Engine::prepare(const std::string &path)
{
    if (!isSongName(path)) {
        std::string error;
        waves_.load(path, MaxFileSize, error);
    } else if (SongFile file = readSongFile(path); file.song) {
        readyPath_ = path;
        readySong_ = std::move(file);
    }
}

Engine::SongFile Engine::readSongFile(const std::string &path)
{
    SongFile read;
    FileData file = readFile(path, MaxFileSize);
    if (!file.error.empty()) {
        read.error = file.error;
        return read;
    }
    auto prepared = std::make_shared<PreparedSong>();
    prepared->song = readSong(file.bytes);
    if (!prepared->song.error.empty()) {
        read.error = prepared->song.error;
        return read;
    }
    prepared->synth = synthFor(prepared->song);
    read.song = std::move(prepared);
    read.stamp = file.stamp;
    return read;
}

// What the deck held is retired, and what no callback holds any more is freed once the lock is let
// go (the freed are destroyed after the lock, which is made after them).
void Engine::release(int deck)
{
    Retired freed;
    std::lock_guard lock(exchange_.mutex);
    Deck &d = decks_[deck];
    // The raised start makes the mixer drop the channel at its next callback; the wave itself is
    // only retired.
    if (d.kind == Kind::Wave)
        haltWave(deck);
    if (Request::Cue *cue = cueOf(deck))
        cue->wanted = false;
    // Losing its owner, the song request is reset with a raised start, so the renderer lets go of
    // it.
    if (ownsSong(deck)) {
        songOwner_ = -1;
        Request::Song &song = exchange_.request.song;
        song = {.start = song.start + 1};
    }
    retire(std::move(d.wave));
    retire(std::move(d.song));
    d.kind = Kind::None;
    freed = unheld();
}

void Engine::play(int deck)
{
    {
        std::lock_guard lock(exchange_.mutex);
        Deck &d = decks_[deck];
        Request::Song &song = exchange_.request.song;
        switch (d.kind) {
        case Kind::Wave:
            // A paused wave not yet at its end resumes where it stopped; one halted, never started
            // or played to its end starts from frame 0.
            if (waveActive(deck))
                cueOf(deck)->paused = false;
            else
                startWave(deck);
            if (Request::Cue *cue = cueOf(deck))
                cue->wanted = true;
            break;
        case Kind::Song:
            // Taking the song over restarts it with this deck's song and level, level 500 giving
            // gain 0.5; the owner goes on where it paused, unless the renderer has reported the
            // current start ended.
            if (!ownsSong(deck)) {
                songOwner_ = deck;
                // Without its synth the song is silent, and its position stays at its start.
                song.prepared = d.song->synth ? d.song.get() : nullptr;
                song.gain = d.level / 1000.0f;
                ++song.start;
            } else if (songEnded()) {
                ++song.start;
            }
            song.playing = true;
            break;
        case Kind::None:
            return;
        }
        // Set under the lock, so the keeper sees it even when the notify comes before its wait.
        exchange_.woken = true;
    }
    // The keeper opens the device at once if it is closed.
    exchange_.wake.notify_all();
}

void Engine::stop(int deck)
{
    std::lock_guard lock(exchange_.mutex);
    Deck &d = decks_[deck];
    // A stop pauses the cue without raising its start, so play resumes at the same frame; a deck
    // that does not own the song has nothing to stop.
    if (d.kind == Kind::Wave) {
        if (Request::Cue *cue = cueOf(deck)) {
            cue->paused = true;
            cue->wanted = false;
        }
    } else if (ownsSong(deck)) {
        exchange_.request.song.playing = false;
    }
}

void Engine::rewind(int deck)
{
    std::lock_guard lock(exchange_.mutex);
    const Deck &d = decks_[deck];
    if (d.kind == Kind::Wave) {
        // A playing wave starts over at once; a paused or ended one is halted, so the next play
        // starts it from frame 0.
        if (waveActive(deck) && !cueOf(deck)->paused)
            startWave(deck);
        else
            haltWave(deck);
    } else if (ownsSong(deck)) {
        ++exchange_.request.song.start;
    }
}

void Engine::setLevel(int deck, std::int16_t level)
{
    std::lock_guard lock(exchange_.mutex);
    decks_[deck].level = level;
    if (Request::Cue *cue = cueOf(deck))
        cue->level = level;
    if (ownsSong(deck))
        exchange_.request.song.gain = level / 1000.0f;
}

std::int32_t Engine::position(int deck)
{
    Retired freed;  // destroyed after the lock is let go
    std::lock_guard lock(exchange_.mutex);
    // Freed here too, so a player polling its position frees what the callbacks have let go.
    freed = unheld();
    const Deck &d = decks_[deck];
    const Progress &progress = exchange_.progress;
    if (d.kind == Kind::Wave) {
        const Request::Cue *cue = cueOf(deck);
        // A progress with an older start count is the run before the restart.
        if (!cue || progress.cues[deck].start != cue->start)
            return 0;
        // Frames to milliseconds: half of DeviceRate frames gives 500.
        return static_cast<std::int32_t>(progress.cues[deck].frames * 1000 / DeviceRate);
    }
    if (!ownsSong(deck) || progress.song.start != exchange_.request.song.start)
        return 0;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(progress.song.frames * 1000 / DeviceRate, INT32_MAX));
}

Request::Cue *Engine::cueOf(int deck)
{
    return deck < MaxDecks ? &exchange_.request.cues[static_cast<std::size_t>(deck)] : nullptr;
}

// Started, and not yet mixed to its end.
bool Engine::waveActive(int deck)
{
    const Request::Cue *cue = cueOf(deck);
    if (!cue || !cue->wave)
        return false;
    const Progress::Cue &played = exchange_.progress.cues[static_cast<std::size_t>(deck)];
    // A start the mixer has not taken yet counts as active, even at frame 0.
    return played.start != cue->start || played.frames < cue->frames;
}

void Engine::startWave(int deck)
{
    if (Request::Cue *cue = cueOf(deck)) {
        const Samples *wave = decks_[deck].wave.get();
        *cue = {.wave = wave, .frames = wave->size() / 2, .start = cue->start + 1, .level = decks_[deck].level, .wanted = cue->wanted};
    }
}

void Engine::haltWave(int deck)
{
    if (Request::Cue *cue = cueOf(deck))
        *cue = {.start = cue->start + 1, .level = cue->level, .wanted = cue->wanted};
}

bool Engine::songEnded() const
{
    return exchange_.progress.song.start == exchange_.request.song.start && exchange_.progress.song.ended;
}

// A wave loaded again is the same one, retired once.
void Engine::retire(std::shared_ptr<const void> object)
{
    if (object && std::ranges::find(retired_, object) == retired_.end())
        retired_.push_back(std::move(object));
}

// The retired songs and waves that no progress names any more, taken out under the lock for the
// caller to destroy after letting go of it, so that a callback never waits for a synth's end.
Engine::Retired Engine::unheld()
{
    const Progress &progress = exchange_.progress;
    // Objects named by the progress's playing or asked song or by any channel stay in front; the
    // rest, past firstFree, are handed out.
    const auto firstFree = std::partition(retired_.begin(), retired_.end(), [&progress](const std::shared_ptr<const void> &object) {
        const void *held = object.get();
        return held == progress.song.playing || held == progress.song.asked
            || std::any_of(progress.cues.begin(), progress.cues.end(), [held](const Progress::Cue &cue) { return cue.wave == held; });
    });
    Retired freed(std::make_move_iterator(firstFree), std::make_move_iterator(retired_.end()));
    retired_.erase(firstFree, retired_.end());
    return freed;
}

}  // namespace morvik::audio

// Exported with C linkage, so dlsym finds it by its plain name; each call makes a new engine for
// the caller to own.
extern "C" __attribute__((visibility("default"))) morvik::audio::Module *morvik_audio_start(
    const morvik::audio::Lines &lines)
{
    return new morvik::audio::Engine(lines);
}
