#include "song_renderer.h"

#include <algorithm>

namespace morvik::audio {

SongRenderer::SongRenderer(Exchange &exchange) : exchange_(exchange)
{
    // Room for the longest run ahead, made here so that the callbacks allocate nothing.
    ahead_.reserve(AheadFrames * 2);
    pieces_.reserve(AheadFrames);
}

void SongRenderer::render(std::int16_t *out, int frames)
{
    Request::Song asked;
    {
        std::lock_guard lock(exchange_.mutex);
        asked = exchange_.request.song;
        exchange_.progress.song.asked = asked.prepared;
    }
    if (asked.start != start_)
        takeUp(asked);
    if (heard_ && asked.gain != gain_) {
        heard_->setGain(asked.gain);
        gain_ = asked.gain;
    }
    // Stopped, the synth is not run at all, so the song waits exactly where it stopped.
    if (song_ && asked.playing)
        play(out, frames);
    std::lock_guard lock(exchange_.mutex);
    exchange_.progress.song = {.playing = song_, .start = start_, .frames = frames_, .ended = ended_};
}

// A start asked for is taken up at once, in the callback that sees it: what was rendered ahead
// and not heard is dropped, and the notes sounding at the last frame heard fade out from there
// under the song's first frames. A song without a synth is not asked for; with no song the last
// notes stop at once.
void SongRenderer::takeUp(const Request::Song &asked)
{
    Synth *next = asked.prepared ? asked.prepared->synth.get() : nullptr;
    if (next)
        next->start(&asked.prepared->song, heard_ ? goingOn() : std::span<const std::int16_t>{});
    heard_ = next;
    song_ = asked.prepared;
    start_ = asked.start;
    frames_ = 0;
    ended_ = false;
    gain_ = -1.0f;
    nextPiece_ = pieces_.size();
}

// What would have followed the last frame heard: the frames rendered ahead and not yet handed
// out, and the synth's next ones after those; nothing once the song has fallen silent.
std::span<const std::int16_t> SongRenderer::goingOn()
{
    std::size_t frames = 0;
    std::size_t piece = nextPiece_;
    for (; piece < pieces_.size() && pieces_[piece].sounds && frames < FadeFrames; ++piece) {
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(pieceFrames_), FadeFrames - frames);
        const auto from = ahead_.begin() + static_cast<std::ptrdiff_t>(piece * static_cast<std::size_t>(pieceFrames_) * 2);
        std::copy_n(from, count * 2, goingOn_.begin() + static_cast<std::ptrdiff_t>(frames * 2));
        frames += count;
    }
    if (piece == pieces_.size() && frames < FadeFrames && heard_->sounding()) {
        heard_->write(goingOn_.data() + frames * 2, static_cast<int>(FadeFrames - frames));
        frames = FadeFrames;
    }
    return std::span(goingOn_).first(frames * 2);
}

// The song's next buffer, with the frames handed out of the song so far: what the loop watch
// reads counts what has been played, not what was rendered ahead. SDL calls back for the same
// number of frames every time; a device opened again with another buffer, after the server has
// changed, drops what was rendered ahead for the old one.
void SongRenderer::play(std::int16_t *out, int frames)
{
    if (nextPiece_ == pieces_.size() || frames != pieceFrames_)
        renderAhead(frames);
    const Piece &piece = pieces_[nextPiece_++];
    if (!piece.sounds)
        return;
    const auto samples = static_cast<std::size_t>(frames) * 2;
    std::copy_n(ahead_.begin() + static_cast<std::ptrdiff_t>(samples * (nextPiece_ - 1)), samples, out);
    if (piece.ofSong)
        frames_ += static_cast<std::uint64_t>(frames);
    ended_ = piece.endedAfter;
}

// The song runs until its end and sounds on while its last notes fade.
void SongRenderer::renderAhead(int frames)
{
    const auto samples = static_cast<std::size_t>(frames) * 2;
    pieces_.resize(static_cast<std::size_t>(std::max(AheadFrames / frames, 1)));
    ahead_.resize(samples * pieces_.size());
    pieceFrames_ = frames;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece &piece = pieces_[i];
        piece.ofSong = heard_->songRunning();
        piece.sounds = piece.ofSong || heard_->sounding();
        if (piece.sounds) {
            heard_->write(ahead_.data() + samples * i, frames);
            piece.endedAfter = !heard_->songRunning();
        }
    }
    nextPiece_ = 0;
}

}  // namespace morvik::audio
