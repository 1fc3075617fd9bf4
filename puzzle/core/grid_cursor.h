#pragma once

#include <algorithm>

namespace morvik {

// The keys that a focused tray or board reads; the window turns the toolkit's keys into these.
enum class Key { Left, Right, Up, Down, Home, End, Space, Return, Enter };

// The keyboard cursor of the tray or the board, a 10 x 10 grid of cells numbered as the boxes are
// (10 x row + column). The window passes it the keys and draws it where it is.
struct GridCursor {
    int cell = 0;

    int column() const { return cell % 10; }
    int row() const { return cell / 10; }

    // The arrows move one cell and stop at the edges; Home and End go to the row's ends, and with
    // Ctrl to the grid's first and last cells. Space, Return and Enter click the cell under the
    // cursor: false for them, and the cursor stays.
    bool move(Key key, bool control)
    {
        int c = column(), r = row();
        switch (key) {
        case Key::Left: c = std::max(c - 1, 0); break;
        case Key::Right: c = std::min(c + 1, 9); break;
        case Key::Up: r = std::max(r - 1, 0); break;
        case Key::Down: r = std::min(r + 1, 9); break;
        case Key::Home: c = 0; r = control ? 0 : r; break;
        case Key::End: c = 9; r = control ? 9 : r; break;
        case Key::Space:
        case Key::Return:
        case Key::Enter: return false;
        }
        cell = 10 * r + c;
        return true;
    }
};

}  // namespace morvik
