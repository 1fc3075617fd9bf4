#pragma once

#include "ports.h"

#include <QImage>

#include <functional>

namespace morvik {

// The pictures that the window shows: the rules hold them as handles, and their pixels are kept
// here. A picture is given its pixels, or made by `load` the first time they are asked for.
Picture pictureOf(QImage image);
Picture pictureMadeBy(std::function<QImage()> load);
// A picture's pixels; no pixels for the absence of a picture.
const QImage &imageOf(const Picture &picture);
// Lets go of the pixels of a picture made by `load`; they are made again when next asked for.
void unload(const Picture &picture);

// Cuts pictures into 10 x 10 cells of equal size: each cell a copy of its own pixels, so that the
// picture it was cut from can let go of its own.
class PictureClip : public PictureCutter {
public:
    Picture cut(const Picture &source, int n) override;
};

}  // namespace morvik
