#include "pixels.h"

#include <QTest>

using namespace morvik;

class TestPixels : public QObject {
    Q_OBJECT

private slots:
    void cellsAreCutRowByRow();
    void picturesAreMadeWhenFirstAskedForAndAgainAfterRelease();
};

namespace {
// x, y gradients: a pixel tells where it came from.
Picture gradient()
{
    QImage picture(240, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x)
            picture.setPixel(x, y, qRgb(x, y, 48));
    return pictureOf(picture);
}
}  // namespace

void TestPixels::cellsAreCutRowByRow()
{
    PictureClip clip;
    const Picture source = gradient();
    const Picture a = clip.cut(source, 9);
    const Picture b = clip.cut(source, 9);
    QVERIFY(a.handle() != b.handle());
    QCOMPARE(imageOf(a).size(), QSize(24, 24));
    QCOMPARE(imageOf(a).pixel(0, 0), imageOf(source).pixel(216, 0));
    QCOMPARE(imageOf(clip.cut(source, 99)).pixel(23, 23), imageOf(source).pixel(239, 239));
    QCOMPARE(imageOf(clip.cut(source, 0)).pixel(0, 0), imageOf(source).pixel(0, 0));
    QCOMPARE(imageOf(clip.cut(source, 37)).pixel(0, 0), imageOf(source).pixel(168, 72));
}

// A picture's pixels are made only when first asked for, and made again after it lets go of them;
// its handle and the cells cut from it stay. A picture given its pixels keeps them.
void TestPixels::picturesAreMadeWhenFirstAskedForAndAgainAfterRelease()
{
    int made = 0;
    const Picture picture = pictureMadeBy([&made] {
        QImage image(240, 240, QImage::Format_RGB32);
        image.fill(qRgb(10 * ++made, 0, 0));
        return image;
    });
    const std::int32_t handle = picture.handle();
    QCOMPARE(made, 0);
    PictureClip clip;
    const Picture cell = clip.cut(picture, 0);
    QCOMPARE(made, 1);
    imageOf(picture);
    QCOMPARE(made, 1);

    unload(picture);
    QCOMPARE(made, 1);
    QCOMPARE(picture.handle(), handle);
    QCOMPARE(imageOf(cell).pixel(0, 0), qRgb(10, 0, 0));
    QCOMPARE(imageOf(picture).pixel(0, 0), qRgb(20, 0, 0));
    QCOMPARE(made, 2);

    QImage pixels(24, 24, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    const Picture given = pictureOf(pixels);
    unload(given);
    QCOMPARE(imageOf(given).pixel(0, 0), qRgb(255, 0, 0));
    QVERIFY(imageOf(Picture()).isNull());
}

QTEST_GUILESS_MAIN(TestPixels)
#include "tst_pixels.moc"
