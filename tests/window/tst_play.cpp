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
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QVERIFY(w.form.windowHandle()->flags() & Qt::FramelessWindowHint);
    QCOMPARE(w.form.windowHandle()->size(), QSize(612, 417));
    QCOMPARE(w.form.backdrop->geometry(), QRect(1, 1, 610, 415));
    QCOMPARE(w.form.windowHandle()->minimumSize(), w.form.windowHandle()->maximumSize());
}

void TestPlay::slidingGame()
{
    Window w;
    w.open();
    QVERIFY(w.waitActive());
    QTest::mouseClick(w.form.slidingButton, Qt::LeftButton);
    QCOMPARE(w.form.game.puzzle.mode, Mode::Sliding);
    QVERIFY(w.form.slidingButton->isChecked());
    QCOMPARE(w.form.pictureNumber->text(), QString(" 1"));
    QVERIFY(!w.form.tray->isShown(99));
    QVERIFY(!w.form.hand->isHidden());
    for (int n = 0; n < 99; ++n)
        QVERIFY(w.form.tray->isShown(n));

    // Find a key that moves: the tile next to the blank slides into it, on screen.
    const int x = w.form.game.puzzle.blank.column, y = w.form.game.puzzle.blank.row;
    const bool up = y < 9;
    const int tile = up ? w.form.game.tileAt({x, y + 1}) : w.form.game.tileAt({x, y - 1});
    const QPoint before = w.form.tray->geometry(tile).topLeft();
    w.log.clear();
    QTest::keyClick(w.keyTarget(), up ? Qt::Key_8 : Qt::Key_2);
    QCOMPARE(w.form.tray->geometry(tile).topLeft(), QPoint(32 + 24 * x, 112 + 24 * y));
    QCOMPARE(w.form.tray->geometry(tile).topLeft().y(), before.y() + (up ? -24 : 24));
    QCOMPARE(w.log, w.cue("move.wav"));

    w.log.clear();
    QTest::keyClicks(w.keyTarget(), "hopla");
    QCOMPARE(w.log, w.cue("done.wav"));
    QCOMPARE(w.form.game.puzzle.pictureNo, 1);
    QCOMPARE(w.form.pictureNumber->text(), QString(" 2"));
    QCOMPARE(w.form.preview->picture(), w.form.game.puzzle.pictureStore[1]);
    QCOMPARE(w.form.game.puzzle.mode, Mode::Sliding);
    QVERIFY(!(w.form.game.puzzle.blank.column == 9 && w.form.game.puzzle.blank.row == 9));
    QVERIFY(!w.form.tray->isShown(99));
}

void TestPlay::assemblyGame()
{
    Window w;
    w.open();
    QTest::mouseClick(w.form.assemblyButton, Qt::LeftButton);
    QCOMPARE(w.form.game.puzzle.mode, Mode::Assembly);
    QCOMPARE(w.form.hand->picture(), w.form.game.puzzle.emptyCellMarker);
    for (int p = 0; p < 100; ++p) {
        const int from = w.trayOf(p);
        QVERIFY(from >= 0);
        w.log.clear();
        w.click(w.form.tray, from);
        QCOMPARE(w.form.tray->picture(from).handle(), 0);
        w.click(w.form.board, p);
        if (p < 99) {
            QCOMPARE(w.form.board->picture(p), w.form.game.puzzle.board[p].picture);
            QCOMPARE(w.log, w.cue("no.wav") + w.cue("no.wav") + w.cue("Yes.wav"));
        }
    }
    // The last put-down: pick-and-put, correct piece, completion, then the next picture.
    QCOMPARE(w.log, w.cue("no.wav") + w.cue("no.wav") + w.cue("Yes.wav") + w.cue("done.wav"));
    QCOMPARE(w.form.game.puzzle.pictureNo, 1);
    QCOMPARE(w.form.pictureNumber->text(), QString(" 2"));
    int shuffled = 0;
    for (int n = 0; n < 100; ++n) {
        QCOMPARE(w.form.board->picture(n), w.form.game.puzzle.emptyCellMarker);
        QVERIFY(w.form.tray->isShown(n));
        shuffled += w.form.game.puzzle.trayPiece[n] != n;
    }
    QVERIFY(shuffled > 50);
}

void TestPlay::assemblyOnTheLastPicture()
{
    Window w;
    w.open();
    w.form.game.puzzle.pictureNo = 14;
    QTest::mouseClick(w.form.assemblyButton, Qt::LeftButton);
    QCOMPARE(w.form.pictureNumber->text(), QString(" 15"));
    for (int p = 0; p < 100; ++p) {
        w.click(w.form.tray, w.trayOf(p));
        w.click(w.form.board, p);
    }
    QCOMPARE(w.form.game.puzzle.pictureNo, 0);
    QCOMPARE(w.form.pictureNumber->text(), QString(" 1"));
    QCOMPARE(w.form.preview->picture(), w.form.game.puzzle.pictureStore[0]);
}

void TestPlay::effectsSwitch()
{
    Window w;
    w.open();
    QTest::mouseClick(w.form.assemblyButton, Qt::LeftButton);
    QTest::mouseClick(w.form.effectsSwitch, Qt::LeftButton);
    QVERIFY(!w.form.effectsSwitch->isChecked());
    QCOMPARE(w.form.sound.effectCommand, std::string("stop"));
    w.log.clear();
    w.click(w.form.tray, 0);
    QStringList silent = w.cue("no.wav");
    silent.last() = "effectsPlayer: command stop";
    QCOMPARE(w.log, silent);
    QTest::mouseClick(w.form.effectsSwitch, Qt::LeftButton);
    QTest::mouseClick(w.form.musicSwitch, Qt::LeftButton);
    QTest::mouseClick(w.form.musicSwitch, Qt::LeftButton);
    QCOMPARE(w.log.mid(3), (QStringList{"musicPlayer: command STOP", "musicPlayer: command play"}));
    QCOMPARE(w.form.sound.effectCommand, std::string("play"));
}

void TestPlay::titleAnimation()
{
    Window w;
    // Stopped before the window opens: on a slow machine the wait for it to be shown can outlast
    // the first tick.
    w.form.animationTimer.stop();
    w.open();
    QVERIFY(w.form.titleAnimation->picture().isNull());
    for (int tick = 1; tick <= 16; ++tick) {
        w.form.tick();
        QCOMPARE(w.form.titleAnimation->picture(), w.form.game.puzzle.frameStore[tick % 16]);
        QCOMPARE(w.form.titleAnimation->picture(), w.form.frameStore->picture(tick % 16));
    }
    QCOMPARE(w.form.titleAnimation->geometry(), QRect(317, 16, 266, 74));
    // The timer itself ticks, also in idle mode.
    w.form.animationTimer.start();
    QTRY_COMPARE_WITH_TIMEOUT(int(w.form.game.puzzle.animFrame), 2, 2000);
}

// Sliding chosen, and while its game start waits in a yield, assembly chosen: the assembly game
// stands as its handler left it and the sliding walk never moves its boxes.
void TestPlay::newGameChosenDuringAYield()
{
    Window w;
    w.open();
    int ticks = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { QTest::mouseClick(w.form.assemblyButton, Qt::LeftButton); });
        ++ticks;
        QTest::mouseClick(w.form.slidingButton, Qt::LeftButton);
    });
    QTRY_COMPARE(ticks, 1);
    QCOMPARE(w.form.game.puzzle.mode, Mode::Assembly);
    QVERIFY(w.form.assemblyButton->isChecked());
    for (int n = 0; n < 100; ++n) {
        QCOMPARE(w.form.tray->geometry(n).topLeft(), QPoint(32 + 24 * (n % 10), 112 + 24 * (n / 10)));
        QVERIFY(w.form.tray->isShown(n));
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
    QCOMPARE(QApplication::focusWidget(), w.form.musicSwitch);
    QVERIFY(!w.tabTo(w.form.tray));
    // Tab enters the option buttons at the first; the arrows choose among them, left to right
    // on the screen: sliding, idle, assembling.
    QVERIFY(w.tabTo(w.form.slidingButton));
    w.type(Qt::Key_Right);
    w.type(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.form.assemblyButton);
    QCOMPARE(w.form.game.puzzle.mode, Mode::Assembly);
    QVERIFY(w.tabTo(w.form.tray));
    for (int p = 0; p < 100; ++p) {
        w.log.clear();
        w.walkTo(w.form.tray, w.trayOf(p));
        QCOMPARE(w.form.tray->cursorCell(), w.trayOf(p));
        w.type(Qt::Key_Space);
        QCOMPARE(w.form.game.puzzle.handPiece, p);
        QCOMPARE(w.form.hand->accessibleName(),
                 QString("Hand: the piece of column %1, row %2").arg(p % 10).arg(p / 10));
        w.type(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.form.board);
        w.walkTo(w.form.board, p);
        QCOMPARE(w.form.board->cursorCell(), p);
        w.type(p % 2 ? Qt::Key_Return : Qt::Key_Enter);
        if (p < 99) {
            QCOMPARE(w.form.game.puzzle.boardPiece[p], p);
            QCOMPARE(w.log, w.cue("no.wav") + w.cue("no.wav") + w.cue("Yes.wav"));
        }
        w.type(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.form.tray);
    }
    // The last put-down: pick-and-put, correct piece, completion, then the next picture.
    QCOMPARE(w.log, w.cue("no.wav") + w.cue("no.wav") + w.cue("Yes.wav") + w.cue("done.wav"));
    QCOMPARE(w.form.game.puzzle.pictureNo, 1);
    QCOMPARE(w.form.pictureNumber->text(), QString(" 2"));
    for (int n = 0; n < 100; ++n)
        QCOMPARE(w.form.board->picture(n), w.form.game.puzzle.emptyCellMarker);
    // Space and Enter were typed characters too, and went into the key history first.
    QCOMPARE(w.form.game.puzzle.keyHistory[3], ' ');
    QCOMPARE(w.form.game.puzzle.keyHistory[4], '\r');
}

// With the tray focused the digits still slide the tiles, the arrows only move the cursor, and
// Space on a tile does what a click does in sliding mode: nothing but enter the key history.
void TestPlay::slidingWithTheTrayFocused()
{
    Window w;
    w.open();
    QVERIFY(w.waitActive());
    QVERIFY(w.tabTo(w.form.slidingButton));
    w.type(Qt::Key_Space);
    QCOMPARE(w.form.game.puzzle.mode, Mode::Sliding);
    QVERIFY(w.tabTo(w.form.tray, true));
    for (int move = 0; move < 20; ++move) {
        const int x = w.form.game.puzzle.blank.column, y = w.form.game.puzzle.blank.row;
        const bool up = y < 9;
        const int tile = up ? w.form.game.tileAt({x, y + 1}) : w.form.game.tileAt({x, y - 1});
        w.log.clear();
        w.type(up ? Qt::Key_8 : Qt::Key_2, move % 2 ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(w.form.tray->geometry(tile).topLeft(), QPoint(32 + 24 * x, 112 + 24 * y));
        QCOMPARE(w.log, w.cue("move.wav"));
    }
    QCOMPARE(QApplication::focusWidget(), w.form.tray);

    const Cell blankBefore = w.form.game.puzzle.blank;
    std::vector<Cell> tilesBefore;
    for (const TrayBox &box : w.form.game.puzzle.tray)
        tilesBefore.push_back(box.cell);
    w.log.clear();
    const int tile = w.form.game.tileAt({0, 0}) ? 0 : 1;
    w.walkTo(w.form.tray, tile);
    w.type(Qt::Key_Down, Qt::KeypadModifier);  // the keypad's arrow, with Num Lock off
    w.type(Qt::Key_Up);
    w.type(Qt::Key_Space);
    QVERIFY(w.log.isEmpty());
    QCOMPARE(w.form.game.puzzle.blank, blankBefore);
    for (int n = 0; n < 100; ++n)
        QCOMPARE(w.form.game.puzzle.tray[n].cell, tilesBefore[n]);
    QCOMPARE(w.form.game.puzzle.keyHistory[4], ' ');

    QTest::keyClicks(w.keyTarget(), "hopla");
    QCOMPARE(w.log, w.cue("done.wav"));
    QCOMPARE(w.form.game.puzzle.pictureNo, 1);
    QCOMPARE(QApplication::focusWidget(), w.form.tray);
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestPlay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_play.moc"
