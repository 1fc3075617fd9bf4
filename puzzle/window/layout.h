#pragma once

#include <QMargins>
#include <QRect>

namespace morvik {

// A place and size of the window's design in twips, 15 to a pixel, from the top left of the
// window's client area.
struct Twips {
    int left;
    int top;
    int width;
    int height;
};

// The one way twips become pixels: a fraction of a pixel is rounded to the nearest pixel (the
// animation display's left edge 316.7 becomes 317, the check boxes' 15.3 becomes 15).
constexpr int pixels(int twips) { return (twips + 7) / 15; }
constexpr QRect design(Twips place)
{
    return QRect(pixels(place.left), pixels(place.top), pixels(place.width), pixels(place.height));
}

// A control array: box n stands in column n mod `columns` and row n div `columns`, `pitch` twips
// from its neighbours, and all boxes have the size of box 0, `first`.
struct ArrayDesign {
    Twips first;
    int count;
    int columns;
    int pitch;

    constexpr Twips box(int n) const
    {
        return {first.left + pitch * (n % columns), first.top + pitch * (n / columns), first.width, first.height};
    }
};

// The window's design: where each control stands and how large it is.
namespace layout {
// The client area, and the border around it in pixels.
constexpr Twips client{0, 0, 9150, 6225};
constexpr QMargins frame{1, 1, 1, 1};

constexpr Twips preview{510, 240, 1035, 1080};
constexpr Twips titleAnimation{4750, 240, 3855, 1095};  // until it takes on a frame's size
constexpr Twips pictureNumber{2640, 120, 1335, 1095};
constexpr Twips credit{8040, 6000, 1095, 255};  // its lowest two pixel rows below the client area
constexpr Twips closeLabel{8880, 0, 255, 255};
constexpr Twips musicSwitch{1680, 480, 230, 230};
constexpr Twips effectsSwitch{1680, 840, 230, 230};
constexpr Twips slidingButton{1560, 5640, 255, 135};
constexpr Twips idleButton{4320, 5640, 255, 135};
constexpr Twips assemblyButton{6600, 5640, 255, 135};
constexpr Twips hand{4440, 4920, 375, 375};
constexpr Twips emptyCellMarker{4440, 1680, 375, 375};
constexpr Twips emptyTrayMarker{4440, 2040, 375, 375};

// The tray's boxes fill their 24-pixel cells; a board box is a pixel larger, so that it covers the
// left column and top row of its right-hand and lower neighbours.
constexpr ArrayDesign tray{{480, 1680, 360, 360}, 100, 10, 360};
constexpr ArrayDesign board{{5160, 1680, 375, 375}, 100, 10, 360};
// Below the client area, never seen.
constexpr ArrayDesign pictureStore{{480, 6480, 375, 255}, 15, 15, 480};
constexpr ArrayDesign frameStore{{480, 6840, 375, 255}, 16, 16, 480};
}  // namespace layout

}  // namespace morvik
