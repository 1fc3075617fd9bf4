/*
 * Paints a caption-less check box as a white square that turns grey while pressed, with a dark
 * outline, an antialiased tick while checked and a dotted inner ring while focused.
 */
#include "tick_box.h"

#include "accessibility.h"

#include <QPainter>
#include <QPainterPath>

namespace morvik {

TickBox::TickBox(QWidget *parent, QRect geometry, const QString &accessibleName) : QCheckBox(parent)
{
    setGeometry(geometry);
    describe(this, QAccessible::CheckBox, accessibleName);
    setFocusPolicy(Qt::StrongFocus);
}

void TickBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One pixel smaller, so that the outline's one-pixel pen stays inside the widget.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(box, isDown() ? QColor(220, 220, 220) : Qt::white);
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(box);
    if (isChecked()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(3.5, 7.5);
        tick.lineTo(6, 10.5);
        tick.lineTo(11.5, 4);
        painter.drawPath(tick);
    }
    if (hasFocus()) {
        // Antialiasing is off again so that the dotted ring falls on whole pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
}

}  // namespace morvik
