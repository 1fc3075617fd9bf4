#pragma once

#include "picture.h"

namespace morvik {

// The narrow ways out of the rules: sound cues, randomness, the event loop and the cutting of
// pictures.

enum class Cue { Move, PickAndPut, CorrectPiece, Completion };

class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    virtual void play(Cue cue) = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // 0 <= r < 1
    virtual float draw() = 0;
    // A new seed from the clock, mixed into the current state.
    virtual void reseed() = 0;
};

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Brings the window up to date and runs the handler of every pending event in full.
    virtual void yield() = 0;
};

class PictureCutter {
public:
    virtual ~PictureCutter() = default;
    // Cell n of `source` cut into 10 x 10 equal cells, numbered row by row from the top left (row
    // n / 10, column n % 10): a new picture object at every call, with a handle of its own.
    virtual Picture cut(const Picture &source, int n) = 0;
};

}  // namespace morvik
