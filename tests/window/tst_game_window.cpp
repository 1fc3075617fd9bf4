/*
 * Qt Test suite for the main game window. Each test builds its own Window fixture, whose log
 * records the commands sent to the music and effects players. The test then drives the window
 * through its slots, simulated clicks and keys, or accessibility interfaces, and checks geometry,
 * pixels, puzzle state and that log. Layout tests read widgets straight after construction.
 * Keyboard, focus and screen-reader tests first open the window and wait until it is active,
 * because focus and key delivery need an active window. Two tests run the application event loop
 * and end it by clicking the close label.
 */
#include "assets.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QDir>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace morvik;
using morvik::test::Window;

// Each private slot is run by QTest::qExec as one test, in declaration order; a slot ending in
// _data supplies the rows that QFETCH reads in the slot of the same name without it.
class TestGameWindow : public QObject {
    Q_OBJECT

private slots:
    void windowIsFixedAndCentred();
    void controlsAtTheirDesignPlaces_data();
    void controlsAtTheirDesignPlaces();
    void arraysAtTheirDesignPlaces();
    void captionsAndToolTips();
    void loadSetsUpTheMusicInOrder();
    void soundPathsFromARootDirectory();
    void soundPathsKeepTheStartFolderBytes();
    void boardShowsLinesAndTrayNone();
    void clicksAndTipsFindTheBoxOnTop();
    void keysReachTheWindowWhateverHasTheFocus_data();
    void keysReachTheWindowWhateverHasTheFocus();
    void exitEndsCleanly();
    void exitDuringAYield();
    void cursorKeys_data();
    void cursorKeys();
    void focusFrameOnlyWhileAGridHasTheFocus();
    void focusLeavesAGridThatIsHidden();
    void cellsForAScreenReader();
    void handSaysWhatHappened();
    void togglesClickThroughTheirAction();
};

// The window has no frame and a fixed size, with minimum equal to maximum, and is centred on the
// primary screen's available area.
void TestGameWindow::windowIsFixedAndCentred()
{
    Window w;
    QVERIFY(w.gameWindow.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.gameWindow.backdrop->size(), QSize(610, 415));
    QCOMPARE(w.gameWindow.backdrop->pos(), QPoint(1, 1));
    QCOMPARE(w.gameWindow.minimumSize(), w.gameWindow.maximumSize());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A tolerance of one pixel allows for rounding when the window's and the screen's sizes differ
    // by an odd number.
    QVERIFY(qAbs(w.gameWindow.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w.gameWindow.geometry().center().y() - screen.center().y()) <= 1);
    // The window icon holds every drawn size, each given as drawn, never scaled from another.
    QList<int> iconSizes;
    // Each available size is read back as a pixmap and compared pixel by pixel with the asset of
    // that width; both are converted to ARGB32 so that only pixel values count, not storage
    // format.
    for (const QSize size : w.gameWindow.windowIcon().availableSizes()) {
        iconSizes << size.width();
        QCOMPARE(w.gameWindow.windowIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                 assets::icon(size.width()).convertToFormat(QImage::Format_ARGB32));
    }
    // The widths must come in exactly this order, which also proves that no further sizes exist.
    QCOMPARE(iconSizes, QList<int>({16, 24, 32, 48, 64, 128, 256}));
    // The backdrop's picture is larger than the backdrop widget itself: 611 by 428 against 610 by
    // 415.
    QCOMPARE(w.gameWindow.backdrop->picture().size(), QSize(611, 428));
}

// One row per control gives its name, its geometry in backdrop coordinates, and whether it is
// shown when the window starts.
void TestGameWindow::controlsAtTheirDesignPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("shown");
    QTest::newRow("preview") << "preview" << QRect(34, 16, 69, 72) << true;
    QTest::newRow("titleAnimation") << "titleAnimation" << QRect(317, 16, 257, 73) << true;
    QTest::newRow("pictureNumber") << "pictureNumber" << QRect(176, 8, 89, 73) << true;
    QTest::newRow("credit") << "credit" << QRect(536, 400, 73, 17) << true;
    QTest::newRow("closeLabel") << "closeLabel" << QRect(592, 0, 17, 17) << true;
    QTest::newRow("musicSwitch") << "musicSwitch" << QRect(112, 32, 15, 15) << true;
    QTest::newRow("effectsSwitch") << "effectsSwitch" << QRect(112, 56, 15, 15) << true;
    QTest::newRow("slidingButton") << "slidingButton" << QRect(104, 376, 17, 9) << true;
    QTest::newRow("idleButton") << "idleButton" << QRect(288, 376, 17, 9) << true;
    QTest::newRow("assemblyButton") << "assemblyButton" << QRect(440, 376, 17, 9) << true;
    // The hand and the two markers start hidden.
    QTest::newRow("hand") << "hand" << QRect(296, 328, 25, 25) << false;
    QTest::newRow("emptyCellMarker") << "emptyCellMarker" << QRect(296, 112, 25, 25) << false;
    QTest::newRow("emptyTrayMarker") << "emptyTrayMarker" << QRect(296, 136, 25, 25) << false;
}

void TestGameWindow::controlsAtTheirDesignPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(bool, shown);
    Window w;
    // The map turns a row's name into the window's widget; at() throws on a missing name, so each
    // data row needs a matching entry here.
    const std::map<QString, QWidget *> controls{
        {"preview", w.gameWindow.preview},     {"titleAnimation", w.gameWindow.titleAnimation},     {"pictureNumber", w.gameWindow.pictureNumber},
        {"credit", w.gameWindow.credit},     {"closeLabel", w.gameWindow.closeLabel},     {"musicSwitch", w.gameWindow.musicSwitch},
        {"effectsSwitch", w.gameWindow.effectsSwitch},     {"slidingButton", w.gameWindow.slidingButton},   {"assemblyButton", w.gameWindow.assemblyButton},
        {"idleButton", w.gameWindow.idleButton},   {"hand", w.gameWindow.hand}, {"emptyCellMarker", w.gameWindow.emptyCellMarker},
        {"emptyTrayMarker", w.gameWindow.emptyTrayMarker}};
    QWidget *control = controls.at(name);
    QCOMPARE(control->geometry(), place);
    // isHidden reads the widget's own hidden flag, so the check holds even though the window has
    // never been shown.
    QCOMPARE(!control->isHidden(), shown);
    QCOMPARE(control->parentWidget(), w.gameWindow.backdrop);
}

void TestGameWindow::arraysAtTheirDesignPlaces()
{
    Window w;
    // Both grids are ten by ten, with cell n at column n % 10 and row n / 10; for n = 23 the tray
    // box lies at (104, 160) and the board box at (416, 160).
    for (int n = 0; n < 100; ++n) {
        const int column = n % 10, row = n / 10;
        QCOMPARE(w.gameWindow.tray->geometry(n), QRect(32 + 24 * column, 112 + 24 * row, 24, 24));
        // Board boxes are 25 pixels wide on a 24-pixel pitch, so neighbours overlap by one pixel;
        // tray boxes are 24 wide and just touch.
        QCOMPARE(w.gameWindow.board->geometry(n), QRect(344 + 24 * column, 112 + 24 * row, 25, 25));
        QVERIFY(!w.gameWindow.tray->isShown(n));
        QVERIFY(!w.gameWindow.board->isShown(n));
    }
    // The fifteen picture boxes sit in a row at y 432 and the sixteen frame boxes in a row at y
    // 456, each spaced 32 pixels apart.
    for (int i = 0; i < 15; ++i) {
        QCOMPARE(w.gameWindow.pictureStore->geometry(i), QRect(32 + 32 * i, 432, 25, 17));
        QCOMPARE(w.gameWindow.pictureStore->picture(i), w.gameWindow.game.puzzle.pictureStore[i]);
    }
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(w.gameWindow.frameStore->geometry(i), QRect(32 + 32 * i, 456, 25, 17));
        QVERIFY(w.gameWindow.frameStore->isShown(i));
        // Out of sight below the client area.
        QVERIFY(!w.gameWindow.backdrop->rect().intersects(w.gameWindow.frameStore->geometry(i)));
    }
    QCOMPARE(w.gameWindow.emptyCellMarker->picture(), w.gameWindow.game.puzzle.emptyCellMarker);
    // A handle of 0 means the tray marker holds no picture at all.
    QCOMPARE(w.gameWindow.emptyTrayMarker->picture().handle(), 0);
}

// Checks the texts, fonts, initial check states and accessible names of the labels and buttons.
void TestGameWindow::captionsAndToolTips()
{
    Window w;
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString("X"));
    QCOMPARE(w.gameWindow.pictureNumber->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(w.gameWindow.pictureNumber->font().bold());
    QCOMPARE(w.gameWindow.pictureNumber->font().pointSizeF(), 50.25);
    QCOMPARE(QFontInfo(w.gameWindow.pictureNumber->font()).family(), QString("Liberation Serif"));
    QCOMPARE(w.gameWindow.credit->text(), QString("Velto 25.11.00"));
    QCOMPARE(w.gameWindow.credit->toolTip(), QString("Quilb from VELTO in 25/10/00"));
    // Its lowest two rows lie outside the client area; the text stays whole above them.
    const QFontMetrics credit(w.gameWindow.credit->font());
    QVERIFY(credit.horizontalAdvance(w.gameWindow.credit->text()) <= w.gameWindow.credit->width());
    QVERIFY(credit.height() <= w.gameWindow.credit->height() - 2);
    QCOMPARE(w.gameWindow.closeLabel->text(), QString("x"));
    // The tool tip holds one non-ASCII letter, and the next line checks that it survives as the
    // code point U+010D.
    QCOMPARE(w.gameWindow.closeLabel->toolTip(), QString::fromUtf8("Vysko\u010d..."));
    QCOMPARE(w.gameWindow.closeLabel->toolTip().at(5).unicode(), 0x010d);
    QVERIFY(w.gameWindow.musicSwitch->isChecked());
    QVERIFY(w.gameWindow.effectsSwitch->isChecked());
    // Idle is the starting mode, so only its option is checked.
    QVERIFY(w.gameWindow.idleButton->isChecked());
    QVERIFY(!w.gameWindow.slidingButton->isChecked());
    QVERIFY(!w.gameWindow.assemblyButton->isChecked());
    QCOMPARE(w.gameWindow.slidingButton->accessibleName(), QString("Sliding"));
    QCOMPARE(w.gameWindow.assemblyButton->accessibleName(), QString("Assembling"));
    QCOMPARE(w.gameWindow.idleButton->accessibleName(), QString("Idle"));
    QCOMPARE(w.gameWindow.musicSwitch->accessibleName(), QString("Music"));
    QCOMPARE(w.gameWindow.effectsSwitch->accessibleName(), QString("Effects"));
    QCOMPARE(w.gameWindow.closeLabel->accessibleName(), QString("Close"));
    // The mode buttons and switches carry no caption text; they are named only through their
    // accessible names.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             w.gameWindow.slidingButton, w.gameWindow.assemblyButton, w.gameWindow.idleButton, w.gameWindow.musicSwitch, w.gameWindow.effectsSwitch})
        QVERIFY(b->text().isEmpty());
}

// Loading records the folder it started in, sets the effects command to play, starts at picture 0
// in idle mode, and sends the players exactly five commands in this order.
void TestGameWindow::loadSetsUpTheMusicInOrder()
{
    Window w;
    const QString dir = QDir::currentPath();
    QCOMPARE(QString::fromStdString(w.gameWindow.sound.startFolder), dir);
    QCOMPARE(w.gameWindow.sound.effectCommand, std::string("play"));
    QCOMPARE(w.gameWindow.game.puzzle.pictureNo, 0);
    QCOMPARE(w.gameWindow.game.puzzle.mode, Mode::Idle);
    QCOMPARE(w.log, (QStringList{"musicPlayer: file " + dir + "/ST.Mid", "musicPlayer: command play",
                                 "musicPlayer: level 300", "effectsPlayer: level 1000", "musicPlayer: flag true"}));
}

// From the root directory the start folder is "/", and appending "/ST.Mid" gives "//ST.Mid": the
// path is joined without being normalised.
void TestGameWindow::soundPathsFromARootDirectory()
{
    const QString before = QDir::currentPath();
    QDir::setCurrent("/");
    // The window is built while the root is current, and the old directory is restored at once so
    // that later tests are unaffected.
    auto w = std::make_unique<Window>();
    QDir::setCurrent(before);
    QCOMPARE(w->log.first(), QString("musicPlayer: file //ST.Mid"));
    // Sliding mode makes the digit keys move the blank, and clearing the log leaves only what the
    // keys themselves send.
    w->gameWindow.slidingClicked();
    w->log.clear();
    // Keys for opposite directions are tried so that some move succeeds wherever the blank is, and
    // a move plays move.wav.
    for (char key : {'8', '2', '4', '6'}) {
        // keyTyped takes its key as a 16-bit integer.
        std::int16_t code = key;
        w->gameWindow.keyTyped(code);
    }
    QVERIFY(w->log.contains("effectsPlayer: file //move.wav"));
}

// A start folder whose name is not valid UTF-8 (a Windows-1250 "č" is the byte 0xE8): the sound
// paths hold its bytes unchanged.
void TestGameWindow::soundPathsKeepTheStartFolderBytes()
{
    // QTemporaryDir removes itself and its contents when it goes out of scope.
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // The folder name is appended as raw bytes, so it reaches the file system without any
    // conversion.
    const std::filesystem::path folder = std::filesystem::path(base.path().toStdString()) / "\xE8";
    std::filesystem::create_directory(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    // The window is built with that folder current, and the previous directory is restored
    // straight after.
    std::filesystem::current_path(folder);
    auto w = std::make_unique<Window>();
    std::filesystem::current_path(before);
    // native() gives the bytes as the file system holds them, so the comparison is byte for byte.
    QCOMPARE(w->gameWindow.sound.startFolder, folder.native());
    // The music player was handed only one file, the tune in the start folder.
    QCOMPARE(w->musicPlayer.files, std::vector<std::string>{folder.native() + "/ST.Mid"});
    w->gameWindow.slidingClicked();
    // Opposite keys are used so that whatever row the blank starts on, one of the two can move it
    // and play a move sound.
    std::int16_t key = '8';
    w->gameWindow.keyTyped(key);
    key = '2';
    w->gameWindow.keyTyped(key);
    QCOMPARE(w->effectsPlayer.files.back(), folder.native() + "/move.wav");
}

// Board boxes are a pixel larger than their pictures and each lies above its right and lower
// neighbours, so lines of their background colour show between the cells; the tray has none.
void TestGameWindow::boardShowsLinesAndTrayNone()
{
    // An assembly game fills the board with empty-cell markers and the tray with pieces.
    Window w;
    w.gameWindow.assemblyClicked();
    // Grabbing the backdrop renders it together with its children, in backdrop coordinates.
    const QImage shot = w.gameWindow.backdrop->grab().toImage();
    // The lines take the colour of the window palette's Button role.
    const QRgb face = w.gameWindow.palette().color(QPalette::Button).rgb();
    const QRgb marker = imageOf(w.gameWindow.game.puzzle.emptyCellMarker).pixel(2, 2);
    // Worked for i = 1: box 0 covers x 344 to 368 but its picture only 344 to 367, so x 368 shows
    // the face colour, while (346, 114) falls inside box 0's picture and shows the marker's pixel
    // (2, 2).
    for (int i = 1; i <= 10; ++i) {
        QCOMPARE(shot.pixel(344 + 24 * i, 112 + 5), face);  // vertical lines, the right edge last
        QCOMPARE(shot.pixel(344 + 5, 112 + 24 * i), face);  // horizontal lines, the bottom edge last
        QCOMPARE(shot.pixel(346 + 24 * i - 24, 114), marker);
    }
    for (int n = 0; n < 100; ++n) {
        const QImage cell = imageOf(w.gameWindow.game.puzzle.tray[n].picture);
        const QPoint at(32 + 24 * (n % 10), 112 + 24 * (n / 10));
        // Sampling each tray cell's first and last pixel shows that its picture fills all 24 by 24
        // pixels, with no line in between.
        QCOMPARE(shot.pixel(at), cell.pixel(0, 0));
        QCOMPARE(shot.pixel(at + QPoint(23, 23)), cell.pixel(23, 23));
    }
}

// A board box lies above its right and lower neighbours, so its one-pixel strip takes the click;
// a tool tip names the tile under the mouse, wherever the shuffle put it.
void TestGameWindow::clicksAndTipsFindTheBoxOnTop()
{
    Window w;
    // A sliding game shows the shuffled tiles with one blank.
    w.gameWindow.slidingClicked();
    // boxAt takes coordinates local to the grid, so each point is shifted by the grid's position.
    const QPoint board = w.gameWindow.board->pos();
    // x 368 is the last column of box 0 and the first of box 1; box 0 lies on top, so it wins,
    // while 369 belongs to box 1 alone. The same holds for y 136 between box 0 and box 10.
    QCOMPARE(w.gameWindow.board->boxAt(QPoint(368, 120) - board), 0);
    QCOMPARE(w.gameWindow.board->boxAt(QPoint(369, 120) - board), 1);
    QCOMPARE(w.gameWindow.board->boxAt(QPoint(344, 136) - board), 0);
    QCOMPARE(w.gameWindow.board->boxAt(QPoint(344, 137) - board), 10);
    const int tile = w.gameWindow.game.tileAt({0, 0});
    const QPoint tray = w.gameWindow.tray->pos();
    // A point five pixels inside the blank's cell finds no box, so boxAt returns -1.
    const int blank = w.gameWindow.tray->boxAt(QPoint(32 + 24 * w.gameWindow.game.puzzle.blank.column + 5,
                                                    112 + 24 * w.gameWindow.game.puzzle.blank.row + 5) - tray);
    QCOMPARE(blank, -1);
    // Tray boxes are numbered by tile, not by place: the box found at (40, 120) in the top-left
    // cell is the tile the game holds at column 0, row 0.
    QCOMPARE(w.gameWindow.tray->boxAt(QPoint(40, 120) - tray), tile);
    QCOMPARE(w.gameWindow.tray->toolTip(tile), QString::fromStdString(w.gameWindow.game.puzzle.tray[tile].toolTip));

    // In an assembly game a click on a tray cell picks its piece into the hand and empties that
    // cell's picture; a click on board cell 11 then puts the piece there.
    w.gameWindow.assemblyClicked();
    const int piece = w.gameWindow.game.puzzle.trayPiece[0];
    w.click(w.gameWindow.tray, 0);
    QCOMPARE(w.gameWindow.game.puzzle.handPiece, piece);
    QCOMPARE(w.gameWindow.tray->picture(0).handle(), 0);
    w.click(w.gameWindow.board, 11);
    QCOMPARE(w.gameWindow.game.puzzle.boardPiece[11], piece);
}

void TestGameWindow::keysReachTheWindowWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    // One row for each control that can hold the focus, plus "window" for no focused widget at
    // all.
    for (const char *name : {"slidingButton", "assemblyButton", "idleButton", "musicSwitch", "effectsSwitch", "tray", "board", "window"})
        QTest::newRow(name) << name;
}

void TestGameWindow::keysReachTheWindowWhateverHasTheFocus()
{
    QFETCH(QString, focus);
    Window w;
    // Sliding mode makes keypad 8 move the blank.
    w.gameWindow.slidingClicked();
    w.open();
    QVERIFY(QTest::qWaitForWindowActive(&w.gameWindow));
    const std::map<QString, QWidget *> controls{
        {"slidingButton", w.gameWindow.slidingButton}, {"assemblyButton", w.gameWindow.assemblyButton}, {"idleButton", w.gameWindow.idleButton},
        {"musicSwitch", w.gameWindow.musicSwitch},   {"effectsSwitch", w.gameWindow.effectsSwitch},   {"tray", w.gameWindow.tray},
        {"board", w.gameWindow.board},  {"window", &w.gameWindow}};
    QWidget *target = controls.at(focus);
    // Once the window is active, some widget holds the focus; clearing it leaves none.
    if (focus == "window")
        QApplication::focusWidget()->clearFocus();
    else
        target->setFocus();
    // QTRY_COMPARE retries while processing events, because focus changes are delivered through
    // the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), focus == "window" ? nullptr : target);
    QWidget *receiver = w.keyTarget();

    const std::int16_t blankY = w.gameWindow.game.puzzle.blank.row;
    // Q and keypad 8 land in the last two places of keyHistory as 'q' and '8', with index 4
    // holding the newest key and index 3 the one before it.
    QTest::keyClick(receiver, Qt::Key_Q);
    QTest::keyClick(receiver, Qt::Key_8, Qt::KeypadModifier);
    QCOMPARE(w.gameWindow.game.puzzle.keyHistory[3], 'q');
    QCOMPARE(w.gameWindow.game.puzzle.keyHistory[4], '8');
    // Keypad 8 moves the blank to row + 1 unless it already lies on the last row, 9.
    if (blankY < 9)
        QCOMPARE(w.gameWindow.game.puzzle.blank.row, blankY + 1);
    // The focused control still gets its key: a space chooses the focused option.
    if (focus.startsWith("Option") && focus != "slidingButton") {
        QTest::keyClick(receiver, Qt::Key_Space);
        QCOMPARE(w.gameWindow.game.puzzle.keyHistory[4], ' ');
        QVERIFY(static_cast<QAbstractButton *>(target)->isChecked());
        QCOMPARE(int(w.gameWindow.game.puzzle.mode), focus == "assemblyButton" ? 2 : 0);
    }
}

void TestGameWindow::exitEndsCleanly()
{
    Window w;
    w.gameWindow.show();
    // A zero-delay timer fires only once exec() runs the event loop, so the click happens inside
    // it; exec returning 0 shows the loop was quit normally.
    QTimer::singleShot(0, [&] { QTest::mouseClick(w.gameWindow.closeLabel, Qt::LeftButton); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(w.gameWindow.isHidden());
    // Nothing is sent to the players at the exit.
    QCOMPARE(w.log.size(), 5);
}

// The "x" clicked while a new game waits in its yield: the window closes, the game start is
// abandoned and the program ends normally.
void TestGameWindow::exitDuringAYield()
{
    Window w;
    w.gameWindow.show();
    // The outer callback first queues a second zero-delay timer and then clicks Sliding. That
    // click starts a new game, which yields to the event loop, and the queued timer fires inside
    // the yield and clicks the close label.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { QTest::mouseClick(w.gameWindow.closeLabel, Qt::LeftButton); });
        QTest::mouseClick(w.gameWindow.slidingButton, Qt::LeftButton);
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(w.gameWindow.isHidden());
    // closed() reports that the game saw the window close.
    QVERIFY(w.gameWindow.game.closed());
    // The picture number was already set to 1 when the close came, but no tray cell was ever
    // shown.
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 1"));
    for (int n = 0; n < 100; ++n)
        QVERIFY(!w.gameWindow.tray->isShown(n));
}

// Keys to the focused tray from a cursor cell: the arrows stop at the edges, Home and End go to
// the row's ends and with Ctrl to the corners; keys that type a character move nothing.
void TestGameWindow::cursorKeys_data()
{
    // Cells are numbered row * 10 + column, so 44 is column 4, row 4, and 49 is the last cell of
    // that row.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    // Modifiers travel through the data table as plain ints and are turned back into flags when
    // used.
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, keypad = Qt::KeypadModifier;
    QTest::newRow("right") << 44 << int(Qt::Key_Right) << none << 45;
    QTest::newRow("right at the edge") << 49 << int(Qt::Key_Right) << none << 49;
    QTest::newRow("left") << 44 << int(Qt::Key_Left) << none << 43;
    QTest::newRow("left at the edge") << 40 << int(Qt::Key_Left) << none << 40;
    // Down and up add or subtract 10, one whole row, and stop on the first or last row.
    QTest::newRow("down") << 44 << int(Qt::Key_Down) << none << 54;
    QTest::newRow("down at the edge") << 94 << int(Qt::Key_Down) << none << 94;
    QTest::newRow("up") << 44 << int(Qt::Key_Up) << none << 34;
    QTest::newRow("up at the edge") << 4 << int(Qt::Key_Up) << none << 4;
    QTest::newRow("home") << 47 << int(Qt::Key_Home) << none << 40;
    QTest::newRow("end") << 41 << int(Qt::Key_End) << none << 49;
    QTest::newRow("ctrl+home") << 47 << int(Qt::Key_Home) << ctrl << 0;
    QTest::newRow("ctrl+end") << 41 << int(Qt::Key_End) << ctrl << 99;
    // With the keypad modifier an arrow key still moves the cursor, while keypad 8 types '8' and
    // moves nothing.
    QTest::newRow("keypad up, Num Lock off") << 44 << int(Qt::Key_Up) << keypad << 34;
    QTest::newRow("keypad 8, Num Lock on") << 44 << int(Qt::Key_8) << keypad << 44;
    QTest::newRow("a letter") << 44 << int(Qt::Key_A) << none << 44;
}

void TestGameWindow::cursorKeys()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    Window w;
    // Assembly mode shows the tray so that it can take the focus.
    w.gameWindow.assemblyClicked();
    w.open();
    QVERIFY(QTest::qWaitForWindowActive(&w.gameWindow));
    w.gameWindow.tray->setFocus(Qt::TabFocusReason);
    // moveCursorTo sets the starting cell directly, and the key's effect is then read back from
    // cursorCell.
    w.gameWindow.tray->moveCursorTo(from);
    // The newest history entry is kept so the test can later prove that a key which types nothing
    // never reached the handler.
    const std::int16_t history = w.gameWindow.game.puzzle.keyHistory[4];
    QTest::keyClick(w.gameWindow.tray, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.gameWindow.tray->cursorCell(), to);
    // A key that types nothing never reaches the window's key handler.
    if (!QTest::keyToAscii(Qt::Key(key)))
        QCOMPARE(w.gameWindow.game.puzzle.keyHistory[4], history);
    // Cursor movement plays nothing, so the log still holds only the five commands from loading.
    QVERIFY(w.log.size() == 5);
}

// The cursor's frame shows only while the tray or the board has the focus, on a piece and on the
// empty-cell marker alike, and leaves every pixel as it was once the focus is gone.
void TestGameWindow::focusFrameOnlyWhileAGridHasTheFocus()
{
    Window w;
    w.gameWindow.assemblyClicked();
    w.open();
    QVERIFY(QTest::qWaitForWindowActive(&w.gameWindow));
    // With no focus anywhere, the plain grab is the reference that every framed grab is compared
    // with.
    QApplication::focusWidget()->clearFocus();
    const QImage plain = w.gameWindow.backdrop->grab().toImage();
    // Each grid is tried on a corner cell, a middle cell and the opposite corner.
    for (PictureArray *grid : {w.gameWindow.tray, w.gameWindow.board}) {
        for (const int cell : {0, 37, 99}) {
            grid->moveCursorTo(cell);
            grid->setFocus(Qt::TabFocusReason);
            const QImage framed = w.gameWindow.backdrop->grab().toImage();
            // cell() gives the rectangle in the same coordinates as the backdrop grab, where it is
            // checked.
            const QRect frame = grid->cell(cell);
            // Black all round the cell's edge, white just inside: it shows on any picture.
            for (int i = 0; i < frame.width(); ++i) {
                QCOMPARE(framed.pixel(frame.left() + i, frame.top()), qRgb(0, 0, 0));
                QCOMPARE(framed.pixel(frame.right(), frame.top() + i), qRgb(0, 0, 0));
            }
            for (int i = 1; i < frame.width() - 1; ++i) {
                QCOMPARE(framed.pixel(frame.left() + i, frame.top() + 1), qRgb(255, 255, 255));
                QCOMPARE(framed.pixel(frame.left() + 2, frame.top() + i), qRgb(255, 255, 255));
            }
            // Nothing else differs.
            for (int y = 0; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x)
                    if (!frame.contains(x, y) && plain.pixel(x, y) != framed.pixel(x, y))
                        QFAIL(qPrintable(QString("pixel (%1, %2) changed outside the frame").arg(x).arg(y)));
            // Once the focus goes, the whole backdrop must match the plain image again.
            grid->clearFocus();
            QCOMPARE(w.gameWindow.backdrop->grab().toImage(), plain);
        }
    }
}

// Idle mode chosen while the tray has the focus: the hidden tray gives it up and takes no more.
void TestGameWindow::focusLeavesAGridThatIsHidden()
{
    Window w;
    w.gameWindow.assemblyClicked();
    w.open();
    QVERIFY(QTest::qWaitForWindowActive(&w.gameWindow));
    w.gameWindow.tray->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w.gameWindow.tray);
    // Choosing idle mode hides both grids.
    w.gameWindow.idleClicked();
    QVERIFY(!w.gameWindow.tray->hasFocus());
    // Both grids switch to NoFocus, so neither can be reached with Tab, which tabTo confirms for
    // the tray.
    QCOMPARE(w.gameWindow.tray->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w.gameWindow.board->focusPolicy(), Qt::NoFocus);
    QVERIFY(!w.tabTo(w.gameWindow.tray));
}

// What a screen reader finds in the tray and the board: a hundred cells each, named by column,
// row and whether a piece lies there, the sliding tool tip as description, one action that
// clicks, and the focus on the cursor cell.
void TestGameWindow::cellsForAScreenReader()
{
    Window w;
    w.open();
    QVERIFY(QTest::qWaitForWindowActive(&w.gameWindow));
    w.gameWindow.slidingClicked();
    // Interfaces from queryAccessibleInterface are owned by Qt's accessibility cache, so the test
    // never deletes them.
    QAccessibleInterface *tray = QAccessible::queryAccessibleInterface(w.gameWindow.tray);
    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(w.gameWindow.board);
    QCOMPARE(tray->childCount(), 100);
    QCOMPARE(board->childCount(), 100);
    // The blank's cell index is row * 10 + column, matching the tray's numbering.
    const int blank = 10 * w.gameWindow.game.puzzle.blank.row + w.gameWindow.game.puzzle.blank.column;
    const int tile = w.gameWindow.game.tileAt({(blank + 1) % 10, (blank + 1) / 10 % 10});
    // The next cell wraps from 99 back to 0.
    const int next = (blank + 1) % 100;
    QCOMPARE(tray->child(blank)->text(QAccessible::Name),
             QString("Column %1, row %2, empty").arg(blank % 10).arg(blank / 10));
    QCOMPARE(tray->child(next)->text(QAccessible::Name),
             QString("Column %1, row %2, piece").arg(next % 10).arg(next / 10));
    // A full cell's description is the tool tip of the tile it shows.
    QCOMPARE(tray->child(next)->text(QAccessible::Description), w.gameWindow.tray->toolTip(tile));
    QCOMPARE(tray->child(next)->role(), QAccessible::Button);
    QCOMPARE(tray->child(next)->parent(), tray);
    QCOMPARE(tray->indexOfChild(tray->child(next)), next);
    // childAt at the centre of cell 37 must return that same child, so hit testing agrees with
    // each child's rectangle.
    QCOMPARE(tray->childAt(tray->child(37)->rect().center().x(), tray->child(37)->rect().center().y()),
             tray->child(37));

    // In an assembly game the cells carry no description.
    w.gameWindow.assemblyClicked();
    QAccessibleInterface *cell = tray->child(23);
    QCOMPARE(cell->text(QAccessible::Description), QString());
    QAccessibleActionInterface *click = cell->actionInterface();
    QVERIFY(click);
    QCOMPARE(click->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    const int piece = w.gameWindow.game.puzzle.trayPiece[23];
    w.log.clear();
    // Pressing through the action interface acts as a click on the cell, so its piece moves into
    // the hand.
    click->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(w.gameWindow.game.puzzle.handPiece, piece);
    QCOMPARE(w.log, w.cue("no.wav"));
    // Cell 23 is column 3, row 2, and it is empty once its piece is in the hand.
    QCOMPARE(cell->text(QAccessible::Name), QString("Column 3, row 2, empty"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.gameWindow.hand)->text(QAccessible::Name),
             QString("Hand: the piece of column %1, row %2").arg(piece % 10).arg(piece / 10));
    // The board cell whose index equals the piece number is that piece's own place.
    board->child(piece)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(w.gameWindow.game.puzzle.boardPiece[piece], piece);
    QCOMPARE(board->child(piece)->text(QAccessible::Name),
             QString("Column %1, row %2, piece").arg(piece % 10).arg(piece / 10));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.gameWindow.hand)->text(QAccessible::Name),
             QString("Hand: empty"));

    // The focus follows the cursor, cell by cell. (The focus events a screen reader hears are
    // checked over AT-SPI, where accessibility is switched on.)
    QVERIFY(w.tabTo(w.gameWindow.board));
    // Tabbing to the board puts the accessible focus on its cursor cell, cell 0.
    QCOMPARE(board->focusChild(), board->child(0));
    QVERIFY(board->child(0)->state().focused);
    // Right moves the cursor and the accessible focus to cell 1 together.
    w.type(Qt::Key_Right);
    QCOMPARE(board->focusChild(), board->child(1));
    QVERIFY(board->child(1)->state().focused);
    QVERIFY(!board->child(0)->state().focused);
    // The tray, which lacks the focus, reports no focused child.
    QCOMPARE(tray->focusChild(), nullptr);

    w.gameWindow.idleClicked();
    // In idle mode the tray and each of its cells are reported invisible.
    QVERIFY(tray->state().invisible);
    QVERIFY(tray->child(0)->state().invisible);
}

// What the hand says to a screen reader when what it holds changes: the piece picked up, the piece
// put down (the one that completes the picture too), or the piece that a new game took away, chosen
// with a button or brought by the cheat word. While the hand stays as it is, it says nothing.
void TestGameWindow::handSaysWhatHappened()
{
    Window w;
    QStringList said;
    // announce is replaced so that each message is recorded; a message meant for another widget
    // gets a prefix, so a step that produces one fails its comparison.
    w.gameWindow.announce = [&](QWidget *widget, const QString &message) {
        said << (widget == w.gameWindow.hand ? message : "not the hand: " + message);
    };
    w.open();
    // Messages name column p % 10 and row p / 10; for p = 23 that is column 3, row 2.
    const auto pickedUp = [](int p) { return QString("Picked up the piece of column %1, row %2").arg(p % 10).arg(p / 10); };
    const QString putDown = "Put the piece down", newGame = "New game: the hand is empty";
    // trayOf gives the tray cell currently holding piece p, so pieces can be picked up by number.
    const auto pickUp = [&](int p) { Window::click(w.gameWindow.tray, w.trayOf(p)); };
    const auto completeTheBoard = [&] {
        for (int p = 0; p < 100; ++p) {
            pickUp(p);
            Window::click(w.gameWindow.board, p);
        }
        // Filling the board gives one pick-up and one put-down message for each of the 100 pieces,
        // 200 in all; dropping the first 196 keeps those of pieces 98 and 99.
        said = said.mid(196);
    };
    // Each step holds a name, an action, and the exact messages it must produce, in order.
    const std::vector<std::tuple<const char *, std::function<void()>, QStringList>> steps = {
        {"an assembly game chosen", [&] { w.gameWindow.assemblyClicked(); }, {}},
        {"a piece picked up", [&] { pickUp(5); }, {pickedUp(5)}},
        {"a click on a full tray cell", [&] { Window::click(w.gameWindow.tray, w.trayOf(6)); }, {}},
        {"the piece put down on a wrong cell", [&] { Window::click(w.gameWindow.board, 6); }, {putDown}},
        {"the piece picked up from the board", [&] { Window::click(w.gameWindow.board, 6); }, {pickedUp(5)}},
        {"a new game chosen with a piece in the hand", [&] { w.gameWindow.assemblyClicked(); }, {newGame}},
        {"a piece picked up", [&] { pickUp(7); }, {pickedUp(7)}},
        {"the cheat word", [&] { QTest::keyClicks(w.keyTarget(), "hopla"); }, {newGame}},
        // Sliding leaves the hand as it is; the next assembly game empties it.
        {"a piece picked up", [&] { pickUp(3); }, {pickedUp(3)}},
        {"a sliding game chosen", [&] { w.gameWindow.slidingClicked(); }, {}},
        {"an assembly game chosen", [&] { w.gameWindow.assemblyClicked(); }, {newGame}},
        // The last two pieces of a whole board, the last of which brings the next picture.
        {"the board completed", completeTheBoard, {pickedUp(98), putDown, pickedUp(99), putDown}},
    };
    // Each step runs, then its messages are taken and the list is emptied, so every step is
    // checked on its own.
    for (const auto &[what, step, expected] : steps) {
        step();
        const QStringList got = std::exchange(said, {});
        QVERIFY2(got == expected, qPrintable(QString("%1: said '%2', expected '%3'")
                                                 .arg(what, got.join("', '"), expected.join("', '"))));
    }
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 3"));
}

// The check boxes' and option buttons' accessible action is a click: the game hears it.
void TestGameWindow::togglesClickThroughTheirAction()
{
    Window w;
    w.open();
    // press checks that the first action offered is the press action, then triggers it.
    auto press = [](QWidget *button) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    // Option buttons report themselves as radio buttons and switches as check boxes.
    QCOMPARE(QAccessible::queryAccessibleInterface(w.gameWindow.assemblyButton)->role(), QAccessible::RadioButton);
    QCOMPARE(QAccessible::queryAccessibleInterface(w.gameWindow.effectsSwitch)->role(), QAccessible::CheckBox);
    QVERIFY(QAccessible::queryAccessibleInterface(w.gameWindow.effectsSwitch)->state().checked);
    press(w.gameWindow.assemblyButton);
    // QTRY_COMPARE keeps processing events until the press has taken effect.
    QTRY_COMPARE(w.gameWindow.game.puzzle.mode, Mode::Assembly);
    QCOMPARE(w.gameWindow.pictureNumber->text(), QString(" 1"));
    QVERIFY(QAccessible::queryAccessibleInterface(w.gameWindow.assemblyButton)->state().checked);
    // Pressed again, it starts a new game, as a click does.
    const std::vector<std::int16_t> first(w.gameWindow.game.puzzle.trayPiece, w.gameWindow.game.puzzle.trayPiece + 100);
    press(w.gameWindow.assemblyButton);
    QTRY_VERIFY(std::vector<std::int16_t>(w.gameWindow.game.puzzle.trayPiece, w.gameWindow.game.puzzle.trayPiece + 100) != first);
    press(w.gameWindow.slidingButton);
    QTRY_COMPARE(w.gameWindow.game.puzzle.mode, Mode::Sliding);
    press(w.gameWindow.effectsSwitch);
    // Turning the effects switch off sets the effects command to "stop".
    QTRY_COMPARE(w.gameWindow.sound.effectCommand, std::string("stop"));
    QVERIFY(!QAccessible::queryAccessibleInterface(w.gameWindow.effectsSwitch)->state().checked);
}

int main(int argc, char **argv)
{
    // The application object is built before the test object so that widgets can be created; qExec
    // runs every slot and returns non-zero when a test fails.
    Application app(argc, argv);
    TestGameWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_game_window.moc"
