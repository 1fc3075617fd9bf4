/*
 * Checks the sliding puzzle's keys. 8, 2, 4 and 6 move the blank one cell and slide the
 * neighbouring tile into its old place. Keys against an edge, or outside sliding mode, move
 * nothing, and the word hopla completes the picture in either playing mode. grid and boxCells
 * snapshot tiles and box cells for before and after comparisons, and blankTo places the blank from
 * the solved start. The shuffle is traced through a Random that logs the blank at each reseed.
 */
#include "harness.h"

#include <QTest>

#include <set>
#include <random>

using namespace morvik;
using morvik::test::Harness;

Q_DECLARE_METATYPE(std::string)

class TestSliding : public QObject {
    Q_OBJECT

private slots:
    void keyAgainstEdge_data();
    void keyAgainstEdge();
    void acceptedMovesSlideTheTile_data();
    void acceptedMovesSlideTheTile();
    void oppositeKeysUndo();
    void shuffleAndMovesKeepGridAndTilesAgreeing();
    void walkNeverUndoesItsLastMove();
    void walkIsPinnedForAFixedClock();
    void digitsOutsideSlidingMode();
    void cheatWord_data();
    void cheatWord();
    void clockRandom();
    void wordBegunInIdleMode();
    void moveBeforeTheFirstLayout();
};

// The tile at every cell, row by row.
static std::vector<int> grid(const Harness &h)
{
    std::vector<int> tiles;
    for (int n = 0; n < 100; ++n)
        tiles.push_back(h.game.tileAt(Cell::of(n)));
    return tiles;
}

// Where every tray box stands.
static std::vector<Cell> boxCells(const Harness &h)
{
    std::vector<Cell> cells;
    for (const TrayBox &box : h.game.puzzle.tray)
        cells.push_back(box.cell);
    return cells;
}

// Puts the blank at (column, row) with accepted moves from the solved start.
static void blankTo(Harness &h, int column, int row)
{
    // The layout starts solved with the blank at (9,9); '6' steps it one column left and '2' one
    // row up. Only cells up and left of (9,9) can be reached, and the cues of these moves are
    // cleared.
    h.p().mode = Mode::Sliding;
    h.game.layOutBoard();
    while (h.p().blank.column > column)
        h.game.typeKey('6');
    while (h.p().blank.row > row)
        h.game.typeKey('2');
    h.cues.clear();
}

void TestSliding::keyAgainstEdge_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("8 in the bottom row") << '8' << 4 << 9;
    QTest::newRow("2 in the top row") << '2' << 4 << 0;
    QTest::newRow("4 in the right column") << '4' << 9 << 4;
    QTest::newRow("6 in the left column") << '6' << 0 << 4;
}

void TestSliding::keyAgainstEdge()
{
    QFETCH(char, key);
    QFETCH(int, column);
    QFETCH(int, row);
    Harness h;
    blankTo(h, column, row);
    const Puzzle before = h.game.puzzle;
    const std::vector<int> gridBefore = grid(h);
    const std::vector<Cell> positions = boxCells(h);

    h.game.typeKey(key);

    // A move against an edge changes nothing and plays no cue, yet the key is recorded. keyHistory
    // keeps five keys with the newest at index 4 and the older ones shifted down one.
    QVERIFY(h.cues.empty());
    QCOMPARE(h.p().blank, before.blank);
    QCOMPARE(grid(h), gridBefore);
    QCOMPARE(boxCells(h), positions);
    QCOMPARE(h.p().keyHistory[4], key);
    QCOMPARE(h.p().keyHistory[3], before.keyHistory[4]);
}

void TestSliding::acceptedMovesSlideTheTile_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("dx");  // where the blank goes
    QTest::addColumn<int>("dy");
    QTest::newRow("8: the tile below slides up") << '8' << 0 << 1;
    QTest::newRow("2: the tile above slides down") << '2' << 0 << -1;
    QTest::newRow("4: the tile on the right slides left") << '4' << 1 << 0;
    QTest::newRow("6: the tile on the left slides right") << '6' << -1 << 0;
}

void TestSliding::acceptedMovesSlideTheTile()
{
    QFETCH(char, key);
    QFETCH(int, dx);
    QFETCH(int, dy);
    Harness h;
    blankTo(h, 5, 5);
    // dx, dy say where the blank goes, so the tile read there must end in (5,5), in the grid and
    // in its box's cell. For example, '4' moves the blank to (6,5) and that tile to (5,5).
    const int tile = h.game.tileAt({5 + dx, 5 + dy});
    h.game.typeKey(key);
    QCOMPARE(h.cues, std::vector<Cue>{Cue::Move});
    QCOMPARE(h.p().blank.column, 5 + dx);
    QCOMPARE(h.p().blank.row, 5 + dy);
    QCOMPARE(h.game.tileAt({5, 5}), tile);
    QCOMPARE(h.tray(tile).cell, (Cell{5, 5}));
    QVERIFY(h.slidingConsistent());
}

void TestSliding::oppositeKeysUndo()
{
    Harness h;
    blankTo(h, 4, 4);
    const Cell blankBefore = h.p().blank;
    const std::vector<int> gridBefore = grid(h);
    const std::vector<Cell> positions = boxCells(h);
    // From (4,4) all four keys are accepted; 8 then 2 and 4 then 6 cancel, and each plays one cue.
    h.keys("8246");
    QCOMPARE(h.cues.size(), std::size_t{4});
    QCOMPARE(h.p().blank, blankBefore);
    QCOMPARE(grid(h), gridBefore);
    QCOMPARE(boxCells(h), positions);
}

void TestSliding::shuffleAndMovesKeepGridAndTilesAgreeing()
{
    for (unsigned seed = 0; seed < 20; ++seed) {
        Harness h;
        // A clock fixed at the seed makes each shuffle repeatable, and mt19937 picks 500 moves;
        // keys against an edge are refused, yet grid, blank and tiles must still agree.
        h.random = ClockRandom([seed] { return std::uint64_t{seed}; });
        h.game.chooseSliding();
        QVERIFY(h.slidingConsistent());
        QVERIFY(!h.tray(99).visible);
        std::mt19937 keys(seed);
        const char digits[] = "8246";
        for (int i = 0; i < 500; ++i)
            h.game.typeKey(digits[keys() % 4]);
        QVERIFY2(h.slidingConsistent(), qPrintable(QString("seed %1").arg(seed)));
    }
}

// The blank's position at every reseed, that is before every step of the walk.
struct TracingRandom : Random {
    ClockRandom inner{[] { return std::uint64_t{7}; }};
    const Puzzle *puzzle = nullptr;
    std::vector<std::pair<int, int>> trail;
    float draw() override { return inner.draw(); }
    // Logs a cell only while puzzle is set and only if it differs from the last entry, so reseeds
    // with no move between them add nothing.
    void reseed() override
    {
        inner.reseed();
        if (puzzle && (trail.empty() || trail.back() != std::make_pair(puzzle->blank.column, puzzle->blank.row)))
            trail.emplace_back(puzzle->blank.column, puzzle->blank.row);
    }
};

void TestSliding::walkNeverUndoesItsLastMove()
{
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Harness h;
        TracingRandom random;
        random.inner = ClockRandom([seed] { return seed; });
        // A second Game built around the tracing random works on a copy of the harness's puzzle.
        // The pointer is cleared after chooseSliding, so nothing after the shuffle is logged.
        Game game(h, random, h, h);
        game.puzzle = h.game.puzzle;
        random.puzzle = &game.puzzle;
        game.chooseSliding();
        random.puzzle = nullptr;
        auto &trail = random.trail;
        // No reseed follows the walk's last step, so its end cell is appended here unless already
        // logged.
        if (trail.back() != std::make_pair(game.puzzle.blank.column, game.puzzle.blank.row))
            trail.emplace_back(game.puzzle.blank.column, game.puzzle.blank.row);
        QVERIFY(trail.size() > 20);
        // trail[i] equal to trail[i-2] would be a step straight back; each step must also reach a
        // neighbouring cell, at distance 1.
        for (std::size_t i = 2; i < trail.size(); ++i)
            QVERIFY2(trail[i] != trail[i - 2], qPrintable(QString("seed %1 step %2").arg(seed).arg(i)));
        for (std::size_t i = 1; i < trail.size(); ++i) {
            const int distance = std::abs(trail[i].first - trail[i - 1].first)
                + std::abs(trail[i].second - trail[i - 1].second);
            QCOMPARE(distance, 1);
        }
    }
}

// A fixed clock makes both shuffles repeatable: they end as they ended when this was written.
void TestSliding::walkIsPinnedForAFixedClock()
{
    Harness h;
    h.game.chooseSliding();
    QCOMPARE(std::make_pair(int(h.p().blank.column), int(h.p().blank.row)), std::make_pair(4, 1));
    std::vector<int> row0;
    for (int column = 0; column < 10; ++column)
        row0.push_back(h.game.tileAt({column, 0}));
    QCOMPARE(row0, (std::vector<int>{0, 1, 13, 4, 5, 3, 6, 8, 9, 19}));
    h.game.chooseAssembly();
    const std::vector<int> tray(h.p().trayPiece, h.p().trayPiece + 10);
    QCOMPARE(tray, (std::vector<int>{69, 71, 33, 26, 4, 9, 16, 37, 25, 38}));
}

void TestSliding::digitsOutsideSlidingMode()
{
    Harness h;
    // With no mode chosen, keys are not even recorded: no cue, and keyHistory stays all zeros.
    h.keys("8246abc");  // no mode chosen yet
    QVERIFY(h.cues.empty());
    for (auto key : h.p().keyHistory)
        QCOMPARE(key, 0);

    h.game.chooseAssembly();
    h.cues.clear();
    const Cell blankBefore = h.p().blank;
    // In assembly mode the digits are recorded, newest at index 4, but move no blank and no piece.
    h.keys("8246");
    QVERIFY(h.cues.empty());
    QCOMPARE(h.p().blank, blankBefore);
    QCOMPARE(h.p().keyHistory[1], '8');
    QCOMPARE(h.p().keyHistory[4], '6');
    QVERIFY(h.piecesConserved());
}

void TestSliding::cheatWord_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<std::string>("typed");
    QTest::addColumn<bool>("matches");
    // Only the last five keys count: "xx8hopla" and "hoxlahopla" end in the word and match, while
    // "hopxla" never has it in a row and capitals differ.
    QTest::newRow("sliding") << 1 << std::string("hopla") << true;
    QTest::newRow("assembly") << 2 << std::string("hopla") << true;
    QTest::newRow("after other keys") << 1 << std::string("xx8hopla") << true;
    QTest::newRow("capitals") << 1 << std::string("HOPLA") << false;
    QTest::newRow("one wrong letter") << 2 << std::string("hoxla") << false;
    QTest::newRow("wrong, then the whole word") << 1 << std::string("hoxlahopla") << true;
    QTest::newRow("a letter in between") << 1 << std::string("hopxla") << false;
}

void TestSliding::cheatWord()
{
    QFETCH(int, mode);
    QFETCH(std::string, typed);
    QFETCH(bool, matches);
    Harness h;
    if (mode == 1)
        h.game.chooseSliding();
    else
        h.game.chooseAssembly();
    h.cues.clear();
    const int yieldsBefore = h.yields;
    h.keys(typed.c_str());
    // A match completes the picture and starts the next game in the same mode: one Completion cue,
    // played last, pictureNo 0 to 1 shown as " 2", and more yields.
    if (matches) {
        QCOMPARE(std::count(h.cues.begin(), h.cues.end(), Cue::Completion), 1);
        QCOMPARE(h.cues.back(), Cue::Completion);
        QCOMPARE(h.p().pictureNo, 1);
        QCOMPARE(h.p().pictureNumber, std::string(" 2"));
        QCOMPARE(h.p().mode, static_cast<Mode>(mode));
        QVERIFY(h.yields > yieldsBefore);
        if (mode == 1)
            QVERIFY(h.slidingConsistent());
        else
            QVERIFY(h.piecesConserved());
    } else {
        QVERIFY(h.cues.empty() || h.cues.back() != Cue::Completion);
        QCOMPARE(h.p().pictureNo, 0);
    }
}

void TestSliding::clockRandom()
{
    // Reseeding within one tick of a stopped clock still moves on.
    ClockRandom random([] { return std::uint64_t{5}; });
    std::set<float> draws;
    for (int i = 0; i < 1000; ++i) {
        random.reseed();
        const float r = random.draw();
        QVERIFY(r >= 0.0f && r < 1.0f);
        draws.insert(r);
    }
    // More than 990 distinct draws out of 1000 show that each reseed moves the state on although
    // the clock always returns 5.
    QVERIFY(draws.size() > 990);
}

// Letters typed in idle mode do not count towards the word.
void TestSliding::wordBegunInIdleMode()
{
    Harness h;
    h.keys("hop");
    // "hop" typed before any mode is dropped, so "la" in sliding mode ends no word.
    h.game.chooseSliding();
    h.cues.clear();
    h.keys("la");
    QVERIFY(h.cues.empty());
    QCOMPARE(h.p().pictureNo, 0);
}

// Before the first layout the grid reads 0 everywhere: a key typed in the first yield of the first
// sliding game moves the blank and slides tray box 0, hidden still, which the layout then puts home.
void TestSliding::moveBeforeTheFirstLayout()
{
    Harness h;
    Cell box0, box10, blank, box0LaidOut;
    h.onYield = [&] {
        // Runs at the first yield, before the layout. '8' takes the blank from row 0 to (0,1), and
        // because every cell still reads 0 the tile moved is box 0, which lands at (0,-1).
        h.game.typeKey('8');
        box0 = h.tray(0).cell;
        box10 = h.tray(10).cell;
        blank = h.p().blank;
        h.onYield = [&] { box0LaidOut = h.tray(0).cell; };  // after the layout, before the walk
    };
    h.game.chooseSliding();
    QCOMPARE(h.cues, std::vector<Cue>{Cue::Move});
    QCOMPARE(blank, (Cell{0, 1}));
    QCOMPARE(box0, (Cell{0, -1}));
    QCOMPARE(box10, (Cell{0, 1}));
    QCOMPARE(box0LaidOut, (Cell{0, 0}));
    QVERIFY(h.slidingConsistent());
}

QTEST_GUILESS_MAIN(TestSliding)
#include "tst_sliding.moc"
