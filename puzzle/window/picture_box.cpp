/*
 * Paints a picture box: fills it with the background, draws the picture from its top left, and,
 * when sunken, clips the picture one pixel inside and draws a bevel, dark on the top and left
 * edges and light on the bottom and right. PictureBox paints itself with it, and PictureArray
 * paints each of its boxes with it.
 */
#include "picture_box.h"

#include "pixels.h"

#include <QPainter>

namespace morvik {

void drawPictureBox(QPainter &painter, QRect box, const Picture &picture, QColor background, bool sunken)
{
    const int inset = sunken ? 1 : 0;
    painter.fillRect(box, background);
    if (!picture.isNull()) {
        painter.save();
        // The clip is intersected with any clip already set, and restore drops it before the bevel
        // is drawn.
        painter.setClipRect(box.adjusted(inset, inset, -inset, -inset), Qt::IntersectClip);
        // A finer picture than the screen's pixels is scaled down smoothly.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, imageOf(picture).devicePixelRatio() != 1);
        painter.drawImage(box.topLeft() + QPoint(inset, inset), imageOf(picture));
        painter.restore();
    }
    if (sunken) {
        painter.setPen(background.darker(160));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(background.lighter(130));
        // Starting one pixel in keeps the bottom-left and top-right corner pixels dark.
        painter.drawLine(box.bottomLeft() + QPoint(1, 0), box.bottomRight());
        painter.drawLine(box.topRight() + QPoint(0, 1), box.bottomRight());
    }
}

PictureBox::PictureBox(QWidget *parent, QRect geometry, QColor background, bool sunkenBorder,
                       bool visible)
    : QWidget(parent), background_(background), sunken_(sunkenBorder)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(geometry);
    setVisible(visible);
}

void PictureBox::setPicture(const Picture &picture)
{
    if (picture == picture_)
        return;
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawPictureBox(painter, rect(), picture_, background_, sunken_);
}

}  // namespace morvik
