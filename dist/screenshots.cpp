// morvik-screenshots DIR: plays the game without a screen or a sound and saves the window in
// each way to play, as DIR/sliding.png (a shuffled sliding puzzle) and DIR/assembly.png (the
// top rows of the picture carried to the board). The window is drawn at twice its size, with the
// pictures' fine detail, as on a screen of many pixels: software centres scale their pictures down
// from large ones. The same clock seed gives the same pictures, and the title always shows its
// first frame.
#include "application.h"
#include "clock_random.h"
#include "game_window.h"
#include "language.h"
#include "player.h"

#include <QDir>

#include <cstdio>

namespace {

class Silent : public morvik::Player {
public:
    void setCommand(const std::string &) override {}
    void setFileName(const std::string &) override {}
    std::int32_t position() override { return 0; }
    void setPosition(std::int16_t) override {}
    void setFlag(bool) override {}
    void setLevel(std::int16_t) override {}
};

bool save(morvik::GameWindow &gameWindow, const QDir &dir, const QString &name)
{
    QCoreApplication::processEvents();
    if (gameWindow.grab().save(dir.filePath(name), "PNG"))
        return true;
    std::fprintf(stderr, "morvik-screenshots: cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    // In the player's language, as the game: what the window shows must not depend on it.
    morvik::Language language;
    morvik::Application app(argc, argv);
    language.install();
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvik-screenshots DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(".");
    Silent effects, music;
    morvik::ClockRandom random([] { return std::uint64_t{20261210}; });
    morvik::GameWindow gameWindow(effects, music, random);
    // The title runs on the clock: stopped and moved on by hand, it shows its first frame in every
    // run, however slow the machine.
    gameWindow.animationTimer.stop();
    gameWindow.tick();
    gameWindow.show();

    gameWindow.slidingButton->click();
    if (!save(gameWindow, dir, "sliding.png"))
        return 1;

    gameWindow.assemblyButton->click();
    for (std::int16_t cell = 0; cell < 100; ++cell) {
        std::int16_t piece = gameWindow.game.puzzle.trayPiece[cell];
        if (piece < 40) {
            gameWindow.trayClicked(cell);
            gameWindow.boardClicked(piece);
        }
    }
    return save(gameWindow, dir, "assembly.png") ? 0 : 1;
}
