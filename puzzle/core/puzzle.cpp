/*
 * Places each tray box at its home cell and formats numbers with a leading space.
 */
#include "puzzle.h"

namespace morvik {

Puzzle::Puzzle()
{
    for (int n = 0; n < 100; ++n)
        tray[n].cell = Cell::of(n);
}

std::string numberText(int value)
{
    std::string text = std::to_string(value);
    if (value >= 0)
        text.insert(text.begin(), ' ');
    return text;
}

}  // namespace morvik
