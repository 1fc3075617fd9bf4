#pragma once

#include "audio_module.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvik {

// The lines a media player writes on standard error, in the player's language.
struct PlayerLines {
    std::string cannotPlay;      // %1 names the file, %2 says why
    std::string unknownCommand;  // %1 is the command
    std::string badPosition;     // %1 is the position
};

// The program's way to its audio module. A thread of its own loads the module when start() is
// called or when the given time has passed, whichever comes first, and has it read the files the
// players named meanwhile; that is all it does. The players find the module through module() once
// it is there.
class AudioDevice {
public:
    explicit AudioDevice(std::chrono::milliseconds startWithin = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice &) = delete;
    AudioDevice &operator=(const AudioDevice &) = delete;

    // A device that starts at once, shared by the players made while it lives.
    static std::shared_ptr<AudioDevice> shared();

    void start();
    // A file a player is to load once the module is there: the loading thread reads it ahead
    // before it hands the module out, so that the UI thread does not wait for it then.
    void prepare(const std::string &path);
    // The loaded module, or null while it loads or when it could not be loaded.
    audio::Module *module() const;
    const PlayerLines &playerLines() const { return playerLines_; }

private:
    void load(std::chrono::milliseconds startWithin);

    // What is said on standard error, each line translated once, on the thread that makes the
    // device: Qt's translation is the UI thread's, never the loading thread's.
    const audio::Lines lines_;
    const std::string noModule_;
    const PlayerLines playerLines_;
    std::mutex mutex_;
    std::condition_variable startNow_;
    bool startAsked_ = false;
    bool closing_ = false;
    // The files to read ahead, until the loading thread takes them.
    std::vector<std::string> ahead_;
    bool aheadTaken_ = false;
    // Written by the loading thread before it sets ready_.
    std::unique_ptr<audio::Module> module_;
    std::atomic<bool> ready_{false};
    std::thread loader_;
};

}  // namespace morvik
