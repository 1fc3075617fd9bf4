#include "game_window.h"

#include "accessibility.h"
#include "assets.h"
#include "layout.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <malloc.h>

#include <filesystem>
#include <optional>
#include <span>
#include <utility>

namespace morvik {

namespace {
constexpr QColor red(255, 0, 0);

// The folder the program was started in, with its name's bytes as the system gives them: a name
// that is not valid UTF-8 still leads to the files in it.
std::string startFolder()
{
    std::error_code error;
    return std::filesystem::current_path(error).native();
}
}  // namespace

GameWindow::GameWindow(Player &effectsPlayer, Player &musicPlayer, Random &random)
    : QWidget(nullptr, Qt::FramelessWindowHint), sound(effectsPlayer, musicPlayer),
      game(sound, random, *this, pictureClip)
{
    // Described before anything else, so that a screen reader meets it with its role.
    describe(this, QAccessible::Window, "Morvik");
    const QRect client = design(layout::client);
    setFixedSize((client + layout::frame).size());
    setWindowIcon(assets::programIcon());
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, Qt::black);
    setPalette(frame);

    // Pictures of twice the detail on a screen of more than one device pixel to a pixel.
    const int scale = assets::scaleFor(devicePixelRatioF());
    backdrop = new Backdrop(this, assets::background(scale));
    backdrop->setGeometry(client.translated(layout::frame.left(), layout::frame.top()));

    Puzzle &p = game.puzzle;
    p.emptyCellMarker = pictureOf(assets::emptyCellMarker(scale));
    for (int i = 0; i < 15; ++i)
        p.pictureStore[i] = pictureMadeBy(
            [i, scale] { return assets::puzzlePicture(i, scale).convertToFormat(QImage::Format_RGB32); });
    // The title's frames are all held while it runs: at three bytes a pixel, a quarter less than
    // the screen's own format, for the same colours and no measurable cost to draw.
    for (int i = 0; i < 16; ++i)
        p.frameStore[i] = pictureMadeBy(
            [i, scale] { return assets::animationFrame(i, scale).convertToFormat(QImage::Format_RGB888); });

    createControls();
    connectControls();
    load();
    showState();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(&animationTimer, &QTimer::timeout, this, [this] { tick(); });
    animationTimer.start(100);
}

// A control array's boxes at their design places; where two overlap, the one later in `stacking`
// lies above.
static PictureArray::Design array(const ArrayDesign &boxes, std::span<const int> stacking, QColor background,
                                  bool sunken, bool visible)
{
    PictureArray::Design d{{}, {stacking.begin(), stacking.end()}, background, sunken, visible};
    for (int n = 0; n < boxes.count; ++n)
        d.places.push_back(design(boxes.box(n)));
    return d;
}

// Where a tray or board box standing at a cell lies: cells are the array's pitch apart from its
// first box's place.
static QPoint cellPlace(const ArrayDesign &grid, Cell cell)
{
    return QPoint(pixels(grid.first.left + grid.pitch * cell.column), pixels(grid.first.top + grid.pitch * cell.row));
}

// The stacking of an array whose boxes are created from the last down to box 0.
static std::vector<int> descending(const ArrayDesign &boxes)
{
    std::vector<int> order;
    for (int n = boxes.count - 1; n >= 0; --n)
        order.push_back(n);
    return order;
}

// Free fonts installed with the game, metric-compatible with the design's MS Sans Serif, Arial
// and Times New Roman: named directly, so that no font has to be searched for at start.
static QFont typeface(const char *family, qreal points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A label at its design place in its font, on a transparent background.
template <class Label>
static Label *placed(Label *label, Twips place, const QFont &font, Qt::Alignment alignment)
{
    label->setGeometry(design(place));
    label->setFont(font);
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// Created in the design's order: where controls overlap, the later one lies above. Within the
// tray the design creates box 99, then 0 to 68, 70 to 98, and 69 last; the board from 99 down to 0.
void GameWindow::createControls()
{
    const QColor buttonFace = palette().color(QPalette::Button);
    QPalette redText = palette();
    redText.setColor(QPalette::WindowText, red);
    const Puzzle &p = game.puzzle;

    // The two stores, of sunken boxes.
    auto store = [&](const ArrayDesign &boxes, bool visible) {
        return new PictureArray(backdrop, array(boxes, descending(boxes), buttonFace, true, visible));
    };

    frameStore = store(layout::frameStore, true);
    for (int i = 0; i < 16; ++i)
        frameStore->setPicture(i, p.frameStore[i]);
    tray = new PictureArray(backdrop, array(layout::tray, trayStacking, Qt::black, false, false));
    tray->onClick = [this](int n) {
        std::int16_t index = static_cast<std::int16_t>(n);
        trayClicked(index);
    };
    musicSwitch = new TickBox(backdrop, design(layout::musicSwitch), tr("Music"));
    pictureStore = store(layout::pictureStore, false);
    for (int i = 0; i < 15; ++i)
        pictureStore->setPicture(i, p.pictureStore[i]);
    idleButton = new OptionBar(backdrop, design(layout::idleButton), tr("Idle"));
    emptyTrayMarker = new PictureBox(backdrop, design(layout::emptyTrayMarker), buttonFace, true, false);
    emptyCellMarker = new PictureBox(backdrop, design(layout::emptyCellMarker), buttonFace, true, false);
    emptyCellMarker->setPicture(p.emptyCellMarker);
    assemblyButton = new OptionBar(backdrop, design(layout::assemblyButton), tr("Assembling"));
    board = new PictureArray(backdrop, array(layout::board, boardStacking, buttonFace, false, false));
    board->onClick = [this](int n) {
        std::int16_t index = static_cast<std::int16_t>(n);
        boardClicked(index);
    };
    hand = new PictureBox(backdrop, design(layout::hand), buttonFace, true, false);
    effectsSwitch = new TickBox(backdrop, design(layout::effectsSwitch), tr("Effects"));
    slidingButton = new OptionBar(backdrop, design(layout::slidingButton), tr("Sliding"));

    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    closeLabel = placed(new Clickable<QLabel>(backdrop), layout::closeLabel, typeface("Liberation Sans", 12, true),
                        topLeft);
    // Described before its caption is set, which a screen reader already hears of.
    describe(closeLabel, QAccessible::Button, tr("Close"), QString::fromUtf8("Vyskoč..."));
    closeLabel->setText("x");
    closeLabel->setToolTip(QString::fromUtf8("Vyskoč..."));
    closeLabel->setPalette(redText);
    closeLabel->onClick = [this] { closeClicked(); };
    credit = placed(new QLabel("Velto 25.11.00", backdrop), layout::credit, typeface("Liberation Sans", 8, false),
                    topLeft);
    credit->setToolTip("Quilb from VELTO in 25/10/00");
    titleAnimation = new ImageBox(backdrop, design(layout::titleAnimation), ImageBox::TakeSize, false);
    preview = new ImageBox(backdrop, design(layout::preview), ImageBox::Stretch, true);
    pictureNumber = placed(new QLabel("1", backdrop), layout::pictureNumber, typeface("Liberation Serif", 50.25, true),
                           Qt::AlignHCenter | Qt::AlignTop);
    pictureNumber->setPalette(redText);
}

// Starting values, the option buttons' group, each control's handler, what a screen reader tells
// of the controls, and the order Tab takes through them.
void GameWindow::connectControls()
{
    musicSwitch->setChecked(true);
    effectsSwitch->setChecked(true);
    auto *options = new QButtonGroup(this);
    for (OptionBar *option : {slidingButton, assemblyButton, idleButton})
        options->addButton(option);
    idleButton->setChecked(true);
    connect(slidingButton, &QAbstractButton::clicked, this, [this] { slidingClicked(); });
    connect(assemblyButton, &QAbstractButton::clicked, this, [this] { assemblyClicked(); });
    connect(idleButton, &QAbstractButton::clicked, this, [this] { idleClicked(); });
    connect(musicSwitch, &QAbstractButton::clicked, this, [this] { musicClicked(); });
    connect(effectsSwitch, &QAbstractButton::clicked, this, [this] { effectsClicked(); });

    tray->makeGrid(game, Place::Tray);
    board->makeGrid(game, Place::Board);
    describeControls();
    QWidget::setTabOrder(slidingButton, assemblyButton);
    QWidget::setTabOrder(assemblyButton, idleButton);
    QWidget::setTabOrder(idleButton, musicSwitch);
    QWidget::setTabOrder(musicSwitch, effectsSwitch);
    // The tray and the board come before the option buttons, as in the window's design. Only
    // controls that take the focus can be ordered, so they take it for this moment; hidden at
    // start, they take none, and the focus starts where it always has.
    tray->setGridShown(true);
    board->setGridShown(true);
    QWidget::setTabOrder(effectsSwitch, tray);
    QWidget::setTabOrder(tray, board);
    tray->setGridShown(false);
    board->setGridShown(false);
}

// What a screen reader tells of each control that is no standard button, box or label.
void GameWindow::describeControls()
{
    describe(backdrop, QAccessible::Pane, "Morvik", tr("Picture puzzle: choose sliding or assembling below"));
    describe(preview, QAccessible::Graphic, tr("Preview"), tr("The whole current picture"));
    describe(titleAnimation, QAccessible::Animation, tr("Title animation"));
    describe(tray, QAccessible::Canvas, tr("Tray"), tr("The pieces of the picture, ten by ten"));
    describe(board, QAccessible::Canvas, tr("Board"), tr("Ten by ten cells where the pieces are put together"));
    describe(hand, QAccessible::Graphic, tr("Hand: empty"), tr("The piece being carried"));
    describe(emptyCellMarker, QAccessible::Graphic, tr("Empty cell"), tr("Never shown"));
    describe(emptyTrayMarker, QAccessible::Graphic, tr("Empty tray cell"), tr("Never shown"));
    describe(pictureStore, QAccessible::Grouping, tr("Picture store"), tr("Never shown"));
    describe(frameStore, QAccessible::Grouping, tr("Frame store"), tr("Never shown"));
}

template <class Handler>
void GameWindow::handle(Handler handler, bool onACell)
{
    if (game.closed())
        return;
    // A handler run nested in a yield leaves the one it interrupted as it found it.
    const bool interrupted = std::exchange(cellClicked_, onACell);
    handler();
    showState();
    cellClicked_ = interrupted;
}

void GameWindow::load()
{
    sound.startFolder = startFolder();
    sound.effectCommand = "play";
    game.puzzle.pictureNo = 0;
    sound.setUpMusic();
    game.puzzle.pictureNumber = "X";
}

void GameWindow::keyTyped(std::int16_t &KeyAscii)
{
    handle([&] { game.typeKey(KeyAscii); });
}

// A tick changes only the animation display, so only that is redrawn.
void GameWindow::tick()
{
    if (game.closed())
        return;
    game.advanceAnimation();
    titleAnimation->setPicture(game.puzzle.titleAnimation);
    sound.loopWatch();
}

void GameWindow::slidingClicked()
{
    handle([&] { game.chooseSliding(); });
}

void GameWindow::assemblyClicked()
{
    handle([&] { game.chooseAssembly(); });
}

void GameWindow::idleClicked()
{
    handle([&] { game.chooseIdle(); });
}

void GameWindow::closeClicked()
{
    close();
}

void GameWindow::musicClicked()
{
    handle([&] { sound.switchMusic(musicSwitch->isChecked() ? 1 : 0); });
}

void GameWindow::effectsClicked()
{
    handle([&] { sound.switchEffects(effectsSwitch->isChecked() ? 1 : 0); });
}

void GameWindow::trayClicked(std::int16_t &Index)
{
    handle([&] { game.clickTray(Index); }, true);
}

void GameWindow::boardClicked(std::int16_t &Index)
{
    handle([&] { game.clickBoard(Index); }, true);
}

// Unloading ends the program, also from inside a yield: the game start waiting there is
// abandoned, and the main loop ends once control is back in it.
void GameWindow::closeEvent(QCloseEvent *event)
{
    game.close();
    animationTimer.stop();
    event->accept();
    QCoreApplication::exit(0);
}

void GameWindow::yield()
{
    showState();
    QCoreApplication::processEvents();
}

void GameWindow::showState()
{
    drawState();
    speakState();
}

void GameWindow::drawState()
{
    const Puzzle &p = game.puzzle;
    bool trayShown = false, boardShown = false;
    for (int n = 0; n < 100; ++n) {
        const TrayBox &trayBox = p.tray[n];
        const Box &boardBox = p.board[n];
        tray->setBox(n, trayBox.picture, cellPlace(layout::tray, trayBox.cell), trayBox.visible, trayBox.toolTip);
        board->setBox(n, boardBox.picture, cellPlace(layout::board, Cell::of(n)), boardBox.visible, "");
        trayShown = trayShown || trayBox.visible;
        boardShown = boardShown || boardBox.visible;
    }
    tray->setGridShown(trayShown);
    board->setGridShown(boardShown);
    hand->setPicture(p.hand.picture);
    if (hand->isHidden() == p.hand.visible)
        hand->setVisible(p.hand.visible);
    showPreview(p.preview);
    titleAnimation->setPicture(p.titleAnimation);
    const QString number = QString::fromStdString(p.pictureNumber);
    if (pictureNumber->text() != number)
        pictureNumber->setText(number);
}

void GameWindow::showPreview(const Picture &picture)
{
    if (preview->picture() == picture)
        return;
    // A puzzle picture no longer in play keeps no pixels; its pieces are copies of their own.
    // The heap then gives the freed pages back, so that memory stays flat through play.
    const Picture before = preview->picture();
    preview->setPicture(picture);
    unload(before);
    malloc_trim(0);
}

// The cells whose piece or box has changed, and the hand, which tells which piece it carries:
// the cell it belongs on. When that changes, it says what happened: a piece picked up, put down,
// or taken away by a new game.
void GameWindow::speakState()
{
    tray->announceChangedCells();
    board->announceChangedCells();
    const Holding carrying = game.inHand();
    const QString handName = carrying.hasPiece() ? tr("Hand: the piece of column %1, row %2")
                                                       .arg(carrying.piece % 10)
                                                       .arg(carrying.piece / 10)
                                                 : tr("Hand: empty");
    if (hand->accessibleName() != handName) {
        hand->setAccessibleName(handName);
        if (carrying.hasPiece())
            announce(hand, tr("Picked up the piece of column %1, row %2").arg(carrying.piece % 10).arg(carrying.piece / 10));
        else
            announce(hand, cellClicked_ ? tr("Put the piece down") : tr("New game: the hand is empty"));
    }
    const QString number = pictureNumber->text();
    const QString numberName = number == "X" ? tr("No picture yet") : tr("Picture %1").arg(number.trimmed());
    if (pictureNumber->accessibleName() != numberName)
        pictureNumber->setAccessibleName(numberName);
}

}  // namespace morvik
