/*
 * Shows one picture in a widget, either stretched to fill it or drawn at the picture's own size
 * with the widget resized to match, and optionally framed by a one-pixel black border drawn over
 * it.
 */
#include "image_box.h"

#include "pixels.h"

#include <QPainter>

namespace morvik {

ImageBox::ImageBox(QWidget *parent, QRect geometry, Mode mode, bool border)
    : QWidget(parent), mode_(mode), border_(border)
{
    setGeometry(geometry);
}

void ImageBox::setPicture(const Picture &picture)
{
    // An equal picture returns early, so it neither resizes nor repaints.
    if (picture == picture_)
        return;
    picture_ = picture;
    // A null picture leaves the size as it was; otherwise a picture 200 pixels wide at device
    // pixel ratio 2 makes the box 100 pixels wide.
    if (mode_ == TakeSize && !picture_.isNull()) {
        resize(imageOf(picture_).deviceIndependentSize().toSize());
        // The picture covers it all: nothing behind it needs drawing first.
        setAttribute(Qt::WA_OpaquePaintEvent, !imageOf(picture_).hasAlphaChannel());
    }
    update();
}

void ImageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inside = border_ ? rect().adjusted(1, 1, -1, -1) : rect();
    if (!picture_.isNull()) {
        if (mode_ == Stretch) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(inside, imageOf(picture_));
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, imageOf(picture_).devicePixelRatio() != 1);
            painter.drawImage(inside.topLeft(), imageOf(picture_));
        }
    }
    if (border_) {
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace morvik
