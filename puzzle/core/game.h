#pragma once

#include "grid_cursor.h"
#include "ports.h"
#include "puzzle.h"

#include <cstdint>

namespace morvik {

// The four moves of the blank, numbered as the shuffle draws them.
enum Direction { BlankDown, BlankUp, BlankRight, BlankLeft };

// A blank move: the key that makes it, where the blank goes, and the move that undoes it. The tile
// that slides goes the other way, into the blank's old cell.
struct Move {
    std::int16_t key;
    Cell step;
    Direction opposite;
};

// "8" slides the tile below the blank up, "2" the one above down, "4" the one to the right left
// and "6" the one to the left right.
constexpr Move moves[4] = {
    {'8', {0, 1}, BlankUp},
    {'2', {0, -1}, BlankDown},
    {'4', {1, 0}, BlankLeft},
    {'6', {-1, 0}, BlankRight},
};

// The rules of both ways to play, over the puzzle they own. The window turns its events into
// calls here and draws what `puzzle` holds afterwards.
class Game {
public:
    Game(CuePlayer &cues, Random &random, EventLoop &loop, PictureCutter &cutter);

    Puzzle puzzle;

    // What the window's handlers do.
    void typeKey(std::int16_t character);
    void chooseSliding();
    void chooseAssembly();
    void chooseIdle();
    void clickTray(int box);
    void clickBoard(int cell);
    void advanceAnimation();
    // The window is going away: a game start waiting in a yield is abandoned after it.
    void close() { closed_ = true; }
    bool closed() const { return closed_; }

    // The game-start sequence and its steps.
    void startGame();
    void preparePicture();
    void layOutBoard();
    void shufflePieces();

    // Whether the blank can go that way without leaving the grid, and the move itself, which
    // assumes that it can: the caller tests.
    bool canMove(Direction direction) const;
    void moveBlank(Direction direction);
    // The tile standing at a cell; 0 at the blank, as everywhere before the first layout.
    int tileAt(Cell cell) const;

    // What lies where. The rules tell emptiness by these answers, and the window asks them.
    Holding inBox(Place place, int box) const;
    Holding inHand() const;
    // The box shown at a cell, the one on top where two stand there, or -1 where none is shown.
    int boxAt(Place place, int cell) const;
    // What the box shown at a cell holds; a cell where no box is shown is empty.
    Holding inCell(Place place, int cell) const;

    // The keyboard cursors of the tray and the board.
    GridCursor &cursor(Place place) { return place == Place::Tray ? trayCursor_ : boardCursor_; }
    const GridCursor &cursor(Place place) const { return place == Place::Tray ? trayCursor_ : boardCursor_; }

private:
    enum class Carried { Nothing, PickedUp, PutDown };
    // A click on a tray box or a board cell in assembly mode: the piece there into the hand, or the
    // hand's piece there. `number` is the place's piece number.
    Carried carry(Box &box, bool boxEmpty, const Picture &emptyMarker, std::int16_t &number);
    Holding holding(const Picture &picture, const Picture &empty, int number) const;
    bool boardComplete() const;
    void completePicture();
    // False once a newer game start or the closing of the window has overtaken game start `start`.
    bool stillCurrent(unsigned start) const;
    // Yields to the event loop; false when the game start that yielded was overtaken meanwhile.
    bool yieldToEvents();
    int draw(int range);

    CuePlayer &cues_;
    Random &random_;
    EventLoop &loop_;
    PictureCutter &cutter_;
    GridCursor trayCursor_;
    GridCursor boardCursor_;
    unsigned gameStarts_ = 0;
    bool closed_ = false;
};

}  // namespace morvik
