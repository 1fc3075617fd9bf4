#include "audio_module.h"

#include <chrono>
#include <thread>

// An audio module whose device never finishes closing, as a sound stack that hangs in its close
// would leave it: it plays nothing, and its teardown says so on standard error and then waits for
// ever.
namespace {

class Hanging : public morvik::audio::Module {
public:
    ~Hanging() override
    {
        morvik::audio::say("hanging audio: closing the device");
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    int newDeck() override { return decks_++; }
    void dropDeck(int) override {}
    std::string load(int, const std::string &) override { return {}; }
    void prepare(const std::string &) override {}
    void play(int) override {}
    void stop(int) override {}
    void rewind(int) override {}
    void setLevel(int, std::int16_t) override {}
    std::int32_t position(int) override { return 0; }

private:
    int decks_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) morvik::audio::Module *morvik_audio_start(
    const morvik::audio::Lines &)
{
    morvik::audio::say("hanging audio: started");
    return new Hanging;
}
