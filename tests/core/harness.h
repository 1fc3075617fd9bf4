#pragma once

#include "clock_random.h"
#include "game.h"

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace morvik::test {

// The rules without a window: cues are recorded, the clock is fixed, a yield runs whatever the
// test put into `onYield`, and every picture says what it shows in place of pixels.
struct Harness : CuePlayer, EventLoop, PictureCutter {
    // A whole picture (cell -1): the marker (-1), a puzzle picture (0..14) or a frame (100..115);
    // or a piece, cell `cell` cut from one, or from no picture (-1).
    struct Shown : Picture::Object {
        Shown(int picture, int cell) : picture(picture), cell(cell) {}
        const int picture;
        const int cell;
    };

    std::vector<Cue> cues;
    int yields = 0;
    std::function<void()> onYield;
    std::vector<std::pair<int, int>> cuts;  // the picture and the cell of every cut, in order
    ClockRandom random{[] { return std::uint64_t{42}; }};
    Game game{*this, random, *this, *this};

    Harness()
    {
        p().emptyCellMarker = make(-1, -1);
        for (int i = 0; i < 15; ++i)
            p().pictureStore[i] = make(i, -1);
        for (int i = 0; i < 16; ++i)
            p().frameStore[i] = make(100 + i, -1);
    }

    static Picture make(int picture, int cell) { return Picture(std::make_shared<const Shown>(picture, cell)); }
    static const Shown *shown(const Picture &p) { return dynamic_cast<const Shown *>(p.object()); }

    void play(Cue cue) override { cues.push_back(cue); }
    void yield() override
    {
        ++yields;
        if (auto run = std::exchange(onYield, nullptr))
            run();
    }
    Picture cut(const Picture &source, int n) override
    {
        const int picture = source.isNull() ? -1 : shown(source)->picture;
        cuts.emplace_back(picture, n);
        return make(picture, n);
    }

    Puzzle &p() { return game.puzzle; }
    TrayBox &tray(int i) { return game.puzzle.tray[i]; }
    Box &board(int i) { return game.puzzle.board[i]; }
    Box &hand() { return game.puzzle.hand; }

    void keys(const char *text)
    {
        for (; *text; ++text)
            game.typeKey(static_cast<std::int16_t>(*text));
    }

    // The blank and the tiles agree: every tile 0..98 on a cell of its own in the grid, none on the
    // blank's cell.
    bool slidingConsistent() const { return slidingConsistent(game.puzzle); }
    static bool slidingConsistent(const Puzzle &s)
    {
        std::set<int> cells{s.blank.number()};
        for (int n = 0; n < 99; ++n) {
            const Cell c = s.tray[n].cell;
            if (c.column < 0 || c.column > 9 || c.row < 0 || c.row > 9 || !cells.insert(c.number()).second)
                return false;
        }
        return s.blank.column >= 0 && s.blank.column <= 9 && s.blank.row >= 0 && s.blank.row <= 9;
    }

    // Which piece a picture shows, or -1 for a picture that is no piece.
    static int pieceShown(const Picture &p)
    {
        const Shown *s = shown(p);
        return s ? s->cell : -1;
    }

    // Every piece in exactly one place (a tray box, a board cell or the hand), and every place
    // that shows a piece shows the one its number says.
    bool piecesConserved() const
    {
        const Puzzle &k = game.puzzle;
        std::set<std::int32_t> handles;
        std::multiset<int> shownPieces;
        auto add = [&](const Picture &p, int number) {
            handles.insert(p.handle());
            shownPieces.insert(pieceShown(p));
            return pieceShown(p) == number;
        };
        bool agree = true;
        for (int i = 0; i < 100; ++i) {
            if (!(k.tray[i].picture == k.emptyTrayMarker))
                agree &= add(k.tray[i].picture, k.trayPiece[i]);
            if (!(k.board[i].picture == k.emptyCellMarker))
                agree &= add(k.board[i].picture, k.boardPiece[i]);
        }
        if (!(k.hand.picture == k.emptyCellMarker))
            agree &= add(k.hand.picture, k.handPiece);
        return agree && handles.size() == 100 && shownPieces.size() == 100
            && std::set<int>(shownPieces.begin(), shownPieces.end()).size() == 100;
    }
};

}  // namespace morvik::test
