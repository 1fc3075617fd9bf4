/*
 * Tests assembly mode through a Harness. chooseAssembly shuffles the 100 pieces into the tray
 * boxes, then clickTray and clickBoard carry one piece at a time in the hand. The tests check the
 * pictures shown, the piece numbers in trayPiece, boardPiece and handPiece, and the cues gathered
 * in h.cues. Each test builds its own Harness, and many clear h.cues partway so later comparisons
 * count only the cues after that point.
 */
#include "harness.h"

#include <QTest>

#include <random>

using namespace morvik;
using morvik::test::Harness;

class TestAssembly : public QObject {
    Q_OBJECT

private slots:
    void shuffleStart();
    void trayClicks();
    void boardClicks();
    void carryBetweenPlaces();
    void clicksOutsideAssemblyMode();
    void wrongCellPlaysOnlyThePickAndPutCue();
    void completingTheBoard();
    void completionNeedsEveryCellFilled_data();
    void completionNeedsEveryCellFilled();
    void lastPictureWrapsToTheFirst();
    void piecesAreConservedWhateverIsClicked();
};

// The tray box that holds piece p.
static std::int16_t trayOf(Harness &h, int p)
{
    // A box is skipped while it shows the empty-tray marker, because trayPiece keeps its number
    // after the piece is picked up, as trayClicks checks. Returns -1 when the piece is in the hand
    // or on the board.
    for (std::int16_t i = 0; i < 100; ++i)
        if (!(h.tray(i).picture == h.p().emptyTrayMarker) && h.p().trayPiece[i] == p)
            return i;
    return -1;
}

static std::vector<Cue> pickAndPut(int n = 1)
{
    // The expected cue list for n plain moves, e.g. pickAndPut(2) is {PickAndPut, PickAndPut}.
    return std::vector<Cue>(static_cast<std::size_t>(n), Cue::PickAndPut);
}

void TestAssembly::shuffleStart()
{
    Harness h;
    h.game.chooseAssembly();
    QVERIFY(h.piecesConserved());
    int moved = 0;
    for (int i = 0; i < 100; ++i) {
        QVERIFY(h.tray(i).visible);
        QCOMPARE(h.tray(i).cell, Cell::of(i));
        QCOMPARE(h.board(i).picture, h.p().emptyCellMarker);
        QCOMPARE(Harness::pieceShown(h.tray(i).picture), h.p().trayPiece[i]);
        // Counts boxes not holding their own piece; requiring over 50 of 100 rejects a shuffle
        // that leaves the tray mostly in order.
        moved += h.p().trayPiece[i] != i;
    }
    QVERIFY(moved > 50);
    QCOMPARE(h.hand().picture, h.p().emptyCellMarker);
    QVERIFY(h.cues.empty());
}

void TestAssembly::trayClicks()
{
    Harness h;
    h.game.chooseAssembly();
    const Picture piece = h.tray(10).picture;
    const int number = h.p().trayPiece[10];

    h.game.clickTray(10);  // pick up
    QCOMPARE(h.hand().picture, piece);
    QCOMPARE(h.tray(10).picture.handle(), 0);
    QCOMPARE(h.p().handPiece, number);
    QCOMPARE(h.p().trayPiece[10], number);  // left in place
    QCOMPARE(h.cues, pickAndPut());

    h.game.clickTray(11);  // a full box while carrying: nothing
    QCOMPARE(h.cues, pickAndPut());
    QCOMPARE(h.hand().picture, piece);

    h.game.clickTray(10);  // put back
    QCOMPARE(h.tray(10).picture, piece);
    QCOMPARE(h.hand().picture, h.p().emptyCellMarker);
    QCOMPARE(h.cues, pickAndPut(2));

    h.game.clickTray(10);  // pick up again, then an empty box with an empty hand does nothing
    h.game.clickTray(10);
    h.game.clickTray(10);
    h.cues.clear();
    // Box 10 was emptied by the pick-up above, so these two clicks put back and pick up again,
    // giving two cues.
    h.game.clickTray(10);
    h.game.clickTray(10);
    QCOMPARE(h.cues, pickAndPut(2));
    h.cues.clear();
    h.game.clickTray(10);
    h.game.clickTray(10);
    h.game.clickTray(10);
    QVERIFY(h.piecesConserved());
}

void TestAssembly::boardClicks()
{
    Harness h;
    h.game.chooseAssembly();
    h.game.clickBoard(7);  // empty cell, empty hand
    QVERIFY(h.cues.empty());
    h.game.clickTray(trayOf(h, 7));
    const Picture seven = h.hand().picture;
    h.cues.clear();
    h.game.clickBoard(7);
    QCOMPARE(h.board(7).picture, seven);
    QCOMPARE(h.hand().picture, h.p().emptyCellMarker);
    QCOMPARE(h.p().boardPiece[7], 7);
    // A piece dropped on its own cell adds CorrectPiece after the PickAndPut.
    QCOMPARE(h.cues, (std::vector<Cue>{Cue::PickAndPut, Cue::CorrectPiece}));

    h.game.clickTray(trayOf(h, 8));
    h.cues.clear();
    h.game.clickBoard(7);  // full cell while carrying: nothing
    QVERIFY(h.cues.empty());
    // A wrong cell still records the piece's number in boardPiece but adds only PickAndPut.
    h.game.clickBoard(9);  // piece 8 on the wrong cell
    QCOMPARE(h.cues, pickAndPut());
    QCOMPARE(h.p().boardPiece[9], 8);
    h.cues.clear();

    h.game.clickBoard(7);  // pick up from the board; the number stays
    QCOMPARE(h.hand().picture, seven);
    QCOMPARE(h.board(7).picture, h.p().emptyCellMarker);
    QCOMPARE(h.p().boardPiece[7], 7);
    QCOMPARE(h.p().handPiece, 7);
    QCOMPARE(h.cues, pickAndPut());
    QVERIFY(h.piecesConserved());
}

void TestAssembly::carryBetweenPlaces()
{
    Harness h;
    h.game.chooseAssembly();
    const std::int16_t a = trayOf(h, 42);
    const std::int16_t b = trayOf(h, 43);
    h.game.clickTray(b);
    // Emptying box b here is what makes the tray-to-tray move below possible, since a full box
    // refuses a carried piece.
    h.game.clickBoard(0);  // 43 to the board leaves box b empty
    h.cues.clear();
    h.game.clickTray(a);  // tray to tray
    h.game.clickTray(b);
    QCOMPARE(h.p().trayPiece[b], 42);
    QCOMPARE(h.tray(a).picture.handle(), 0);
    h.game.clickBoard(0);  // board to board
    h.game.clickBoard(1);
    QCOMPARE(h.p().boardPiece[1], 43);
    // Like trayPiece, boardPiece keeps the number of a piece taken off cell 0.
    QCOMPARE(h.p().boardPiece[0], 43);
    QCOMPARE(h.board(0).picture, h.p().emptyCellMarker);
    h.game.clickBoard(1);  // board to tray
    h.game.clickTray(a);
    QCOMPARE(h.p().trayPiece[a], 43);
    QCOMPARE(Harness::pieceShown(h.tray(a).picture), 43);
    // The six clicks after the clear are each a plain move: no piece lands on its own cell.
    QCOMPARE(h.cues, pickAndPut(6));
    QVERIFY(h.piecesConserved());
}

void TestAssembly::clicksOutsideAssemblyMode()
{
    // -1 leaves the mode the Harness starts in; 0 and 1 choose idle and sliding. Every seventh box
    // and cell, 0 to 98, is clicked.
    for (int mode : {-1, 0, 1}) {
        Harness h;
        if (mode == 0)
            h.game.chooseIdle();
        if (mode == 1)
            h.game.chooseSliding();
        h.cues.clear();
        const Puzzle before = h.game.puzzle;
        for (std::int16_t i = 0; i < 100; i += 7) {
            h.game.clickTray(i);
            h.game.clickBoard(i);
        }
        QVERIFY(h.cues.empty());
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(h.tray(i).picture, before.tray[i].picture);
            QCOMPARE(h.board(i).picture, before.board[i].picture);
        }
        QCOMPARE(h.hand().picture, before.hand.picture);
    }
}

// Fills every cell but `last` with its own piece.
static void fillAllBut(Harness &h, int last)
{
    // Relies on an empty hand at the start. Each piece is taken from wherever trayOf finds it and
    // dropped on its own cell; last = -1 fills all 100 cells and so completes the board.
    for (int p = 0; p < 100; ++p) {
        if (p == last)
            continue;
        h.game.clickTray(trayOf(h, p));
        h.game.clickBoard(static_cast<std::int16_t>(p));
    }
}

void TestAssembly::wrongCellPlaysOnlyThePickAndPutCue()
{
    Harness h;
    h.game.chooseAssembly();
    fillAllBut(h, 55);
    h.cues.clear();
    // Picks up piece 54 from its correct cell and drops it on empty cell 55. Every cell is then
    // occupied, but with no CorrectPiece cue the picture does not advance.
    h.game.clickBoard(54);
    h.game.clickBoard(55);  // piece 54 on cell 55
    QCOMPARE(h.cues, pickAndPut(2));
    QCOMPARE(h.p().pictureNo, 0);
}

void TestAssembly::completingTheBoard()
{
    Harness h;
    h.game.chooseAssembly();
    fillAllBut(h, 99);
    h.game.clickTray(trayOf(h, 99));
    h.cues.clear();
    h.game.clickBoard(99);
    // The last correct piece adds Completion. pictureNo goes from 0 to 1, shown as " 2". The mode
    // stays Assembly and every cell is emptied for the next picture.
    QCOMPARE(h.cues, (std::vector<Cue>{Cue::PickAndPut, Cue::CorrectPiece, Cue::Completion}));
    QCOMPARE(h.p().pictureNo, 1);
    QCOMPARE(h.p().pictureNumber, std::string(" 2"));
    QCOMPARE(h.p().mode, Mode::Assembly);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(h.board(i).picture, h.p().emptyCellMarker);
    QVERIFY(h.piecesConserved());
}

// A cell counts only while it shows its own piece: an empty cell 0 (whose number starts at 0) or a
// correct piece taken away again leaves the board unfinished.
void TestAssembly::completionNeedsEveryCellFilled_data()
{
    QTest::addColumn<int>("emptyCell");
    QTest::addColumn<int>("last");
    QTest::newRow("cell 0 never filled") << 0 << 99;
    QTest::newRow("cell 37 filled and emptied again") << 37 << 99;
    QTest::newRow("cell 99 filled and emptied again") << 99 << 98;
}

void TestAssembly::completionNeedsEveryCellFilled()
{
    QFETCH(int, emptyCell);
    QFETCH(int, last);
    Harness h;
    h.game.chooseAssembly();
    // With emptyCell 0 the fill simply skips cell 0. Otherwise all but `last` are filled,
    // emptyCell's piece is taken off and dropped in the first empty tray box, and only then is
    // `last` placed.
    fillAllBut(h, emptyCell == 0 ? 0 : last);
    if (emptyCell != 0) {
        h.game.clickBoard(static_cast<std::int16_t>(emptyCell));  // take it off again
        for (std::int16_t i = 0; i < 100; ++i)
            if (h.tray(i).picture == h.p().emptyTrayMarker) {
                h.game.clickTray(i);
                break;
            }
        // The cell's number survives the removal, so only the shown picture tells the board that
        // the cell is empty.
        QCOMPARE(h.p().boardPiece[emptyCell], emptyCell);
        h.cues.clear();
        h.game.clickTray(trayOf(h, last));
        h.game.clickBoard(static_cast<std::int16_t>(last));
    }
    QCOMPARE(h.board(emptyCell).picture, h.p().emptyCellMarker);
    // The final placement is correct yet does not complete. With emptyCell 0, that placement is
    // piece 99 from the fill.
    QCOMPARE(h.cues.back(), Cue::CorrectPiece);
    QVERIFY(std::find(h.cues.begin(), h.cues.end(), Cue::Completion) == h.cues.end());
    QCOMPARE(h.p().pictureNo, 0);
    // Filling the empty cell completes the board.
    h.game.clickTray(trayOf(h, emptyCell));
    h.game.clickBoard(static_cast<std::int16_t>(emptyCell));
    QCOMPARE(h.cues.back(), Cue::Completion);
    QCOMPARE(h.p().pictureNo, 1);
}

void TestAssembly::lastPictureWrapsToTheFirst()
{
    Harness h;
    // Set before the start so the start shows picture 15. Completing it must wrap pictureNo to 0,
    // label " 1" and show the first stored picture as the preview.
    h.p().pictureNo = 14;
    h.game.chooseAssembly();
    QCOMPARE(h.p().pictureNumber, std::string(" 15"));
    fillAllBut(h, -1);
    QCOMPARE(h.p().pictureNo, 0);
    QCOMPARE(h.p().pictureNumber, std::string(" 1"));
    QCOMPARE(h.p().preview, h.p().pictureStore[0]);
}

void TestAssembly::piecesAreConservedWhateverIsClicked()
{
    for (unsigned seed = 0; seed < 10; ++seed) {
        Harness h;
        h.game.chooseAssembly();
        std::mt19937 clicks(seed);
        for (int i = 0; i < 3000; ++i) {
            // Each click draws a box or cell from 0 to 99, then a coin for tray or board. The seed
            // in the failure message lets mt19937 repeat the same 3000 clicks.
            const auto index = static_cast<std::int16_t>(clicks() % 100);
            if (clicks() % 2)
                h.game.clickTray(index);
            else
                h.game.clickBoard(index);
        }
        QVERIFY2(h.piecesConserved(), qPrintable(QString("seed %1").arg(seed)));
    }
}

QTEST_GUILESS_MAIN(TestAssembly)
#include "tst_assembly.moc"
