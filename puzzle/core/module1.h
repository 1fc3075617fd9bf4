#pragma once

#include <string>

namespace morvik {

// What the sound reads: the folder the program started in, and the command given to the effect
// player after a cue's file is loaded ("play", or "stop" to mute the effects).
struct Module1 {
    std::string AppDir;
    std::string EffectCommand;
};

}  // namespace morvik
