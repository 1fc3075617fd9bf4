// Two whole games played against the rules alone, with nothing of a toolkit: a sliding game put
// back in order by the keys and then ended by the cheat word, and an assembly game carried to
// its end piece by piece. Plain C++, so that the rules are seen to need no window.

#include "harness.h"

#include <cstdio>
#include <utility>
#include <vector>

using namespace morvik;
using morvik::test::Harness;

namespace {

int failures = 0;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

// The clock of the harness, and the blank's cell before every step of a sliding walk.
struct TracingRandom : Random {
    ClockRandom inner{[] { return std::uint64_t{42}; }};
    const Puzzle *puzzle = nullptr;
    std::vector<Cell> trail;
    float draw() override { return inner.draw(); }
    void reseed() override
    {
        inner.reseed();
        if (puzzle && (trail.empty() || !(trail.back() == puzzle->blank)))
            trail.push_back(puzzle->blank);
    }
};

bool solved(const Game &game)
{
    for (int n = 0; n < 99; ++n)
        if (!(game.puzzle.tray[n].cell == Cell::of(n)) || game.tileAt(Cell::of(n)) != n)
            return false;
    return game.puzzle.blank == Cell{9, 9};
}

void slidingGame()
{
    Harness h;
    TracingRandom random;
    Game game(h, random, h, h);
    game.puzzle = h.game.puzzle;
    random.puzzle = &game.puzzle;
    game.chooseSliding();
    random.puzzle = nullptr;
    random.trail.push_back(game.puzzle.blank);
    check(!solved(game), "the walk leaves the tiles out of order");
    check(h.yields == 2, "a sliding start yields before its layout and before its walk");

    // Each step of the walk undone by the key of the opposite move, the last step first.
    std::size_t keys = 0;
    for (std::size_t i = random.trail.size() - 1; i > 0; --i) {
        const Cell step = random.trail[i - 1] - random.trail[i];
        for (const Move &move : moves)
            if (move.step == step) {
                game.typeKey(move.key);
                ++keys;
            }
    }
    check(solved(game), "the opposite keys in reverse order solve the puzzle");
    check(h.cues == std::vector<Cue>(keys, Cue::Move), "every move plays the move cue, and nothing else plays");
    check(game.puzzle.pictureNo == 0, "a solved sliding puzzle starts nothing");

    h.cues.clear();
    for (const char c : {'h', 'o', 'p', 'l', 'a'})
        game.typeKey(c);
    check(h.cues == std::vector<Cue>{Cue::Completion}, "the cheat word plays the completion cue");
    check(game.puzzle.pictureNo == 1 && game.puzzle.pictureNumber == " 2", "the cheat word moves on to picture 2");
    check(game.puzzle.mode == Mode::Sliding && !game.puzzle.tray[99].visible, "the next game is a sliding game");
    check(h.cuts.size() == 2 * 99 && h.cuts.back() == std::make_pair(1, 98), "the next game is cut from picture 2");
    check(Harness::slidingConsistent(game.puzzle), "the next game's tiles and blank agree");
}

void assemblyGame()
{
    Harness h;
    Game &game = h.game;
    game.chooseAssembly();
    check(h.piecesConserved(), "the shuffle keeps every piece once");
    for (int piece = 0; piece < 100; ++piece) {
        int box = 0;
        while (game.puzzle.trayPiece[box] != piece || !game.inBox(Place::Tray, box).hasPiece())
            ++box;
        h.cues.clear();
        game.clickTray(box);
        check(game.inHand() == Holding::of(piece), "the hand takes the piece");
        game.clickBoard(piece);
        if (piece < 99) {
            check(h.cues == std::vector<Cue>{Cue::PickAndPut, Cue::PickAndPut, Cue::CorrectPiece},
                  "a piece picked up and put on its own cell");
            check(game.inCell(Place::Board, piece) == Holding::of(piece), "the board cell holds its piece");
            check(game.inHand().isEmpty(), "the hand is empty again");
        }
    }
    check(h.cues == std::vector<Cue>{Cue::PickAndPut, Cue::PickAndPut, Cue::CorrectPiece, Cue::Completion},
          "the last piece completes the board");
    check(game.puzzle.pictureNo == 1 && game.puzzle.pictureNumber == " 2", "the next picture follows");
    check(game.puzzle.preview == game.puzzle.pictureStore[1], "the preview shows the next picture");
    check(game.puzzle.mode == Mode::Assembly, "the next game is an assembly game");
    check(h.cuts.size() == 200 && h.cuts.back() == std::make_pair(1, 99), "the next game is cut from picture 2");
    for (int n = 0; n < 100; ++n)
        check(game.inBox(Place::Board, n).isEmpty(), "the next game's board is empty");
    check(h.piecesConserved(), "the next game has every piece once");
}

}  // namespace

int main()
{
    slidingGame();
    assemblyGame();
    if (failures == 0)
        std::printf("both games played to their end\n");
    return failures == 0 ? 0 : 1;
}
