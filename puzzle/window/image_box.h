#pragma once

#include "picture.h"

#include <QWidget>

namespace morvik {

// An image control: either stretches its picture to fill itself, or takes on the picture's size.
class ImageBox : public QWidget {
public:
    enum Mode { Stretch, TakeSize };
    ImageBox(QWidget *parent, QRect geometry, Mode mode, bool border);

    void setPicture(const Picture &picture);
    const Picture &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Picture picture_;
    Mode mode_;
    bool border_;
};

}  // namespace morvik
