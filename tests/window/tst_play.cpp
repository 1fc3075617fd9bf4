#include "window_fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QWindow>
#include <QTest>
#include <QTimer>

using namespace morvik;
using morvik::test::Window;


class TestPlay : public QObject {
    Q_OBJECT

private slots:
    void windowMapsAtItsSize();
    void slidingGame();
    void assemblyGame();
    void assemblyOnTheLastPicture();
    void effectsSwitch();
    void titleAnimation();
    void newGameChosenDuringAYield();
    void assemblyGameFromTheKeyboard();
    void slidingWithTheTrayFocused();
};

// The window maps frameless at its design size on whichever platform the test runs on (it is also
// run on Wayland), and that is the platform asked for.
void TestPlay::windowMapsAtItsSize()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        QCOMPARE(QGuiApplication::platformName(), QString(platform));
    Window w;
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w.gameWindow));
    QVERIFY(w.gameWindow.windowHandle()->flags() & Qt::FramelessWindowHint);
    QCOMPARE(w.gameWindow.windowHandle()->size(), QSize(612, 417));
    QCOMPARE(w.gameWindow.backdrop->geometry(), QRect(1, 1, 610, 415));
    QCOMPARE(w.gameWindow.windowHandle()->minimumSize(), w.gameWindow.windowHandle()->maximumSize());
}

void TestPlay::slidingGame()
{
    Window w;
    w.open();
    QVERIFY(w.waitActive());
    QTest::mouseClick(w.gameWindow.slidingButton, Qt::LeftButton);
    QCOMPARE(w.gameWindow.game.puzzle.mode, Mode::Sliding);
    QVERIFY(w.gameWindow.slidingButton->isChecked());
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 1"));
    QVERIFY(!w.gameWindow.tray->isShown(99));
    QVERIFY(!w.gameWindow.hand->isHidden());
    for (int n = 0; n < 99; ++n)
        QVERIFY(w.gameWindow.tray->isShown(n));

    // Find a key that moves: the tile next to the blank slides into it, on screen.
    const int x = w.gameWindow.game.puzzle.blank.column, y = w.gameWindow.game.puzzle.blank.row;
    const bool up = y < 9;
    const int tile = up ? w.gameWindow.game.tileAt({x, y + 1}) : w.gameWindow.game.tileAt({x, y - 1});
    const QPoint before = w.gameWindow.tray->geometry(tile).topLeft();
    w.log.clear();
    QTest::keyClick(w.keyTarget(), up ? Qt::Key_8 : Qt::Key_2);
    QCOMPARE(w.gameWindow.tray->geometry(tile).topLeft(), QPoint(32 + 24 * x, 112 + 24 * y));
    QCOMPARE(w.gameWindow.tray->geometry(tile).topLeft().y(), before.y() + (up ? -24 : 24));
    QCOMPARE(w.log, w.cue("move.wav"));

    w.log.clear();
    QTest::keyClicks(w.keyTarget(), "hopla");
    QCOMPARE(w.log, w.cue("done.wav"));
    QCOMPARE(w.gameWindow.game.puzzle.pictureNo, 1);
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 2"));
    QCOMPARE(w.gameWindow.preview->picture(), w.gameWindow.game.puzzle.pictureStore[1]);
    QCOMPARE(w.gameWindow.game.puzzle.mode, Mode::Sliding);
    QVERIFY(!(w.gameWindow.game.puzzle.blank.column == 9 && w.gameWindow.game.puzzle.blank.row == 9));
    QVERIFY(!w.gameWindow.tray->isShown(99));
}

void TestPlay::assemblyGame()
{
    Window w;
    w.open();
    QTest::mouseClick(w.gameWindow.assemblyButton, Qt::LeftButton);
    QCOMPARE(w.gameWindow.game.puzzle.mode, Mode::Assembly);
    QCOMPARE(w.gameWindow.hand->picture(), w.gameWindow.game.puzzle.emptyCellMarker);
    for (int p = 0; p < 100; ++p) {
        const int from = w.trayOf(p);
        QVERIFY(from >= 0);
        w.log.clear();
        w.click(w.gameWindow.tray, from);
        QCOMPARE(w.gameWindow.tray->picture(from).handle(), 0);
        w.click(w.gameWindow.board, p);
        if (p < 99) {
            QCOMPARE(w.gameWindow.board->picture(p), w.gameWindow.game.puzzle.board[p].picture);
            QCOMPARE(w.log, w.cue("no.wav") + w.cue("no.wav") + w.cue("Yes.wav"));
        }
    }
    // The last put-down: pick-and-put, correct piece, completion, then the next picture.
    QCOMPARE(w.log, w.cue("no.wav") + w.cue("no.wav") + w.cue("Yes.wav") + w.cue("done.wav"));
    QCOMPARE(w.gameWindow.game.puzzle.pictureNo, 1);
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 2"));
    int shuffled = 0;
    for (int n = 0; n < 100; ++n) {
        QCOMPARE(w.gameWindow.board->picture(n), w.gameWindow.game.puzzle.emptyCellMarker);
        QVERIFY(w.gameWindow.tray->isShown(n));
        shuffled += w.gameWindow.game.puzzle.trayPiece[n] != n;
    }
    QVERIFY(shuffled > 50);
}

void TestPlay::assemblyOnTheLastPicture()
{
    Window w;
    w.open();
    w.gameWindow.game.puzzle.pictureNo = 14;
    QTest::mouseClick(w.gameWindow.assemblyButton, Qt::LeftButton);
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 15"));
    for (int p = 0; p < 100; ++p) {
        w.click(w.gameWindow.tray, w.trayOf(p));
        w.click(w.gameWindow.board, p);
    }
    QCOMPARE(w.gameWindow.game.puzzle.pictureNo, 0);
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 1"));
    QCOMPARE(w.gameWindow.preview->picture(), w.gameWindow.game.puzzle.pictureStore[0]);
}

void TestPlay::effectsSwitch()
{
    Window w;
    w.open();
    QTest::mouseClick(w.gameWindow.assemblyButton, Qt::LeftButton);
    QTest::mouseClick(w.gameWindow.effectsSwitch, Qt::LeftButton);
    QVERIFY(!w.gameWindow.effectsSwitch->isChecked());
    QCOMPARE(w.gameWindow.sound.effectCommand, std::string("stop"));
    w.log.clear();
    w.click(w.gameWindow.tray, 0);
    QStringList silent = w.cue("no.wav");
    silent.last() = "effectsPlayer: command stop";
    QCOMPARE(w.log, silent);
    QTest::mouseClick(w.gameWindow.effectsSwitch, Qt::LeftButton);
    QTest::mouseClick(w.gameWindow.musicSwitch, Qt::LeftButton);
    QTest::mouseClick(w.gameWindow.musicSwitch, Qt::LeftButton);
    QCOMPARE(w.log.mid(3), (QStringList{"musicPlayer: command STOP", "musicPlayer: command play"}));
    QCOMPARE(w.gameWindow.sound.effectCommand, std::string("play"));
}

void TestPlay::titleAnimation()
{
    Window w;
    // Stopped before the window opens: on a slow machine the wait for it to be shown can outlast
    // the first tick.
    w.gameWindow.animationTimer.stop();
    w.open();
    QVERIFY(w.gameWindow.titleAnimation->picture().isNull());
    for (int tick = 1; tick <= 16; ++tick) {
        w.gameWindow.tick();
        QCOMPARE(w.gameWindow.titleAnimation->picture(), w.gameWindow.game.puzzle.frameStore[tick % 16]);
        QCOMPARE(w.gameWindow.titleAnimation->picture(), w.gameWindow.frameStore->picture(tick % 16));
    }
    QCOMPARE(w.gameWindow.titleAnimation->geometry(), QRect(317, 16, 266, 74));
    // The timer itself ticks, also in idle mode.
    w.gameWindow.animationTimer.start();
    QTRY_COMPARE_WITH_TIMEOUT(int(w.gameWindow.game.puzzle.animFrame), 2, 2000);
}

// Sliding chosen, and while its game start waits in a yield, assembly chosen: the assembly game
// stands as its handler left it and the sliding walk never moves its boxes.
void TestPlay::newGameChosenDuringAYield()
{
    Window w;
    w.open();
    int ticks = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { QTest::mouseClick(w.gameWindow.assemblyButton, Qt::LeftButton); });
        ++ticks;
        QTest::mouseClick(w.gameWindow.slidingButton, Qt::LeftButton);
    });
    QTRY_COMPARE(ticks, 1);
    QCOMPARE(w.gameWindow.game.puzzle.mode, Mode::Assembly);
    QVERIFY(w.gameWindow.assemblyButton->isChecked());
    for (int n = 0; n < 100; ++n) {
        QCOMPARE(w.gameWindow.tray->geometry(n).topLeft(), QPoint(32 + 24 * (n % 10), 112 + 24 * (n / 10)));
        QVERIFY(w.gameWindow.tray->isShown(n));
    }
}

// A whole assembly game without the mouse: Tab to the assembling button and Space, Tab into the
// tray, the cursor keys to each piece, Space to pick it up, Tab to the board, the cursor keys to
// its cell and Enter to put it down, then Shift+Tab back to the tray.
void TestPlay::assemblyGameFromTheKeyboard()
{
    Window w;
    w.open();
    QVERIFY(w.waitActive());
    // Tray and board are hidden at start, and Tab passes them by.
    QCOMPARE(QApplication::focusWidget(), w.gameWindow.musicSwitch);
    QVERIFY(!w.tabTo(w.gameWindow.tray));
    // Tab enters the option buttons at the first; the arrows choose among them, left to right
    // on the screen: sliding, idle, assembling.
    QVERIFY(w.tabTo(w.gameWindow.slidingButton));
    w.type(Qt::Key_Right);
    w.type(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.gameWindow.assemblyButton);
    QCOMPARE(w.gameWindow.game.puzzle.mode, Mode::Assembly);
    QVERIFY(w.tabTo(w.gameWindow.tray));
    for (int p = 0; p < 100; ++p) {
        w.log.clear();
        w.walkTo(w.gameWindow.tray, w.trayOf(p));
        QCOMPARE(w.gameWindow.tray->cursorCell(), w.trayOf(p));
        w.type(Qt::Key_Space);
        QCOMPARE(w.gameWindow.game.puzzle.handPiece, p);
        QCOMPARE(w.gameWindow.hand->accessibleName(),
                 QString("Hand: the piece of column %1, row %2").arg(p % 10).arg(p / 10));
        w.type(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.gameWindow.board);
        w.walkTo(w.gameWindow.board, p);
        QCOMPARE(w.gameWindow.board->cursorCell(), p);
        w.type(p % 2 ? Qt::Key_Return : Qt::Key_Enter);
        if (p < 99) {
            QCOMPARE(w.gameWindow.game.puzzle.boardPiece[p], p);
            QCOMPARE(w.log, w.cue("no.wav") + w.cue("no.wav") + w.cue("Yes.wav"));
        }
        w.type(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.gameWindow.tray);
    }
    // The last put-down: pick-and-put, correct piece, completion, then the next picture.
    QCOMPARE(w.log, w.cue("no.wav") + w.cue("no.wav") + w.cue("Yes.wav") + w.cue("done.wav"));
    QCOMPARE(w.gameWindow.game.puzzle.pictureNo, 1);
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 2"));
    for (int n = 0; n < 100; ++n)
        QCOMPARE(w.gameWindow.board->picture(n), w.gameWindow.game.puzzle.emptyCellMarker);
    // Space and Enter were typed characters too, and went into the key history first.
    QCOMPARE(w.gameWindow.game.puzzle.keyHistory[3], ' ');
    QCOMPARE(w.gameWindow.game.puzzle.keyHistory[4], '\r');
}

// With the tray focused the digits still slide the tiles, the arrows only move the cursor, and
// Space on a tile does what a click does in sliding mode: nothing but enter the key history.
void TestPlay::slidingWithTheTrayFocused()
{
    Window w;
    w.open();
    QVERIFY(w.waitActive());
    QVERIFY(w.tabTo(w.gameWindow.slidingButton));
    w.type(Qt::Key_Space);
    QCOMPARE(w.gameWindow.game.puzzle.mode, Mode::Sliding);
    QVERIFY(w.tabTo(w.gameWindow.tray, true));
    for (int move = 0; move < 20; ++move) {
        const int x = w.gameWindow.game.puzzle.blank.column, y = w.gameWindow.game.puzzle.blank.row;
        const bool up = y < 9;
        const int tile = up ? w.gameWindow.game.tileAt({x, y + 1}) : w.gameWindow.game.tileAt({x, y - 1});
        w.log.clear();
        w.type(up ? Qt::Key_8 : Qt::Key_2, move % 2 ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(w.gameWindow.tray->geometry(tile).topLeft(), QPoint(32 + 24 * x, 112 + 24 * y));
        QCOMPARE(w.log, w.cue("move.wav"));
    }
    QCOMPARE(QApplication::focusWidget(), w.gameWindow.tray);

    const Cell blankBefore = w.gameWindow.game.puzzle.blank;
    std::vector<Cell> tilesBefore;
    for (const TrayBox &box : w.gameWindow.game.puzzle.tray)
        tilesBefore.push_back(box.cell);
    w.log.clear();
    const int tile = w.gameWindow.game.tileAt({0, 0}) ? 0 : 1;
    w.walkTo(w.gameWindow.tray, tile);
    w.type(Qt::Key_Down, Qt::KeypadModifier);  // the keypad's arrow, with Num Lock off
    w.type(Qt::Key_Up);
    w.type(Qt::Key_Space);
    QVERIFY(w.log.isEmpty());
    QCOMPARE(w.gameWindow.game.puzzle.blank, blankBefore);
    for (int n = 0; n < 100; ++n)
        QCOMPARE(w.gameWindow.game.puzzle.tray[n].cell, tilesBefore[n]);
    QCOMPARE(w.gameWindow.game.puzzle.keyHistory[4], ' ');

    QTest::keyClicks(w.keyTarget(), "hopla");
    QCOMPARE(w.log, w.cue("done.wav"));
    QCOMPARE(w.gameWindow.game.puzzle.pictureNo, 1);
    QCOMPARE(QApplication::focusWidget(), w.gameWindow.tray);
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestPlay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_play.moc"
