/*
 * Paints a radio button as a red bar with a one-pixel bevel: light top and left edges and dark
 * bottom and right ones while it is neither chosen nor held down, the colours swapped while it is,
 * a white square while chosen, and a dotted ring while it has the focus.
 */
#include "option_bar.h"

#include "accessibility.h"

#include <QPainter>

namespace morvik {

OptionBar::OptionBar(QWidget *parent, QRect geometry, const QString &accessibleName)
    : QRadioButton(parent)
{
    setGeometry(geometry);
    describe(this, QAccessible::RadioButton, accessibleName);
    // Both Tab and a click give it the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void OptionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool in = isChecked() || isDown();
    painter.fillRect(rect(), QColor(255, 0, 0));
    const QRect edge = rect().adjusted(0, 0, -1, -1);
    painter.setPen(in ? QColor(120, 0, 0) : QColor(255, 150, 150));
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(in ? QColor(255, 150, 150) : QColor(120, 0, 0));
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
    if (isChecked())
        painter.fillRect(QRect(6, 2, 5, 5), QColor(255, 255, 255));
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(edge.adjusted(1, 1, -1, -1));
    }
}

}  // namespace morvik
