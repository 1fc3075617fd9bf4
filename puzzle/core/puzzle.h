#pragma once

#include "picture.h"

#include <array>
#include <cstdint>
#include <string>

namespace morvik {

enum class Mode : std::int16_t { Idle = 0, Sliding = 1, Assembly = 2 };

// A cell of the tray or the board: columns 0..9 from the left, rows 0..9 from the top. A tile
// that a sliding walk pushes on after a change of mode can stand outside the grid.
struct Cell {
    int column = 0;
    int row = 0;

    // Cell n, counted row by row from the top left.
    static constexpr Cell of(int n) { return {n % 10, n / 10}; }
    constexpr int number() const { return 10 * row + column; }

    friend constexpr Cell operator+(Cell a, Cell b) { return {a.column + b.column, a.row + b.row}; }
    friend constexpr Cell operator-(Cell a, Cell b) { return {a.column - b.column, a.row - b.row}; }
    friend constexpr bool operator==(Cell, Cell) = default;
};

// A picture box of the board or the hand.
struct Box {
    Picture picture;
    bool visible = false;
};

// A box of the tray: it stands at a cell, which in sliding mode is where its tile has slid to.
struct TrayBox : Box {
    Cell cell;
    std::string toolTip;
};

// The whole puzzle: the tray, the board, the hand and the blank, the numbers of the pieces in
// them, and the pictures they are given. The rules change it; the window draws it.
struct Puzzle {
    // Each tray box at its own cell, as the design places them.
    Puzzle();

    TrayBox tray[100];
    Box board[100];
    Box hand;
    // The blank of sliding mode. Where the tiles stand is their tray boxes' cells.
    Cell blank;
    // The number of the piece last put into each tray box and onto each board cell, and the one
    // last picked up. Whether a place holds a piece is told by its picture, not by these.
    std::int16_t trayPiece[100] = {};
    std::int16_t boardPiece[100] = {};
    std::int16_t handPiece = 0;

    Mode mode = Mode::Idle;
    std::int16_t pictureNo = 0;  // 0..14 into pictureStore
    std::int16_t animFrame = 0;
    std::int16_t keyHistory[5] = {};  // the last five characters typed in a game mode, newest last

    Picture emptyCellMarker;  // the board's and the hand's empty marker
    Picture emptyTrayMarker;  // no picture: the tray's empty marker
    Picture pictureStore[15];  // the puzzle pictures
    Picture frameStore[16];  // the title animation's frames
    Picture clipSource;  // the picture that the pieces are cut from
    Picture preview;
    Picture titleAnimation;  // the frame shown
    std::string pictureNumber = "1";
    // Until the first layout the grid reads 0 everywhere, so that a move slides tray box 0.
    bool laidOut = false;
};

// The order in which the design creates the boxes of the tray and of the board, the lowest first:
// where two boxes stand on one cell, the one created later lies above. The tray is created as box
// 99, then 0 to 68, 70 to 98, and 69 last; the board from 99 down to 0.
constexpr std::array<int, 100> trayStacking = [] {
    std::array<int, 100> order{99};
    int at = 1;
    for (int n = 0; n <= 98; ++n)
        if (n != 69)
            order[at++] = n;
    order[at] = 69;
    return order;
}();
constexpr std::array<int, 100> boardStacking = [] {
    std::array<int, 100> order{};
    for (int at = 0; at < 100; ++at)
        order[at] = 99 - at;
    return order;
}();

// The two grids where pieces lie.
enum class Place { Tray, Board };

// What a tray cell, a board cell or the hand holds, told by the picture shown there. A place is
// empty when it shows its own empty marker: the tray's is no picture, the board's and the hand's
// the empty-cell marker. A place that shows a piece's picture holds that piece, whose number the
// puzzle keeps for the place. A place showing the other place's marker holds neither: board cell
// 99 in sliding mode shows the tray's marker, and so does the hand until the first assembly game.
// It is not empty, so nothing is put down there, and it gives no piece: picking up from it takes
// the marker into the hand.
struct Holding {
    enum class What { Empty, Piece, Neither };
    What what = What::Empty;
    int piece = 0;  // when it holds a piece

    static Holding empty() { return {}; }
    static Holding of(int piece) { return {What::Piece, piece}; }
    static Holding neither() { return {What::Neither, 0}; }
    bool isEmpty() const { return what == What::Empty; }
    bool hasPiece() const { return what == What::Piece; }

    friend bool operator==(const Holding &, const Holding &) = default;
};

// A whole number as text, with one space before it when it is not negative: " 23", " 0", "-1".
std::string numberText(int value);

}  // namespace morvik
