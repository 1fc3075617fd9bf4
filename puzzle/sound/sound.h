#pragma once

#include "player.h"
#include "ports.h"

#include <string>

namespace morvik {

// The sound of the game: the cues on the effects player and the looping music on the music player.
class Sound : public CuePlayer {
public:
    Sound(Player &effectsPlayer, Player &musicPlayer);

    // The cue sequence on the effects player: "stop", the cue's file, then the effect command.
    void play(Cue cue) override;
    // The effects check box was clicked: 1 turns the effects on, anything else off, from the next cue.
    void switchEffects(int value);
    // Start-up: the song is loaded and started, then the levels and the music player's flag are set.
    void setUpMusic();
    // The music check box was clicked: 1 plays the song on, anything else stops it.
    void switchMusic(int value);
    // The last step of every timer tick: past the loop point the song starts over.
    void loopWatch();

    // The folder the sound files are read from, the one the game was started in. Empty until the
    // window's load sets it.
    std::string startFolder;
    // The last command of every cue: "play" with the effects on, "stop" with them off. Empty until
    // the window's load sets it.
    std::string effectCommand;

private:
    Player &effectsPlayer_;
    Player &musicPlayer_;
};

}  // namespace morvik
