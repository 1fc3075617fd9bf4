/*
 * Every call goes through module(), which stays null until the shared device hands out its module.
 * Until then setFileName keeps the file with the flag in force, setCommand keeps whether to play,
 * and setLevel keeps the level. The first call that finds the module makes this player's deck and
 * gives it those in the order level, file, play. Errors pass through report, which writes each
 * line at most once.
 */
#include "media_player.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace morvik {

namespace {

bool equalsIgnoringCase(const std::string &text, const std::string &lowerCase)
{
    // Only text is lowered, so the second argument must be lower case; a text of another length
    // never matches.
    return std::ranges::equal(text, lowerCase, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

MediaPlayer::MediaPlayer() : MediaPlayer(AudioDevice::shared()) {}

MediaPlayer::MediaPlayer(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {}

MediaPlayer::~MediaPlayer()
{
    if (module_)
        module_->dropDeck(deck_);
}

audio::Module *MediaPlayer::module()
{
    // Once found, the module is kept and the device is not asked again.
    if (module_ || !(module_ = device_->module()))
        return module_;
    deck_ = module_->newDeck();
    module_->setLevel(deck_, level_);
    if (file_) {
        load(*file_, reportFile_);
        if (play_)
            module_->play(deck_);
    }
    // Cleared either way, so the kept file reaches the deck once; later names load directly.
    file_.reset();
    return module_;
}

void MediaPlayer::load(const std::string &path, bool report)
{
    if (const std::string error = module_->load(deck_, path); !error.empty())
        this->report(audio::filled(device_->playerLines().cannotPlay, path, error), report);
}

void MediaPlayer::setCommand(const std::string &command)
{
    const bool play = equalsIgnoringCase(command, "play");
    if (!play && !equalsIgnoringCase(command, "stop")) {
        report(audio::filled(device_->playerLines().unknownCommand, command), reportErrors_);
        return;
    }
    if (audio::Module *module = this->module())
        play ? module->play(deck_) : module->stop(deck_);
    else
        play_ = play;
}

void MediaPlayer::setFileName(const std::string &path)
{
    if (module())
        load(path, reportErrors_);
    else {
        file_ = path;
        reportFile_ = reportErrors_;
        // A new file cancels a play asked before it: play must come after the file to carry over.
        play_ = false;
        device_->prepare(path);
    }
}

std::int32_t MediaPlayer::position()
{
    audio::Module *module = this->module();
    return module ? module->position(deck_) : 0;
}

void MediaPlayer::setPosition(std::int16_t position)
{
    if (position != 0)
        report(audio::filled(device_->playerLines().badPosition, std::to_string(position)), reportErrors_);
    else if (audio::Module *module = this->module())
        module->rewind(deck_);
}

void MediaPlayer::setFlag(bool flag)
{
    reportErrors_ = flag;
}

void MediaPlayer::setLevel(std::int16_t level)
{
    level_ = std::clamp<std::int16_t>(level, 0, 1000);
    if (audio::Module *module = this->module())
        module->setLevel(deck_, level_);
}

void MediaPlayer::report(const std::string &line, bool report)
{
    // A line held back by the flag is not remembered, so it can still be written once the flag is
    // on.
    if (report && reported_.insert(line).second)
        std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace morvik
