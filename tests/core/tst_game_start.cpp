#include "harness.h"

#include <QTest>

using namespace morvik;
using morvik::test::Harness;

// Events that arrive while a game start waits in one of its yields.
class TestGameStart : public QObject {
    Q_OBJECT

private slots:
    void idleModeNeitherShufflesNorYields();
    void timerTickDuringAYield();
    void newerGameStartOvertakesTheWalk();
    void newerGameStartOvertakesThePreparation();
    void idleChosenDuringTheWalk();
    void keyDuringTheWalkYield();
    void closingDuringAYieldAbandonsTheStart();
    void animationCycle();
};

void TestGameStart::idleModeNeitherShufflesNorYields()
{
    Harness h;
    h.game.chooseIdle();
    QCOMPARE(h.yields, 0);
    h.game.shufflePieces();
    QCOMPARE(h.yields, 0);
    for (int i = 0; i < 100; ++i)
        QVERIFY(!h.tray(i).visible);
    QCOMPARE(h.p().pictureNumber, std::string("1"));
}

void TestGameStart::timerTickDuringAYield()
{
    Harness h;
    h.onYield = [&] { h.game.advanceAnimation(); };
    h.game.chooseSliding();
    QCOMPARE(h.p().animFrame, 1);
    QCOMPARE(h.yields, 2);  // the preparation, then the walk
    QVERIFY(h.slidingConsistent());
}

void TestGameStart::newerGameStartOvertakesTheWalk()
{
    Harness h;
    int yields = 0;
    // The sliding start yields in its preparation (1st), then before the walk (2nd): choose
    // assembly mode there. The older walk must not move boxes of the new assembly layout.
    h.onYield = [&] {
        ++yields;
        h.onYield = [&] {
            ++yields;
            h.game.chooseAssembly();
        };
    };
    h.game.chooseSliding();
    QCOMPARE(h.p().mode, Mode::Assembly);
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(h.tray(i).cell, Cell::of(i));
        QVERIFY(h.tray(i).visible);
    }
    QVERIFY(h.piecesConserved());
    QCOMPARE(h.p().blank.column, 9);
    QCOMPARE(h.p().blank.row, 9);
}

void TestGameStart::newerGameStartOvertakesThePreparation()
{
    Harness h;
    h.game.chooseAssembly();
    h.onYield = [&] { h.game.chooseSliding(); };
    h.game.chooseAssembly();
    // The sliding game stands as its handler left it: the older assembly start did not lay out.
    QCOMPARE(h.p().mode, Mode::Sliding);
    QVERIFY(!h.tray(99).visible);
    QVERIFY(h.slidingConsistent());
    QVERIFY(!(h.p().blank.column == 9 && h.p().blank.row == 9));
}

void TestGameStart::idleChosenDuringTheWalk()
{
    // Idle mode starts no game, so the walk goes on; everything stays consistent and hidden.
    Harness h;
    h.onYield = [&] { h.onYield = [&] { h.game.chooseIdle(); }; };
    h.game.chooseSliding();
    QCOMPARE(h.p().mode, Mode::Idle);
    QVERIFY(h.slidingConsistent());
    for (int i = 0; i < 99; ++i)
        QVERIFY(!h.tray(i).visible);
}

void TestGameStart::keyDuringTheWalkYield()
{
    Harness h;
    h.onYield = [&] { h.onYield = [&] { h.game.typeKey('2'); }; };
    h.game.chooseSliding();
    QCOMPARE(h.cues, std::vector<Cue>{Cue::Move});
    QVERIFY(h.slidingConsistent());
}

void TestGameStart::closingDuringAYieldAbandonsTheStart()
{
    for (int yieldNo : {1, 2}) {
        Harness h;
        h.game.chooseAssembly();
        const Puzzle before = h.game.puzzle;
        if (yieldNo == 1) {
            // In the preparation: nothing is laid out after it.
            h.onYield = [&] { h.game.close(); };
            h.keys("hopla");
            for (int i = 0; i < 100; ++i)
                QCOMPARE(h.tray(i).picture, before.tray[i].picture);
        } else {
            // Before the walk: the blank never leaves its solved place.
            h.onYield = [&] { h.onYield = [&] { h.game.close(); }; };
            h.game.chooseSliding();
            QCOMPARE(h.p().blank.column, 9);
            QCOMPARE(h.p().blank.row, 9);
            QVERIFY(h.slidingConsistent());
        }
    }
}

void TestGameStart::animationCycle()
{
    Harness h;
    for (int tick = 1; tick <= 32; ++tick) {
        h.game.advanceAnimation();
        QCOMPARE(h.p().animFrame, tick % 16);
        QCOMPARE(h.p().titleAnimation, h.p().frameStore[tick % 16]);
    }
}

QTEST_GUILESS_MAIN(TestGameStart)
#include "tst_game_start.moc"
