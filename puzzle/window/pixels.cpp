/*
 * Keeps the pixels behind each Picture handle in a Pixels object, either given at once or made by
 * a stored loader the first time they are asked for. imageOf fills and returns that cache, unload
 * empties it again, and cut copies one cell out of a source image into a picture with pixels of
 * its own.
 */
#include "pixels.h"

namespace morvik {

namespace {
struct Pixels : Picture::Object {
    explicit Pixels(QImage image) : image(std::move(image)) {}
    explicit Pixels(std::function<QImage()> load) : load(std::move(load)) {}
    // Mutable, so that imageOf and unload can fill and empty the cache through the const pointer
    // that the handle holds.
    mutable std::function<QImage()> load;
    mutable QImage image;
};

// Every picture that the window gives the rules is made here.
const Pixels *pixelsOf(const Picture &picture) { return static_cast<const Pixels *>(picture.object()); }
}  // namespace

Picture pictureOf(QImage image)
{
    return Picture(std::make_shared<const Pixels>(std::move(image)));
}

Picture pictureMadeBy(std::function<QImage()> load)
{
    return Picture(std::make_shared<const Pixels>(std::move(load)));
}

const QImage &imageOf(const Picture &picture)
{
    static const QImage none;
    const Pixels *p = pixelsOf(picture);
    if (!p)
        return none;
    // A loader that returns a null image is called again on the next request.
    if (p->load && p->image.isNull())
        p->image = p->load();
    return p->image;
}

void unload(const Picture &picture)
{
    const Pixels *p = pixelsOf(picture);
    // Pictures given their pixels keep them, since nothing could make them again.
    if (p && p->load)
        p->image = QImage();
}

Picture PictureClip::cut(const Picture &source, int n)
{
    const QImage &image = imageOf(source);
    const int width = image.width() / 10;
    const int height = image.height() / 10;
    // For a 240 x 240 source each cell is 24 x 24, and cell 37 starts at x 168, y 72; any width or
    // height left over after dividing by 10 falls outside every cell.
    return pictureOf(image.copy(n % 10 * width, n / 10 * height, width, height));
}

}  // namespace morvik
