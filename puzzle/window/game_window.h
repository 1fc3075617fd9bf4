#pragma once

#include "accessibility.h"
#include "backdrop.h"
#include "clickable.h"
#include "game.h"
#include "picture_array.h"
#include "image_box.h"
#include "option_bar.h"
#include "picture_box.h"
#include "pixels.h"
#include "player.h"
#include "ports.h"
#include "sound.h"
#include "tick_box.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace morvik {

// The game's one window: a frameless 610 x 415 client area inside a one-pixel border, the
// controls at their design places, and the handlers of its events. The handlers pass each event
// to the rules and then draw what the rules hold.
class GameWindow : public QWidget, private EventLoop {
    Q_DECLARE_TR_FUNCTIONS(GameWindow)

public:
    GameWindow(Player &effectsPlayer, Player &musicPlayer, Random &random);

    // The handlers, named after their control and event.
    void load();
    void keyTyped(std::int16_t &KeyAscii);
    void tick();
    void slidingClicked();
    void assemblyClicked();
    void idleClicked();
    void closeClicked();
    void musicClicked();
    void effectsClicked();
    void trayClicked(std::int16_t &Index);
    void boardClicked(std::int16_t &Index);

    Backdrop *backdrop;
    PictureArray *tray;  // the tray
    PictureArray *board;  // the board
    PictureBox *hand;
    PictureBox *emptyCellMarker;
    PictureBox *emptyTrayMarker;
    PictureArray *pictureStore;
    PictureArray *frameStore;
    ImageBox *preview;
    ImageBox *titleAnimation;
    QLabel *pictureNumber;
    QLabel *credit;
    Clickable<QLabel> *closeLabel;
    TickBox *musicSwitch;
    TickBox *effectsSwitch;
    OptionBar *slidingButton;
    OptionBar *assemblyButton;
    OptionBar *idleButton;
    QTimer animationTimer;

    Sound sound;
    PictureClip pictureClip;
    Game game;

    // Says to a screen reader what just happened at a control: the hand tells what it did.
    // Replaceable, so that what is said can be heard where Qt has no announcements (before 6.8).
    std::function<void(QWidget *, const QString &)> announce = morvik::announce;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void connectControls();
    void describeControls();
    void yield() override;
    // Brings every control up to date with what the rules hold, and tells a screen reader what
    // has changed.
    void showState();
    void drawState();
    void speakState();
    // Shows the puzzle's preview. A puzzle picture no longer in play lets go of its pixels.
    void showPreview(const Picture &picture);
    // Runs one event's handler and then brings the controls up to date. `onACell` tells a click
    // on a tray or board cell from every other event.
    template <class Handler>
    void handle(Handler handler, bool onACell = false);

    // Whether the handler running now is a click on a cell: a hand emptied by one has put its
    // piece down there, and one emptied by any other event lost it to a new game.
    bool cellClicked_ = false;
};

}  // namespace morvik
