/*
 * Carries out the rules of sliding and assembly play over the shared Puzzle, which the window
 * draws afterwards. The window's handlers call typeKey, the choose methods, the click methods and
 * advanceAnimation. A game start runs preparePicture, layOutBoard and shufflePieces in that order.
 * Places count as empty or full only by the marker pictures they show, and the piece numbers move
 * along beside them. Because the start yields to the event loop, a handler run meanwhile can start
 * another game or close the window; gameStarts_ and closed_ let the older start notice and stop.
 */
#include "game.h"

#include <algorithm>
#include <utility>

namespace morvik {

namespace {
// Typed in either game mode, it completes the current picture at once.
constexpr std::int16_t cheatWord[5] = {'h', 'o', 'p', 'l', 'a'};
}  // namespace

Game::Game(CuePlayer &cues, Random &random, EventLoop &loop, PictureCutter &cutter)
    : cues_(cues), random_(random), loop_(loop), cutter_(cutter)
{
}

// A piece's picture is never either marker, and the tray's marker is no picture at all.
Holding Game::holding(const Picture &picture, const Picture &empty, int number) const
{
    // The place's own marker is tested first; the next test matches both markers and would
    // otherwise report an empty place as holding neither.
    if (picture == empty)
        return Holding::empty();
    if (picture == puzzle.emptyCellMarker || picture == puzzle.emptyTrayMarker)
        return Holding::neither();
    return Holding::of(number);
}

Holding Game::inBox(Place place, int box) const
{
    if (place == Place::Tray)
        return holding(puzzle.tray[box].picture, puzzle.emptyTrayMarker, puzzle.trayPiece[box]);
    return holding(puzzle.board[box].picture, puzzle.emptyCellMarker, puzzle.boardPiece[box]);
}

Holding Game::inHand() const
{
    return holding(puzzle.hand.picture, puzzle.emptyCellMarker, puzzle.handPiece);
}

// Board boxes never move; a tray box is shown at the cell where it stands.
int Game::boxAt(Place place, int cell) const
{
    const bool tray = place == Place::Tray;
    const auto &stacking = tray ? trayStacking : boardStacking;
    // Walks the stacking order from its end, the box created last first, so the first visible box
    // found at the cell is the one on top; a visible tray box 69 beats any other at its cell.
    for (auto n = stacking.rbegin(); n != stacking.rend(); ++n) {
        const bool there = tray ? puzzle.tray[*n].cell == Cell::of(cell) : *n == cell;
        const Box &box = tray ? puzzle.tray[*n] : puzzle.board[*n];
        if (box.visible && there)
            return *n;
    }
    return -1;
}

Holding Game::inCell(Place place, int cell) const
{
    const int box = boxAt(place, cell);
    return box < 0 ? Holding::empty() : inBox(place, box);
}

bool Game::stillCurrent(unsigned start) const
{
    return start == gameStarts_ && !closed_;
}

bool Game::yieldToEvents()
{
    // Read before yielding, because a handler run inside the yield may start a game and raise
    // gameStarts_.
    const unsigned start = gameStarts_;
    loop_.yield();
    return stillCurrent(start);
}

// Truncation gives 0 to range - 1: with range 4, a draw of 0.99 gives 3.96 and so 3.
int Game::draw(int range)
{
    // In double, so that a draw just below 1 never rounds up to `range`.
    return static_cast<int>(static_cast<double>(random_.draw()) * range);
}

void Game::startGame()
{
    // Each start takes a new number, and a start overtaken while preparePicture yields stops
    // before touching the layout.
    ++gameStarts_;
    const unsigned start = gameStarts_;
    preparePicture();
    if (!stillCurrent(start))
        return;
    layOutBoard();
    shufflePieces();
}

void Game::preparePicture()
{
    // completePicture can raise the number past 14, and it wraps back to the first picture;
    // pictureNumber shows it counted from 1, as " 1".
    if (puzzle.pictureNo == 15)
        puzzle.pictureNo = 0;
    puzzle.clipSource = puzzle.pictureStore[puzzle.pictureNo];
    puzzle.preview = puzzle.clipSource;
    puzzle.pictureNumber = numberText(puzzle.pictureNo + 1);
    puzzle.hand.visible = true;
    loop_.yield();
}

void Game::layOutBoard()
{
    Puzzle &p = puzzle;
    // In sliding mode box 99 is skipped below, so board cell 99 keeps the tray's marker and
    // nothing can be put down there; in assembly the loop replaces it with the empty-cell marker.
    p.board[99].picture = p.emptyTrayMarker;
    for (int n = 0; n < 100; ++n) {
        const Cell home = Cell::of(n);
        // Each tray box starts with its own piece number; the shuffle swaps these numbers along
        // with the pictures.
        p.trayPiece[n] = static_cast<std::int16_t>(n);
        p.boardPiece[n] = 0;
        if (n == 99 && p.mode == Mode::Sliding)
            continue;  // the blank's boxes stay as they are
        TrayBox &tray = p.tray[n];
        Box &board = p.board[n];
        if (p.mode != Mode::Idle) {
            tray.picture = cutter_.cut(p.clipSource, n);
            board.picture = p.emptyCellMarker;
        }
        tray.visible = p.mode != Mode::Idle;
        board.visible = p.mode != Mode::Idle;
        // Sends each tray box back to its home cell, which undoes the sliding of the last game.
        tray.cell = home;
        // For n = 23 this gives " 23 =  3, 2": the box number, then the column and the row.
        tray.toolTip = p.mode == Mode::Sliding
            ? numberText(n) + " = " + numberText(home.column) + "," + numberText(home.row)
            : "";
    }
    // laidOut makes tileAt search the tray from now on.
    p.blank = Cell::of(99);
    p.laidOut = true;
}

void Game::shufflePieces()
{
    if (puzzle.mode == Mode::Sliding) {
        Direction barred = BlankDown;
        // If a newer start or the closing of the window overtook this one during the yield, the
        // walk is dropped.
        if (!yieldToEvents())
            return;
        // There are 51 legs, each of draw(7) + 6 tries, so 6 to 12 tries. Every move made is a
        // legal blank move, so the same moves in reverse restore the picture.
        for (int leg = 0; leg <= 50; ++leg) {
            random_.reseed();
            const int steps = draw(7) + 5;
            for (int step = 0; step <= steps; ++step) {
                random_.reseed();
                auto direction = static_cast<Direction>(draw(4));
                // Redraws until the direction is not barred, the move that would undo the last one
                // made; a blocked try leaves barred as it was.
                while (direction == barred)
                    direction = static_cast<Direction>(draw(4));
                if (canMove(direction)) {
                    moveBlank(direction);
                    barred = moves[direction].opposite;
                }
            }
        }
    }
    if (puzzle.mode == Mode::Assembly) {
        // The hand holds each picture on its way from one box to the other.
        Box &hand = puzzle.hand;
        // Runs 101 exchanges. When a and b are equal, the exchange changes nothing. The piece
        // numbers are swapped with the pictures, so each box's number still names its picture.
        for (int exchange = 0; exchange <= 100; ++exchange) {
            random_.reseed();
            const int a = draw(100);
            random_.reseed();
            const int b = draw(100);
            hand.picture = puzzle.tray[b].picture;
            puzzle.tray[b].picture = puzzle.tray[a].picture;
            puzzle.tray[a].picture = hand.picture;
            std::swap(puzzle.trayPiece[a], puzzle.trayPiece[b]);
        }
        // Leaves the hand showing the empty-cell marker, so it counts as empty for assembly play.
        hand.picture = puzzle.emptyCellMarker;
    }
}

bool Game::canMove(Direction direction) const
{
    const Cell to = puzzle.blank + moves[direction].step;
    return to.column >= 0 && to.column <= 9 && to.row >= 0 && to.row <= 9;
}

// The tile at the blank's new cell slides one cell the other way, into the blank's old cell.
void Game::moveBlank(Direction direction)
{
    const Cell step = moves[direction].step;
    // The blank moves first, so tileAt finds the tile at its new cell. A blank at (9,9) moving
    // BlankUp goes to (9,8), and the tile there steps to (9,9).
    puzzle.blank = puzzle.blank + step;
    TrayBox &tile = puzzle.tray[tileAt(puzzle.blank)];
    tile.cell = tile.cell - step;
}

// Tiles 0..98 stand on the 99 cells other than the blank's, one on each; box 99 is never a tile.
int Game::tileAt(Cell cell) const
{
    if (puzzle.laidOut)
        for (int n = 0; n < 99; ++n)
            if (puzzle.tray[n].cell == cell)
                return n;
    return 0;
}

void Game::completePicture()
{
    cues_.play(Cue::Completion);
    ++puzzle.pictureNo;
    startGame();
}

void Game::typeKey(std::int16_t character)
{
    if (puzzle.mode != Mode::Idle) {
        // Shifts the history one slot older, dropping the oldest character, so that the five slots
        // match the cheat word in typing order.
        std::copy(puzzle.keyHistory + 1, puzzle.keyHistory + 5, puzzle.keyHistory);
        puzzle.keyHistory[4] = character;
        if (std::equal(cheatWord, cheatWord + 5, puzzle.keyHistory)) {
            completePicture();
            // Completing starts a game, which yields; if the window closed meanwhile, nothing more
            // is done.
            if (closed_)
                return;
        }
    }
    if (puzzle.mode != Mode::Sliding)
        return;
    for (int d = 0; d < 4; ++d) {
        const auto direction = static_cast<Direction>(d);
        // The move keys are distinct, so at most one direction matches a character.
        if (moves[d].key == character && canMove(direction)) {
            cues_.play(Cue::Move);
            moveBlank(direction);
        }
    }
}

void Game::chooseSliding()
{
    puzzle.mode = Mode::Sliding;
    // Tray box 99 is the blank in sliding mode, so it is hidden; in assembly all 100 pieces are
    // shown.
    puzzle.tray[99].visible = false;
    startGame();
}

void Game::chooseAssembly()
{
    puzzle.mode = Mode::Assembly;
    puzzle.tray[99].visible = true;
    startGame();
}

void Game::chooseIdle()
{
    puzzle.mode = Mode::Idle;
    puzzle.tray[99].visible = true;
    layOutBoard();
}

void Game::clickTray(int box)
{
    if (puzzle.mode != Mode::Assembly)
        return;
    carry(puzzle.tray[box], inBox(Place::Tray, box).isEmpty(), puzzle.emptyTrayMarker, puzzle.trayPiece[box]);
}

void Game::clickBoard(int cell)
{
    if (puzzle.mode != Mode::Assembly)
        return;
    const Carried carried = carry(puzzle.board[cell], inBox(Place::Board, cell).isEmpty(), puzzle.emptyCellMarker,
                                  puzzle.boardPiece[cell]);
    // Only a put-down can finish the board, so the whole board is checked just after a piece lands
    // on its own cell.
    if (carried == Carried::PutDown && puzzle.boardPiece[cell] == cell) {
        cues_.play(Cue::CorrectPiece);
        if (boardComplete())
            completePicture();
    }
}

// A pick-up needs an empty hand and a put-down a carried piece, so at most one of them is made.
Game::Carried Game::carry(Box &box, bool boxEmpty, const Picture &emptyMarker, std::int16_t &number)
{
    Box &hand = puzzle.hand;
    // Read once before any change, because the return value depends on the hand's state before the
    // move.
    const bool emptyHand = inHand().isEmpty();
    if (emptyHand && !boxEmpty) {
        hand.picture = box.picture;
        box.picture = emptyMarker;
        puzzle.handPiece = number;
    } else if (boxEmpty && !emptyHand) {
        box.picture = hand.picture;
        // The hand always takes back the empty-cell marker, whichever place the piece went to.
        hand.picture = puzzle.emptyCellMarker;
        number = puzzle.handPiece;
    } else {
        // When both are empty or both are full, nothing moves and no cue plays.
        return Carried::Nothing;
    }
    cues_.play(Cue::PickAndPut);
    return emptyHand ? Carried::PickedUp : Carried::PutDown;
}

// A cell counts only while it shows a piece and its last piece put down is its own.
bool Game::boardComplete() const
{
    for (int k = 0; k < 100; ++k) {
        if (inBox(Place::Board, k).isEmpty() || puzzle.boardPiece[k] != k)
            return false;
    }
    return true;
}

void Game::advanceAnimation()
{
    ++puzzle.animFrame;
    // Frame 15 is followed by frame 0.
    if (puzzle.animFrame == 16)
        puzzle.animFrame = 0;
    puzzle.titleAnimation = puzzle.frameStore[puzzle.animFrame];
}

}  // namespace morvik
