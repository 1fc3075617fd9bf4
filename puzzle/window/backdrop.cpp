#include "backdrop.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace morvik {

Backdrop::Backdrop(QWidget *parent, QImage picture) : QWidget(parent), picture_(std::move(picture))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The picture is held at three bytes a pixel. Drawn whole, it would be converted whole to the
// screen's format, on threads of Qt's pool; at the screen's own scale it is drawn in bands of rows,
// each converted on its own. A picture scaled to the screen is drawn whole, so that no seams show.
void Backdrop::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    const qreal scale = picture_.devicePixelRatio();
    const auto source = [scale](QRect rows) { return QRectF(QPointF(rows.topLeft()) * scale, QSizeF(rows.size()) * scale); };
    if (scale != devicePixelRatioF()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(area), picture_, source(area));
    } else {
        const int band = std::max(1, 32768 / std::max(1, area.width()));
        for (int top = area.top(); top <= area.bottom(); top += band) {
            const QRect rows(area.left(), top, area.width(), std::min(band, area.bottom() + 1 - top));
            painter.drawImage(QRectF(rows), picture_.copy(source(rows).toRect()).convertToFormat(QImage::Format_RGB32));
        }
    }
    if (onFirstPaint)
        std::exchange(onFirstPaint, nullptr)();
}

void Backdrop::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->globalPosition();
}

void Backdrop::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton))
        return;
    // The window follows the pointer from its first move, so that it travels the whole drag; a
    // press and release without a move leaves it where it is.
    if (event->globalPosition() == *pressedAt_)
        return;
    pressedAt_.reset();
    if (QWindow *window = this->window()->windowHandle())
        window->startSystemMove();
}

void Backdrop::mouseReleaseEvent(QMouseEvent *) { pressedAt_.reset(); }

}  // namespace morvik
