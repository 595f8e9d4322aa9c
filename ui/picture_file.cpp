#include "ui/picture_file.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <vector>

namespace sotrilka {

namespace {

int32_t PixelOfRgb(QRgb rgb) {
    return static_cast<int32_t>(static_cast<uint32_t>(qRed(rgb)) |
                                (static_cast<uint32_t>(qGreen(rgb)) << 8) |
                                (static_cast<uint32_t>(qBlue(rgb)) << 16));
}

QRgb RgbOfPixel(int32_t v) { return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

std::string Text(const QString& s) { return s.toStdString(); }

}  // namespace

std::optional<std::string> LoadPicture(const std::string& fileName, TWorld& world) {
    const QString name = QString::fromStdString(fileName);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return "Cannot open file " + fileName;

    char signature[2] = {};
    if (file.read(signature, 2) != 2 || signature[0] != 'B' || signature[1] != 'M') {
        return std::string("Bitmap image is not valid");
    }
    file.seek(0);

    QImageReader reader(&file, "bmp");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid()) {
        const long long pixels = static_cast<long long>(size.width()) * size.height();
        if (pixels > MaxPicturePixels) {
            return "Picture is too large: " + std::to_string(size.width()) + " x " +
                   std::to_string(size.height()) + " pixels (at most 16384 x 16384)";
        }
    }

    // The reader's own limit is below the largest raster we accept; our check above
    // already bounds what it may allocate.
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(2048);
    QImage image;
    const bool ok = reader.read(&image);
    QImageReader::setAllocationLimit(previousLimit);
    if (!ok || image.isNull()) {
        const QString message = reader.errorString();
        return message.isEmpty() ? std::string("Bitmap image is not valid") : Text(message);
    }
    if (static_cast<long long>(image.width()) * image.height() > MaxPicturePixels) {
        return std::string("Picture is too large (at most 16384 x 16384)");
    }

    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) return std::string("Not enough memory to load the picture");
    }

    const int32_t width = image.width();
    const int32_t height = image.height();
    std::vector<int32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int32_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) out[x] = PixelOfRgb(row[x]);
    }
    world.Assign(width, height, std::move(pixels));
    return std::nullopt;
}

std::optional<std::string> SavePicture(const std::string& fileName, const TWorld& world) {
    if (world.Width == 0 || world.Height == 0) return std::string("The world is empty");
    QImage image(world.Width, world.Height, QImage::Format_RGB32);
    if (image.isNull()) return std::string("Not enough memory to write the picture");
    for (int32_t y = 0; y < world.Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < world.Width; ++x) row[x] = RgbOfPixel(world.Pixel(x, y));
    }

    const QString name = QString::fromStdString(fileName);
    const QByteArray format = name.endsWith(".png", Qt::CaseInsensitive) ? "png" : "bmp";
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        return "Cannot create file " + fileName + ": " + Text(file.errorString());
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return "Cannot write file " + fileName + ": " + Text(writer.errorString());
    }
    if (!file.commit()) return "Cannot write file " + fileName + ": " + Text(file.errorString());
    return std::nullopt;
}

}  // namespace sotrilka
