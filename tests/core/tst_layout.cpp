/*
 * Checks that laying out the board returns grid, blank and piece numbers to the solved start
 * whatever game came before, and sets up tray and board boxes differently for each mode. The
 * data-driven tests take a fresh Harness, maybe play a game through play, write the mode straight
 * into the puzzle and call layOutBoard. The other tests go through the choose calls and read back
 * tool tips, picture numbers and the cuts the harness records.
 */
#include "harness.h"

#include <QTest>

using namespace morvik;
using morvik::test::Harness;

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void solvedStartInEveryMode_data();
    void solvedStartInEveryMode();
    void boxesPerMode_data();
    void boxesPerMode();
    void slidingToolTips_data();
    void slidingToolTips();
    void pictureSequence();
    void cellsAreCutFromTheCurrentPicture();
};

// The game (or none) played before, then the mode laid out.
void TestLayout::solvedStartInEveryMode_data()
{
    // before uses play's numbering: -1 plays nothing, 1 a sliding game, 2 an assembly game. Each
    // is crossed with each mode, giving nine rows such as "after 1, mode 2".
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("mode");
    for (int before : {-1, 1, 2})
        for (int mode : {0, 1, 2})
            QTest::addRow("after %d, mode %d", before, mode) << before << mode;
}

// Leaves the puzzle mid-game so the layout has something to undo. Mode 1 shuffles and then types
// thirteen moves; mode 2 drops tray boxes 0 to 29 on board boxes 99 down to 70; any other value
// plays nothing.
static void play(Harness &h, int mode)
{
    if (mode == 1) {
        h.game.chooseSliding();
        h.keys("8888422226666");
    } else if (mode == 2) {
        h.game.chooseAssembly();
        for (std::int16_t i = 0; i < 30; ++i) {
            h.game.clickTray(i);
            h.game.clickBoard(static_cast<std::int16_t>(99 - i));
        }
    }
}

void TestLayout::solvedStartInEveryMode()
{
    QFETCH(int, before);
    QFETCH(int, mode);
    Harness h;
    play(h, before);
    h.p().mode = static_cast<Mode>(mode);
    h.game.layOutBoard();
    // Solved means cell (column, row) holds tile 10*row+column, so (3,2) holds 23; the blank's
    // cell (9,9) reads 0.
    for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 10; ++row)
            QCOMPARE(h.game.tileAt({column, row}), column == 9 && row == 9 ? 0 : 10 * row + column);
    QCOMPARE(h.p().blank.column, 9);
    QCOMPARE(h.p().blank.row, 9);
    // Piece numbers are reset as well: tray box i holds piece i and every board box 0, whatever
    // the assembly clicks moved.
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(h.p().trayPiece[i], i);
        QCOMPARE(h.p().boardPiece[i], 0);
    }
}

void TestLayout::boxesPerMode_data()
{
    solvedStartInEveryMode_data();
}

void TestLayout::boxesPerMode()
{
    QFETCH(int, before);
    QFETCH(int, mode);
    Harness h;
    h.p().clipSource = h.p().pictureStore[0];
    play(h, before);
    TrayBox tray99Before = h.tray(99);
    std::vector<std::int32_t> trayBefore, boardBefore;
    for (int i = 0; i < 100; ++i) {
        trayBefore.push_back(h.tray(i).picture.handle());
        boardBefore.push_back(h.board(i).picture.handle());
    }
    if (mode == 1)
        h.tray(99).visible = false;  // as choosing sliding mode leaves it
    h.p().mode = static_cast<Mode>(mode);
    h.game.layOutBoard();

    std::set<std::int32_t> handles;
    for (int n = 0; n < 100; ++n) {
        const TrayBox &tray = h.tray(n);
        const Box &board = h.board(n);
        // In mode 1 box 99 stays out of the sliding grid, so the layout leaves its picture, cell
        // and tip alone, and board box 99 shows the tray's empty marker.
        if (mode == 1 && n == 99) {
            QCOMPARE(tray.picture.handle(), tray99Before.picture.handle());
            QCOMPARE(tray.cell, tray99Before.cell);
            QCOMPARE(tray.toolTip, tray99Before.toolTip);
            QVERIFY(!tray.visible);
            QCOMPARE(board.picture, h.p().emptyTrayMarker);
            continue;
        }
        QCOMPARE(tray.cell, Cell::of(n));
        QCOMPARE(tray.visible, mode != 0);
        QCOMPARE(board.visible, mode != 0);
        // Mode 0 puts the boxes home and hides them but cuts nothing, so every picture keeps its
        // handle; only board box 99 ends with handle 0.
        if (mode == 0) {
            QCOMPARE(tray.picture.handle(), trayBefore[n]);
            QCOMPARE(board.picture.handle(), n == 99 ? 0 : boardBefore[n]);
            QCOMPARE(tray.toolTip, std::string());
            continue;
        }
        // In the playing modes each tray box shows its own piece under a nonzero handle that is
        // not the empty marker; the set fails on any handle used twice.
        QCOMPARE(Harness::pieceShown(tray.picture), n);
        QVERIFY(tray.picture.handle() != 0);
        QVERIFY(!(tray.picture == h.p().emptyCellMarker));
        QVERIFY(handles.insert(tray.picture.handle()).second);
        QCOMPARE(board.picture, h.p().emptyCellMarker);
        if (mode == 2)
            QCOMPARE(tray.toolTip, std::string());
    }
}

void TestLayout::slidingToolTips_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("tip");
    // The tip gives the piece, then its column n%10 and its row n/10: piece 23 stands at column 3,
    // row 2.
    QTest::newRow("0") << 0 << " 0 =  0, 0";
    QTest::newRow("5") << 5 << " 5 =  5, 0";
    QTest::newRow("23") << 23 << " 23 =  3, 2";
    QTest::newRow("50") << 50 << " 50 =  0, 5";
    QTest::newRow("98") << 98 << " 98 =  8, 9";
}

void TestLayout::slidingToolTips()
{
    QFETCH(int, piece);
    QFETCH(QString, tip);
    Harness h;
    h.game.chooseSliding();
    // The tip travels with its tile, wherever the shuffle put it.
    QCOMPARE(QString::fromStdString(h.tray(piece).toolTip), tip);
}

// Each game start cuts the current picture; the cheat word moves on, 14 wraps to 0, and the
// number text never shows " 0" or " 16".
void TestLayout::pictureSequence()
{
    Harness h;
    QCOMPARE(h.p().pictureNumber, std::string("1"));
    h.game.chooseAssembly();
    QCOMPARE(h.p().pictureNumber, std::string(" 1"));
    QCOMPARE(h.p().preview, h.p().pictureStore[0]);
    QVERIFY(h.hand().visible);
    h.game.chooseAssembly();
    QCOMPARE(h.p().pictureNumber, std::string(" 1"));
    // Fifteen cheat words step pictureNo through 1..14 and wrap the fifteenth back to 0; the text
    // is always numberText of pictureNo+1.
    for (int i = 1; i <= 15; ++i) {
        h.keys("hopla");
        const int expected = i % 15;
        QCOMPARE(h.p().pictureNo, expected);
        QCOMPARE(h.p().pictureNumber, numberText(expected + 1));
        QCOMPARE(h.p().preview, h.p().pictureStore[expected]);
        QCOMPARE(h.p().clipSource, h.p().pictureStore[expected]);
    }
    // Idle mode keeps preview, number and hand.
    h.game.chooseIdle();
    QCOMPARE(h.p().pictureNumber, std::string(" 1"));
    QVERIFY(h.hand().visible);
}

// A game start cuts every cell of the current picture, in order, each into a picture of its own; a
// sliding layout leaves cell 99 uncut, and idle mode cuts nothing.
void TestLayout::cellsAreCutFromTheCurrentPicture()
{
    Harness h;
    h.p().pictureNo = 3;
    h.game.chooseAssembly();
    QCOMPARE(h.cuts.size(), std::size_t{100});
    for (int n = 0; n < 100; ++n)
        QCOMPARE(h.cuts[n], std::make_pair(3, n));
    h.cuts.clear();
    h.game.chooseSliding();
    QCOMPARE(h.cuts.size(), std::size_t{99});
    QCOMPARE(h.cuts.back(), std::make_pair(3, 98));
    const Picture before = h.tray(5).picture;
    h.cuts.clear();
    h.game.chooseIdle();
    QVERIFY(h.cuts.empty());
    QCOMPARE(h.tray(5).picture, before);
}

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
