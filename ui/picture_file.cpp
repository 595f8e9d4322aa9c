#include "ui/picture_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace sotrilka {

namespace {

int32_t PixelOfRgb(QRgb rgb) {
    return static_cast<int32_t>(static_cast<uint32_t>(qRed(rgb)) |
                                (static_cast<uint32_t>(qGreen(rgb)) << 8) |
                                (static_cast<uint32_t>(qBlue(rgb)) << 16));
}

QRgb RgbOfPixel(int32_t v) {
    return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

std::string Text(const QString& s) {
    return s.toStdString();
}

std::string TooLarge(long long width, long long height) {
    return "Picture is too large: " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels (at most 16384 x 16384)";
}

uint32_t LittleEndian(const QByteArray& b, int at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

// Checks made on the header before the reader allocates anything: the size it states,
// and for uncompressed pictures whether the file holds all the rows it promises. The
// header is read the way the reader reads it: the 32-bit layout for the four Windows
// header sizes, the 16-bit core layout for every other size. A header too short for
// these fields is left to the reader to refuse.
std::optional<std::string> CheckHeader(QIODevice& device) {
    const QByteArray head = device.peek(50);
    if (head.size() < 26) return std::nullopt;
    const uint32_t dataOffset = LittleEndian(head, 10, 4);
    const uint32_t infoSize = LittleEndian(head, 14, 4);
    const bool core = !(infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124);
    long long width = 0;
    long long height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    if (core) {
        width = static_cast<int16_t>(LittleEndian(head, 18, 2));
        height = static_cast<int16_t>(LittleEndian(head, 20, 2));
        bits = LittleEndian(head, 24, 2);
    } else {
        width = static_cast<int32_t>(LittleEndian(head, 18, 4));
        height = static_cast<int32_t>(LittleEndian(head, 22, 4));
        if (head.size() < 34) return std::nullopt;
        bits = LittleEndian(head, 28, 2);
        compression = LittleEndian(head, 30, 4);
    }
    width = std::llabs(width);
    height = std::llabs(height);
    if (width * height > MaxPicturePixels) return TooLarge(width, height);

    const bool uncompressed = compression == 0 || compression == 3;  // plain or bit fields
    const bool knownDepth =
        bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!uncompressed || !knownDepth || width == 0 || height == 0) return std::nullopt;
    // The rows start at the stated offset, or when that is 0 right after the header, its
    // bit masks and palette, as the reader takes it.
    long long headerEnd = 14 + static_cast<long long>(infoSize);
    if (compression == 3 && infoSize == 40) headerEnd += 12;
    if (bits <= 8) {
        long long colours = 1LL << bits;
        if (!core) {
            if (head.size() < 50) return std::nullopt;
            const uint32_t used = LittleEndian(head, 46, 4);
            if (used != 0 && used < colours) colours = used;
        }
        headerEnd += colours * (core ? 3 : 4);
    }
    const long long rowBytes = (width * bits + 31) / 32 * 4;
    const long long rowsStart = dataOffset != 0 ? dataOffset : headerEnd;
    if (device.size() < rowsStart + rowBytes * height) {
        return std::string("Bitmap image is truncated: the file ends inside its pixel data");
    }
    return std::nullopt;
}

// Qt's default allocation limit (256 MB) is below the largest raster we accept; the
// header check above already bounds what the reader may allocate.
class TAllocationLimit {
  public:
    explicit TAllocationLimit(int megabytes) : Previous(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~TAllocationLimit() { QImageReader::setAllocationLimit(Previous); }
    TAllocationLimit(const TAllocationLimit&) = delete;
    TAllocationLimit& operator=(const TAllocationLimit&) = delete;

  private:
    int Previous;
};

QImage ZeroedImage(QSize size, QImage::Format format) {
    if (!size.isValid() || size.isEmpty() || format == QImage::Format_Invalid) return {};
    QImage image(size, format);
    image.fill(0);
    return image;
}

struct TDecoded {
    bool Ok = false;
    bool InPlace = false;  // the reader kept the zeroed image it was given
    QImage Image;
    QString Message;
};

TDecoded Decode(QImageReader& reader, QSize size, QImage::Format format) {
    TDecoded decoded;
    decoded.Image = ZeroedImage(size, format);
    const uchar* zeroed = decoded.Image.isNull() ? nullptr : decoded.Image.constBits();
    {
        const TAllocationLimit limit(2048);
        decoded.Ok = reader.read(&decoded.Image) && !decoded.Image.isNull();
    }
    decoded.InPlace = zeroed != nullptr && decoded.Image.constBits() == zeroed;
    if (!decoded.Ok) decoded.Message = reader.errorString();
    return decoded;
}

void CopyRows(const QImage& image, int32_t firstRow, std::vector<int32_t>& pixels) {
    const int32_t width = image.width();
    for (int32_t y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int32_t* out =
            pixels.data() + static_cast<size_t>(firstRow + y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x)
            out[x] = PixelOfRgb(row[x]);
    }
}

std::optional<std::string> LoadFromDevice(QIODevice& device, TWorld& world) {
    const QByteArray signature = device.peek(2);
    if (signature.size() != 2 || signature[0] != 'B' || signature[1] != 'M') {
        return std::string("Bitmap image is not valid");
    }
    if (auto error = CheckHeader(device)) return error;

    // The reader leaves pixels it never reaches (rows past the end of a short file, for
    // one) as it found them in memory. Handed a zeroed image of the size and format it is
    // about to make, it decodes in place, so what it leaves out is index 0 or black.
    const qint64 start = device.pos();
    QImageReader reader(&device, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    // The reader states a top-down picture's height as negative.
    const QSize stated = reader.size();
    const QSize size(stated.width(), stated.height() == INT_MIN ? -1 : std::abs(stated.height()));
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > MaxPicturePixels) {
        return TooLarge(size.width(), size.height());
    }
    TDecoded decoded = Decode(reader, size, reader.imageFormat());
    if (decoded.Ok && !decoded.InPlace) {
        // It announced one format and chose another (32-bit pictures with an alpha mask),
        // so it decoded into fresh memory: decode again into zeroed memory of that format.
        const QSize madeSize = decoded.Image.size();
        const QImage::Format madeFormat = decoded.Image.format();
        decoded = {};
        if (!device.seek(start)) return std::string("Bitmap image is not valid");
        QImageReader again(&device, "bmp");
        again.setAutoDetectImageFormat(false);
        again.setAutoTransform(false);
        decoded = Decode(again, madeSize, madeFormat);
        if (decoded.Ok && !decoded.InPlace) return std::string("Bitmap image is not valid");
    }
    if (!decoded.Ok) {
        return decoded.Message.isEmpty() ? std::string("Bitmap image is not valid")
                                         : Text(decoded.Message);
    }
    const QImage& image = decoded.Image;
    const int32_t width = image.width();
    const int32_t height = image.height();
    if (static_cast<long long>(width) * height > MaxPicturePixels) return TooLarge(width, height);

    std::vector<int32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) {
        CopyRows(image, 0, pixels);
    } else {
        // Converted a band at a time, so that a large indexed picture never has a second
        // full-size copy beside the raster. ARGB32 keeps the colour channels of
        // translucent pixels as they are.
        constexpr int32_t Band = 64;
        for (int32_t y = 0; y < height; y += Band) {
            const QImage band = image.copy(0, y, width, std::min(Band, height - y))
                                    .convertToFormat(QImage::Format_ARGB32);
            if (band.isNull()) return std::string("Not enough memory to load the picture");
            CopyRows(band, y, pixels);
        }
    }
    world.Assign(width, height, std::move(pixels));
    return std::nullopt;
}

}  // namespace

std::optional<std::string> LoadPicture(const std::string& fileName, TWorld& world) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) return "Cannot open file " + fileName;
    return LoadFromDevice(file, world);
}

std::optional<std::string> LoadPictureFromBytes(std::string_view bytes, TWorld& world) {
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromDevice(buffer, world);
}

namespace {

// Hands what the image writer encodes straight to the output file, so that a large picture
// is never held a second time in memory.
class TOutputDevice : public QIODevice {
  public:
    explicit TOutputDevice(TOutputFile& file) : File(file) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A failed write is kept by the file and reported by its commit, with the system's
    // reason; the encoder is told nothing, or it would print its own complaint.
    qint64 writeData(const char* data, qint64 size) override {
        File.Write({data, static_cast<size_t>(size)});
        return size;
    }

  private:
    TOutputFile& File;
};

}  // namespace

std::optional<std::string> SavePicture(const std::string& fileName, const TWorld& world) {
    if (world.Width == 0 || world.Height == 0) return std::string("The world is empty");
    TOutputFile file(fileName);
    if (auto error = file.Open()) return error;
    return SavePicture(file, world);
}

std::optional<std::string> SavePicture(TOutputFile& file, const TWorld& world) {
    if (world.Width == 0 || world.Height == 0) {
        file.Cancel();
        return std::string("The world is empty");
    }
    QImage image(world.Width, world.Height, QImage::Format_RGB32);
    if (image.isNull()) {
        file.Cancel();
        return std::string("Not enough memory to write the picture");
    }
    for (int32_t y = 0; y < world.Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < world.Width; ++x)
            row[x] = RgbOfPixel(world.Pixel(x, y));
    }

    const std::string_view name = file.FileName();
    const bool png = name.size() >= 4 && QByteArray(name.data() + name.size() - 4, 4).toLower() ==
                                             QByteArrayLiteral(".png");
    TOutputDevice device(file);
    QImageWriter writer(&device, png ? "png" : "bmp");
    if (!writer.write(image) && !file.Failed()) {
        // The encoder failed on its own, not the file: say so rather than "Unknown error".
        file.Cancel();
        return "Cannot write file " + file.FileName() + ": the picture could not be encoded";
    }
    return file.Commit();  // a failed write is reported here, with the system's reason
}

std::optional<std::string> LoadPictureFromDescriptor(int descriptor, const std::string& fileName,
                                                     TWorld& world) {
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return "Cannot open file " + fileName;
    }
    return LoadFromDevice(file, world);
}

}  // namespace sotrilka
