// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG reader and writer against an encoder and decoder of their own: the toolkit's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <string>

#include "picture/picture_file.h"

namespace sotrilka {
namespace {

// Neighbouring values the colour code tells apart, on an odd width so that rows are padded.
TWorld Sample() {
    TWorld world;
    world.Assign(3, 3, {0xFFFFFF, 0x008000, 0x008081, 251, 252, 256, 0xFF0000, 0xFF0004, 0x000000});
    return world;
}

int32_t PixelOf(QRgb rgb) {
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

TEST(PngToolkitTest, ToolkitReadsWhatIsSaved) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("sotrilka_png_qt_" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(SavePicture(path.string(), Sample()), std::nullopt);
    const QImage image(QString::fromStdString(path.string()), "png");
    std::filesystem::remove(path);
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 3);
    EXPECT_FALSE(image.hasAlphaChannel());
    const TWorld sample = Sample();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelOf(image.pixel(x, y)), sample.Pixel(x, y)) << x << "," << y;
    }
}

// The toolkit's own PNG files, true colour, palette and greyscale, read pixel for pixel.
TEST(PngToolkitTest, ToolkitPicturesLoadExactly) {
    QImage rgb(37, 11, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            rgb.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 23) & 0xFF, (x * y) & 0xFF));
    }
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
    for (const QImage* image : {&rgb, &indexed, &grey}) {
        SCOPED_TRACE(image->format());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image->save(&buffer, "png"));
        TWorld world;
        ASSERT_EQ(
            LoadPictureFromBytes({bytes.constData(), static_cast<size_t>(bytes.size())}, world),
            std::nullopt);
        ASSERT_EQ(world.Width, image->width());
        ASSERT_EQ(world.Height, image->height());
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x)
                ASSERT_EQ(world.Pixel(x, y), PixelOf(image->pixel(x, y))) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace sotrilka
