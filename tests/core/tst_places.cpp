#include "harness.h"

#include <QTest>

using namespace morvik;
using morvik::test::Harness;

namespace morvik {
char *toString(const Holding &h)
{
    switch (h.what) {
    case Holding::What::Empty: return qstrdup("empty");
    case Holding::What::Piece: return qstrdup("piece " + QByteArray::number(h.piece));
    case Holding::What::Neither: return qstrdup("neither empty nor a piece");
    }
    return nullptr;
}
}  // namespace morvik

class TestPlaces : public QObject {
    Q_OBJECT

private slots:
    void assembly();
    void sliding();
    void boxOnTop_data();
    void boxOnTop();
    void handWithNoPicture();
    void boardCell99AfterSliding();
};

namespace {
const Holding empty = Holding::empty();
Holding piece(int n) { return Holding::of(n); }
}  // namespace

// Told by the pictures: a place a piece has left is empty, though its number stays behind.
void TestPlaces::assembly()
{
    Harness h;
    Game &g = h.game;
    g.chooseAssembly();
    const int p = h.p().trayPiece[23];
    const int q = h.p().trayPiece[40];
    g.clickTray(23);
    g.clickBoard(5);
    g.clickTray(40);
    g.clickBoard(7);
    g.clickBoard(7);
    QCOMPARE(h.p().boardPiece[7], q);

    const struct {
        Place place;
        int cell;
        Holding holds;
    } cases[] = {
        {Place::Tray, 23, empty},
        {Place::Tray, 40, empty},
        {Place::Tray, 41, piece(h.p().trayPiece[41])},
        {Place::Board, 5, piece(p)},
        {Place::Board, 6, empty},
        {Place::Board, 7, empty},
    };
    for (const auto &c : cases) {
        QCOMPARE(g.boxAt(c.place, c.cell), c.cell);
        QCOMPARE(g.inCell(c.place, c.cell), c.holds);
        QCOMPARE(g.inBox(c.place, c.cell), c.holds);
    }
    QCOMPARE(g.inHand(), piece(q));
}

// The tiles move, and a cell tells the tile standing there; the blank's cell shows no box. Board
// cell 99 keeps the tray's marker, which is neither empty nor a piece.
void TestPlaces::sliding()
{
    Harness h;
    Game &g = h.game;
    g.chooseAssembly();
    g.chooseSliding();
    QVERIFY(h.slidingConsistent());
    const int blank = h.p().blank.number();
    for (int cell = 0; cell < 100; ++cell) {
        const int tile = cell == blank ? -1 : h.game.tileAt(Cell::of(cell));
        QCOMPARE(g.boxAt(Place::Tray, cell), tile);
        QCOMPARE(g.inCell(Place::Tray, cell), tile < 0 ? empty : piece(tile));
    }
    QCOMPARE(g.boxAt(Place::Board, 99), 99);
    QCOMPARE(g.inCell(Place::Board, 99), Holding::neither());
    QCOMPARE(g.inCell(Place::Board, 98), empty);
    QCOMPARE(g.inHand(), empty);
}

// Where two tray boxes stand on one cell, the cell shows the one the design creates later: 99
// first, then 0 to 68, 70 to 98, and 69 last.
void TestPlaces::boxOnTop_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("shown");
    QTest::newRow("98 over 3") << 98 << 3 << true << 98;
    QTest::newRow("3 over 99") << 99 << 3 << true << 3;
    QTest::newRow("69 over all") << 3 << 69 << true << 69;
    QTest::newRow("70 over 0") << 0 << 70 << true << 70;
    QTest::newRow("a hidden box is not shown") << 98 << 3 << false << 3;
}

void TestPlaces::boxOnTop()
{
    QFETCH(int, box);
    QFETCH(int, cell);
    QFETCH(bool, visible);
    QFETCH(int, shown);
    Harness h;
    h.game.chooseAssembly();
    h.tray(box).cell = Cell::of(cell);
    h.tray(box).visible = visible;
    QCOMPARE(h.game.boxAt(Place::Tray, cell), shown);
    QCOMPARE(h.game.inCell(Place::Tray, cell), piece(h.p().trayPiece[shown]));
    QCOMPARE(h.game.boxAt(Place::Tray, box), -1);
}

// The hand shows no picture until the first assembly game. It carries no piece then, yet it is
// not empty either: a click on a full tray box picks nothing up, and one on an empty tray box
// puts nothing there, leaving the hand empty.
void TestPlaces::handWithNoPicture()
{
    Harness h;
    QCOMPARE(h.game.inHand(), Holding::neither());
    h.game.chooseAssembly();
    h.hand().picture = Picture();
    QCOMPARE(h.game.inHand(), Holding::neither());
    const Picture tray = h.tray(10).picture;
    h.game.clickTray(10);
    QCOMPARE(h.tray(10).picture, tray);
    QVERIFY(h.cues.empty());

    h.tray(11).picture = h.p().emptyTrayMarker;
    h.game.clickTray(11);
    QCOMPARE(h.game.inBox(Place::Tray, 11), empty);
    QCOMPARE(h.game.inHand(), empty);
    QCOMPARE(h.cues, std::vector<Cue>{Cue::PickAndPut});
}

// Board cell 99 keeps the tray's marker from a sliding game: not empty, so nothing is put down
// there, and picked up from by a click in the first yield of an assembly game, it gives the hand
// no piece but the marker, which the hand then holds as neither.
void TestPlaces::boardCell99AfterSliding()
{
    Harness h;
    h.game.chooseAssembly();
    h.game.chooseSliding();
    QCOMPARE(h.game.inBox(Place::Board, 99), Holding::neither());
    h.cues.clear();
    Holding hand, cell;
    h.onYield = [&] {
        h.game.clickBoard(99);
        hand = h.game.inHand();
        cell = h.game.inBox(Place::Board, 99);
    };
    h.game.chooseAssembly();
    QCOMPARE(hand, Holding::neither());
    QCOMPARE(cell, empty);
    QCOMPARE(h.cues, std::vector<Cue>{Cue::PickAndPut});
    QCOMPARE(h.game.inHand(), empty);
    QVERIFY(h.piecesConserved());
}

QTEST_GUILESS_MAIN(TestPlaces)
#include "tst_places.moc"
