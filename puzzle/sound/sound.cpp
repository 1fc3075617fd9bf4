/*
 * Drives the game's two players with string commands. Each cue stops the effects player, names the
 * cue's file under startFolder, then sends the effect command. The music is started once, and
 * loopWatch sends it back to its beginning once it is past the loop point.
 */
#include "sound.h"

namespace morvik {

namespace {

constexpr std::int32_t LoopPoint = 86800;

const char *cueFile(Cue cue)
{
    switch (cue) {
    case Cue::Move:
        return "/move.wav";
    case Cue::PickAndPut:
        return "/no.wav";
    case Cue::CorrectPiece:
        return "/Yes.wav";
    case Cue::Completion:
        return "/done.wav";
    }
    // Reached only by a value outside the four cues.
    return "";
}

}  // namespace

Sound::Sound(Player &effectsPlayer, Player &musicPlayer) : effectsPlayer_(effectsPlayer), musicPlayer_(musicPlayer) {}

void Sound::play(Cue cue)
{
    effectsPlayer_.setCommand("stop");
    effectsPlayer_.setFileName(startFolder + cueFile(cue));
    effectsPlayer_.setCommand(effectCommand);
}

void Sound::switchEffects(int value)
{
    effectCommand = value == 1 ? "play" : "stop";
}

void Sound::setUpMusic()
{
    musicPlayer_.setFileName(startFolder + "/ST.Mid");
    musicPlayer_.setCommand("play");
    musicPlayer_.setLevel(300);
    effectsPlayer_.setLevel(1000);
    musicPlayer_.setFlag(true);
}

void Sound::switchMusic(int value)
{
    musicPlayer_.setCommand(value == 1 ? "play" : "STOP");
}

void Sound::loopWatch()
{
    if (musicPlayer_.position() > LoopPoint) {
        musicPlayer_.setPosition(0);
        musicPlayer_.setCommand("play");
    }
}

}  // namespace morvik
