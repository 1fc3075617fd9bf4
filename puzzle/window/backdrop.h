#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace morvik {

// The window's background picture, drawn unscaled from the top left. Dragging it with the left
// button (from anywhere that takes no click itself) moves the window through the window manager;
// a press and release without movement does nothing.
class Backdrop : public QWidget {
public:
    Backdrop(QWidget *parent, QImage picture);
    const QImage &picture() const { return picture_; }
    // Called once, when the window is first drawn.
    std::function<void()> onFirstPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage picture_;
    std::optional<QPointF> pressedAt_;  // where the left button went down, on the screen
};

}  // namespace morvik
