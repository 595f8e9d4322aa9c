// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "picture/png_file.h"

namespace sotrilka {

// Loads bitmap and PNG pictures into a TWorld raster and saves a raster as a 24-bit bitmap or a
// PNG. Loading from a name, a descriptor or memory meets in LoadFrom, which picks the format by
// signature; for a bitmap, ReadHeader fills a THeader, TStream is opened on the range it gives,
// and DecodeRows or DecodeRuns fills a separate pixel array that is handed to the world only on
// success. Saving goes through a TOutputFile, which keeps the first write error until Commit.
// Functions return a message on failure and nothing on success.
std::string PictureTooLarge(long long width, long long height) {
    return "Picture is too large: " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the " + std::to_string(MaxPicturePixels) +
           " pixels (16384 x 16384) allowed";
}

namespace {

// ---- Loading -------------------------------------------------------------------------------
//
// The bitmap reader is our own, so that every pixel of the raster comes from the file or is
// refused: a picture the colour code cannot be read from exactly is not loaded at all.

const std::string NotBitmap = "Bitmap image is not valid";
// LoadPictureFromDescriptor recognises this message by its NotEnoughMemoryToLoad prefix and then
// leaves the file name off it.
const std::string NoMemory(NotEnoughMemoryToLoad);
const std::string TruncatedHeader = "Bitmap image is truncated: the file ends inside its header";
const std::string TruncatedPalette = "Bitmap image is truncated: the file ends inside its palette";
const std::string TruncatedData = "Bitmap image is truncated: the file ends inside its pixel data";
const std::string RunPastRow =
    "Bitmap image is not valid: its run-length data runs past the end of a row";
const std::string RunOutside =
    "Bitmap image is not valid: its run-length data moves outside the picture";

std::string Invalid(const std::string& why) {
    return "Bitmap image is not valid: " + why;
}

std::string Unsupported(const std::string& why) {
    return "Bitmap image is not supported: " + why;
}

std::string Channels(const char* fewerOrMore) {
    return std::string("Cannot load the picture: its colour channels have ") + fewerOrMore +
           " than 8 bits, so free ground and food cannot be told exactly; save it as a 24-bit "
           "bitmap";
}

// Enough for the file header, the largest information header, its masks and a full palette.
constexpr size_t HeadBytes = 14 + 124 + 16 + 256 * 4;

// Sizes of the information headers there are: the core header of 16-bit sizes, the
// Windows headers and the extended one of 64 bytes with the Windows layout of its fields.
constexpr uint32_t CoreInfoSize = 12;
constexpr std::array<uint32_t, 6> InfoSizes = {40, 52, 56, 64, 108, 124};

// Values of the header's compression field that can be decoded. A core header has no such field,
// so its picture keeps CompressionNone.
constexpr uint32_t CompressionNone = 0;
constexpr uint32_t CompressionRle8 = 1;
constexpr uint32_t CompressionRle4 = 2;
constexpr uint32_t CompressionMasks = 3;

// Goes from the last byte down, so that each shift makes room for the next lower one: the bytes 34
// 12 (hex) give 0x1234. At most 4 bytes fit the result.
uint32_t LittleEndian(const uint8_t* at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}

// The raster value of a stored blue, green, red.
int32_t PixelOfBgr(const uint8_t* bgr) {
    // The raster keeps red in the lowest byte while the file stores blue first: the stored bytes
    // 01 02 03 (hex) become 0x010203, red 03 lowest.
    return static_cast<int32_t>(bgr[2] | (static_cast<uint32_t>(bgr[1]) << 8) |
                                (static_cast<uint32_t>(bgr[0]) << 16));
}

// Where one colour sits in a stored pixel, read as (v & Mask) >> Shift. The mask 0x0000FF00 gives
// Shift 8 and Bits 8; a zero mask leaves Bits 0, which ReadMasks refuses as too few.
struct TChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
};

// What ReadHeader found out, for the decoders to work from without checking the sizes again. After
// a successful read Width and Height are both at least 1, and the sign of the stored height
// survives only in TopDown.
struct THeader {
    int32_t Width = 0;
    int32_t Height = 0;
    bool TopDown = false;
    int Bits = 0;
    uint32_t Compression = CompressionNone;
    std::array<TChannel, 3> Rgb;  // 16- and 32-bit pictures
    // Raster values by colour index, filled for pictures of up to 8 bits per pixel. It can hold
    // fewer than 2^Bits entries, so the decoders compare each index with its size.
    std::vector<int32_t> Palette;
    // Length of an uncompressed row in the file, with its padding to a multiple of 4 bytes.
    uint64_t RowBytes = 0;
    uint64_t DataStart = 0;
    uint64_t DataEnd = 0;  // uncompressed: where the rows end; run-length: the end of the file
};

// Faults in the layout of the masks are looked for first, channel widths after. Three separate
// channels of 8 bits need 24 bits, so a 16-bit picture ends in one of these errors whatever its
// masks are.
std::optional<std::string> ReadMasks(const std::array<uint32_t, 3>& masks, THeader& header) {
    uint32_t seen = 0;
    for (size_t i = 0; i < masks.size(); ++i) {
        TChannel& c = header.Rgb[i];
        c.Mask = masks[i];
        if (c.Mask == 0) continue;
        c.Shift = std::countr_zero(c.Mask);
        c.Bits = std::popcount(c.Mask);
        // Moved down to bit 0, an unbroken run of n bits equals n ones. 0x00FF0000 gives 0xFF on
        // both sides; 0x5 has two bits set but is not 0x3, so it is refused. The zero mask was
        // skipped above, which keeps the shift by 32 - Bits below 32.
        if ((c.Mask >> c.Shift) != (uint32_t{0xFFFFFFFF} >> (32 - c.Bits))) {
            return Invalid("its colour masks are not runs of adjacent bits");
        }
        // The test for 32 bits comes first because shifting a 32-bit value by 32 is undefined.
        if (header.Bits < 32 && (c.Mask >> header.Bits) != 0) {
            return Invalid("its colour masks reach past its " + std::to_string(header.Bits) +
                           " bits per pixel");
        }
        if ((seen & c.Mask) != 0) return Invalid("its colour masks overlap");
        seen |= c.Mask;
    }
    // Once both loops have passed, each channel has exactly 8 bits, so DecodeRows can move it into
    // place without scaling. A picture with both faults is reported as having fewer bits.
    for (const TChannel& c : header.Rgb) {
        if (c.Bits < 8) return Channels("fewer");
    }
    for (const TChannel& c : header.Rgb) {
        if (c.Bits > 8) return Channels("more");
    }
    return std::nullopt;
}

// Reads and checks everything before the pixel data. `head` is the start of the file (up
// to HeadBytes of it), `fileSize` its whole length.
std::optional<std::string> ReadHeader(std::string_view headBytes, uint64_t fileSize,
                                      THeader& header) {
    // Read as unsigned bytes, since a plain char above 127 could be negative and would spoil the
    // values put together from it.
    const auto* head = reinterpret_cast<const uint8_t*>(headBytes.data());
    const uint64_t held = headBytes.size();
    if (held < 2 || head[0] != 'B' || head[1] != 'M') return NotBitmap;
    // 18 bytes are the 14 of the file header and the 4 that give the size of the information
    // header, which decides how the rest is laid out.
    if (held < 18) return TruncatedHeader;
    const uint32_t dataOffset = LittleEndian(head + 10, 4);
    const uint32_t infoSize = LittleEndian(head + 14, 4);
    const bool core = infoSize == CoreInfoSize;
    if (!core && std::find(InfoSizes.begin(), InfoSizes.end(), infoSize) == InfoSizes.end()) {
        return Invalid("its header size, " + std::to_string(infoSize) +
                       " bytes, is not one a bitmap has");
    }
    // Covers the fixed fields read below: a core header reaches byte 26, just past its bit count,
    // and the shortest other one byte 54, beyond the colour count at 46 to 49. The size was
    // matched against the known ones first, so the sum is small.
    if (held < 14 + infoSize) return TruncatedHeader;

    // Wide enough to negate a stored -2147483648 and to multiply two such sizes (2^62) without
    // overflow.
    long long width = 0;
    long long height = 0;
    uint32_t planes = 0;
    uint32_t coloursUsed = 0;
    if (core) {
        // Core sizes are unsigned 16-bit numbers, so such a picture is never marked as stored top
        // row first.
        width = LittleEndian(head + 18, 2);
        height = LittleEndian(head + 20, 2);
        planes = LittleEndian(head + 22, 2);
        header.Bits = static_cast<int>(LittleEndian(head + 24, 2));
    } else {
        // The cast through int32_t brings back the sign: a stored 0xFFFFFFFE is a height of -2,
        // two rows with the top one first.
        width = static_cast<int32_t>(LittleEndian(head + 18, 4));
        height = static_cast<int32_t>(LittleEndian(head + 22, 4));
        planes = LittleEndian(head + 26, 2);
        header.Bits = static_cast<int>(LittleEndian(head + 28, 2));
        header.Compression = LittleEndian(head + 30, 4);
        coloursUsed = LittleEndian(head + 46, 4);
    }
    // A negative height marks a picture stored top row first.
    header.TopDown = height < 0;
    // Comes before the sign and zero checks, so it works on magnitudes. A zero side gives a
    // product of 0 and passes here, to be refused just below; after those checks both sides are at
    // least 1, neither exceeds the pixel limit, and the narrowing to int32_t loses nothing.
    if (std::llabs(width) * std::llabs(height) > MaxPicturePixels) {
        return PictureTooLarge(std::llabs(width), std::llabs(height));
    }
    if (width <= 0) return Invalid("it is " + std::to_string(width) + " pixels wide");
    if (height == 0) return Invalid("it is 0 pixels high");
    header.Width = static_cast<int32_t>(width);
    header.Height = static_cast<int32_t>(std::llabs(height));
    if (planes != 1) return Invalid("it has " + std::to_string(planes) + " colour planes, not 1");
    const int bits = header.Bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Unsupported("it has " + std::to_string(bits) +
                           " bits per pixel (1, 4, 8, 16, 24 and 32 are read)");
    }

    // First byte after the information header. It moves on by 12 when the colour masks stand
    // between the header and the palette.
    uint64_t paletteStart = 14 + static_cast<uint64_t>(infoSize);
    // The layout when the file states no masks, in the order red, green, blue. The usual 16-bit
    // layout has 5 bits a channel, so ReadMasks answers it with the message about fewer than 8
    // bits.
    std::array<uint32_t, 3> masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (bits == 16) masks = {0x7C00, 0x03E0, 0x001F};
    switch (header.Compression) {
        case CompressionNone:
            break;
        case CompressionRle8:
        case CompressionRle4: {
            const int needs = header.Compression == CompressionRle8 ? 8 : 4;
            if (bits != needs) {
                return Invalid(std::to_string(needs) +
                               "-bit run-length compression in a picture of " +
                               std::to_string(bits) + " bits per pixel");
            }
            if (header.TopDown) {
                return Invalid(
                    "it is run-length compressed and stored top row first, which the "
                    "format does not allow");
            }
            break;
        }
        case CompressionMasks: {
            if (bits != 16 && bits != 32) {
                return Invalid("it has colour masks but " + std::to_string(bits) +
                               " bits per pixel (only 16 and 32 have them)");
            }
            // Headers of 40 and 64 bytes are followed by the masks; the longer ones hold them.
            uint64_t at = 14 + 40;
            // For a 40-byte header the masks are at 14 + 40 = 54, for a 64-byte one at 78. The
            // other headers hold them at 54 to 65, which the length check above already covers,
            // the shortest of them ending at 14 + 52 = 66.
            if (infoSize == 40 || infoSize == 64) {
                at = paletteStart;
                paletteStart += 12;
                if (held < paletteStart) return TruncatedHeader;
            }
            for (size_t i = 0; i < masks.size(); ++i)
                masks[i] = LittleEndian(head + at + 4 * i, 4);
            break;
        }
        case 4:
            return Unsupported("it holds a JPEG picture inside");
        case 5:
            return Unsupported("it holds a PNG picture inside");
        default:
            return Unsupported("its compression type " + std::to_string(header.Compression) +
                               " is unknown");
    }
    // A 24-bit picture passes here with the default masks; DecodeRows then takes its bytes
    // directly and does not use them.
    if (bits >= 16) {
        if (auto error = ReadMasks(masks, header)) return error;
    }

    // The rows start at the stated offset, or when that is 0 right after the palette.
    uint64_t paletteEnd = paletteStart;
    if (bits <= 8) {
        // Core palettes have three bytes an entry. The others have a fourth, which is stepped over
        // and not read.
        const uint32_t entryBytes = core ? 3 : 4;
        uint64_t colours = uint64_t{1} << bits;
        if (coloursUsed > colours) {
            return Invalid("its header gives " + std::to_string(coloursUsed) +
                           " palette colours, more than the " + std::to_string(colours) + " that " +
                           std::to_string(bits) + (bits == 1 ? " bit" : " bits") +
                           " per pixel can index");
        }
        // A count of 0 means the full palette: 2, 16 or 256 colours for 1, 4 or 8 bits.
        if (coloursUsed != 0) colours = coloursUsed;
        // A palette ends where the pixel data starts.
        if (dataOffset != 0 && dataOffset >= paletteStart) {
            // For example, a 4-bit picture with a core header has its palette at 26; with pixel
            // data at 50 there is room for (50 - 26) / 3 = 8 colours, not 16, and a pixel of index
            // 8 or more is refused later. Rounding down keeps the palette's end at or before the
            // data.
            colours = std::min<uint64_t>(colours, (dataOffset - paletteStart) / entryBytes);
        }
        // Reached when the data offset leaves no room for a single entry. LoadFrom relies on this
        // check when it takes Palette[0] as the background of a run-length picture.
        if (colours == 0) return Invalid("its palette is empty");
        paletteEnd = paletteStart + colours * entryBytes;
        // The largest palette ends at 14 + 124 + 1024 = 1162, inside the HeadBytes that are read,
        // so running short here means that the file itself ends too early.
        if (std::min<uint64_t>(held, fileSize) < paletteEnd) return TruncatedPalette;
        header.Palette.reserve(colours);
        for (uint64_t i = 0; i < colours; ++i)
            header.Palette.push_back(PixelOfBgr(head + paletteStart + i * entryBytes));
    }
    header.DataStart = dataOffset != 0 ? dataOffset : paletteEnd;
    // A gap between the palette and the rows is allowed and skipped; an offset that points back
    // into the header or palette is not.
    if (header.DataStart < paletteEnd) return Invalid("its pixel data starts inside its header");

    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 words, 16 bytes.
    header.RowBytes = (static_cast<uint64_t>(header.Width) * bits + 31) / 32 * 4;
    if (header.Compression == CompressionRle8 || header.Compression == CompressionRle4) {
        // The length of run-length data is not known beforehand, so the decoder may read to the
        // end of the file and stops at the end-of-picture code.
        header.DataEnd = fileSize;
        if (fileSize < header.DataStart) return TruncatedData;
    } else {
        // Checking the length here, before LoadFrom allocates the raster, refuses a short file
        // that claims a large picture without taking the memory for it.
        header.DataEnd = header.DataStart + header.RowBytes * header.Height;
        if (fileSize < header.DataEnd) return TruncatedData;
    }
    return std::nullopt;
}

// The pixel data, read front to back: straight from memory, or from a file a block at a
// time, so that a large picture never has a copy of its file beside the raster.
class TStream {
  public:
    // With no descriptor Fd stays -1, which is how the other methods tell memory from a file. The
    // stream owns neither source: the bytes must outlive it, and a descriptor is closed by whoever
    // opened it.
    explicit TStream(std::string_view bytes) : Bytes(bytes) {}
    explicit TStream(int fd) : Fd(fd) {}

    // Must come before the first Take, since until then the range is empty and Take returns
    // nullptr. It sets the range from `start` up to, but not including, `end`.
    void Open(uint64_t start, uint64_t end) {
        Next = start;
        End = end;
        if (Fd < 0) {
            const uint64_t size = Bytes.size();
            const auto* data = reinterpret_cast<const uint8_t*>(Bytes.data());
            // Both ends are cut to the size of the data, so the pointers stay within it even if
            // the range reaches further.
            Pos = data + std::min(start, size);
            Last = data + std::min(end, size);
            Next = End;
        } else {
            Buffer.resize(BlockBytes);
            Pos = Last = Buffer.data();
        }
    }

    // The next `n` bytes (at most 256), or nullptr where the data ends.
    const uint8_t* Take(size_t n) {
        // With a file, the returned pointer holds only until the next Take, which may move or
        // overwrite the block; callers use the bytes before asking for more.
        if (static_cast<size_t>(Last - Pos) >= n) {
            const uint8_t* at = Pos;
            Pos += n;
            return at;
        }
        // Goes round once more at most, because Refill returns true only when at least `n` bytes
        // are held.
        return Refill(n) ? Take(n) : nullptr;
    }

    // To a decoder a failed read looks like the end of the data; LoadPictureFromDescriptor looks
    // here to report the real reason.
    int Error = 0;  // errno of a failed read

  private:
    static constexpr size_t BlockBytes = size_t{1} << 20;

    // Moves the unread tail to the front of the buffer and reads on behind it, so that an item
    // split between two blocks comes out in one piece: with 2 bytes left and 3 wanted, the 2 go to
    // the start and the new bytes follow.
    bool Refill(size_t n) {
        if (Fd < 0 || Next >= End) return false;
        const size_t kept = static_cast<size_t>(Last - Pos);
        std::memmove(Buffer.data(), Pos, kept);
        size_t filled = kept;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(BlockBytes - kept, End - Next));
        // pread may deliver less than was asked for, so it is repeated until the block is full or
        // the data ends. It is given its own offset and does not move the descriptor's.
        while (filled < kept + want) {
            const ssize_t got =
                ::pread(Fd, Buffer.data() + filled, kept + want - filled, static_cast<off_t>(Next));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) Error = errno;
            if (got <= 0) {
                End = Next;  // the file shrank, or cannot be read on
                break;
            }
            filled += static_cast<size_t>(got);
            Next += static_cast<uint64_t>(got);
        }
        Pos = Buffer.data();
        Last = Pos + filled;
        return filled >= n;
    }

    std::string_view Bytes;
    int Fd = -1;
    std::vector<uint8_t> Buffer;
    // The bytes from Pos up to Last are held and not yet taken; Next is the file offset to read
    // from after them, and End is where reading stops.
    const uint8_t* Pos = nullptr;
    const uint8_t* Last = nullptr;
    uint64_t Next = 0;
    uint64_t End = 0;
};

std::string PastPalette(unsigned index, size_t colours) {
    return Invalid("a pixel has colour index " + std::to_string(index) +
                   ", past the end of its palette of " + std::to_string(colours) + " colours");
}

// Rows as stored, without compression.
std::optional<std::string> DecodeRows(const THeader& h, TStream& in, int32_t* pixels) {
    const int32_t width = h.Width;
    const size_t pixelBytes = static_cast<size_t>(h.Bits / 8);
    // The bytes after the last pixel of a row, 0 to 3: a row of 5 pixels of 24 bits uses 15 of its
    // 16 bytes, leaving 1.
    const size_t padding =
        static_cast<size_t>(h.RowBytes) - (static_cast<size_t>(width) * h.Bits + 7) / 8;
    const auto& palette = h.Palette;
    for (int32_t stored = 0; stored < h.Height; ++stored) {
        // With 3 rows stored bottom first, stored row 0 goes to y = 2 and stored row 2 to y = 0.
        const int32_t y = h.TopDown ? stored : h.Height - 1 - stored;
        int32_t* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (h.Bits <= 8) {
            const int perByte = 8 / h.Bits;
            const unsigned mask = (1u << h.Bits) - 1;
            for (int32_t x = 0; x < width;) {
                const uint8_t* b = in.Take(1);
                if (b == nullptr) return TruncatedData;
                for (int k = 0; k < perByte && x < width; ++k, ++x) {
                    // The leftmost pixel is in the highest bits: at 4 bits the byte 0xA3 gives
                    // index 10, then 3. When the row ends inside a byte, the bits left over are
                    // ignored.
                    const unsigned index = (*b >> (8 - h.Bits * (k + 1))) & mask;
                    if (index >= palette.size()) return PastPalette(index, palette.size());
                    out[x] = palette[index];
                }
            }
        } else if (h.Bits == 24) {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* b = in.Take(3);
                if (b == nullptr) return TruncatedData;
                out[x] = PixelOfBgr(b);
            }
        } else {
            const auto& [r, g, b] = h.Rgb;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* at = in.Take(pixelBytes);
                if (at == nullptr) return TruncatedData;
                const uint32_t v = LittleEndian(at, static_cast<int>(pixelBytes));
                // Moves red to bits 0 to 7, green to 8 to 15 and blue to 16 to 23; bits outside
                // the masks, such as alpha, are dropped. With the default masks 0x00102030 becomes
                // 0x302010.
                out[x] = static_cast<int32_t>(((v & r.Mask) >> r.Shift) |
                                              (((v & g.Mask) >> g.Shift) << 8) |
                                              (((v & b.Mask) >> b.Shift) << 16));
            }
        }
        // The padding has to be taken after the last row too; DataEnd counts it.
        if (padding > 0 && in.Take(padding) == nullptr) return TruncatedData;
    }
    return std::nullopt;
}

// Run-length data, bottom row first; pixels it never reaches keep the first palette colour.
std::optional<std::string> DecodeRuns(const THeader& h, TStream& in, int32_t* pixels) {
    const bool four = h.Compression == CompressionRle4;
    const auto& palette = h.Palette;
    const int64_t width = h.Width;
    const int64_t height = h.Height;
    int64_t x = 0;
    int64_t row = 0;  // counted from the bottom
    // Checks only the colour index. Each caller first makes sure that the row exists and that the
    // whole run fits into it, otherwise the write would land outside the raster.
    const auto put = [&](unsigned index) -> std::optional<std::string> {
        if (index >= palette.size()) return PastPalette(index, palette.size());
        pixels[static_cast<size_t>((height - 1 - row) * width + x)] = palette[index];
        ++x;
        return std::nullopt;
    };
    for (;;) {
        // The data is a series of byte pairs: a count above 0 repeats the second byte, and a count
        // of 0 makes it a code. Only the end-of-picture code finishes successfully; data that
        // stops without it is reported as truncated.
        const uint8_t* op = in.Take(2);
        if (op == nullptr) return TruncatedData;
        const unsigned count = op[0];
        const unsigned value = op[1];
        if (count > 0) {
            if (row >= height) return RunOutside;
            if (x + count > width) return RunPastRow;
            for (unsigned i = 0; i < count; ++i) {
                // In 4-bit data a run alternates between the two halves of the byte, high half
                // first: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
                const unsigned index = four ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value;
                if (auto error = put(index)) return error;
            }
        } else if (value == 0) {  // end of row
            x = 0;
            // `row` may equal `height`, because the last row can have its own end-of-row code
            // before the end of the picture. Drawing from there is what the checks on the runs
            // refuse.
            if (++row > height) return RunOutside;
        } else if (value == 1) {  // end of picture
            return std::nullopt;
        } else if (value == 2) {  // move right and up
            const uint8_t* delta = in.Take(2);
            if (delta == nullptr) return TruncatedData;
            // Adds to the current position without going back to the start of the row; the pixels
            // passed over keep the background colour.
            x += delta[0];
            row += delta[1];
            if (x > width || row > height) return RunOutside;
        } else {  // `value` indexes stored as they are, padded to a whole 16-bit word
            if (row >= height) return RunOutside;
            if (x + value > width) return RunPastRow;
            // Two 4-bit indexes share a byte, so 5 of them take 3 bytes, and the Take below asks
            // for 4 with the padding. The largest request, 255 indexes of 8 bits, comes to 256
            // bytes, the most that Take allows.
            const size_t bytes = four ? (value + 1) / 2 : value;
            const uint8_t* data = in.Take(bytes + bytes % 2);
            if (data == nullptr) return TruncatedData;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned index =
                    four ? (i % 2 == 0 ? data[i / 2] >> 4 : data[i / 2] & 0xF) : data[i];
                if (auto error = put(index)) return error;
            }
        }
    }
}

// NameOnly leaves out the system's reason. `error` is an errno value that the caller passes on
// straight after the failed call.
std::string CannotOpen(const std::string& fileName, int error, TOpenMessage how) {
    if (how == TOpenMessage::NameOnly) return "Cannot open file " + fileName;
    return "Cannot open file " + fileName + ": " + std::generic_category().message(error);
}

std::string NotRegular(const std::string& fileName, const struct stat& info, TOpenMessage how) {
    // A directory gets the system's own wording for EISDIR; other kinds of file have no fitting
    // errno and get a sentence of their own.
    if (S_ISDIR(info.st_mode)) return CannotOpen(fileName, EISDIR, how);
    if (how == TOpenMessage::NameOnly) return "Cannot open file " + fileName;
    return "Cannot open file " + fileName + ": it is not a regular file";
}

// Decodes a whole picture, bitmap or PNG by its signature; `world` changes only when every
// pixel was read.
std::optional<std::string> LoadFrom(std::string_view head, uint64_t fileSize, TStream& in,
                                    TWorld& world) {
    try {
        if (head.starts_with(PngSignature)) {
            // The stream starts at byte 0, so the PNG reader is given the signature again along
            // with the rest.
            in.Open(0, fileSize);
            return LoadPng([&in](size_t n) { return in.Take(n); }, world);
        }
        THeader header;
        if (auto error = ReadHeader(head, fileSize, header)) return error;
        const bool runs =
            header.Compression == CompressionRle8 || header.Compression == CompressionRle4;
        // The background matters only for run-length data, which may skip pixels; DecodeRows
        // overwrites each one. Palette[0] exists there, since run-length pictures have 4 or 8 bits
        // and an empty palette was refused.
        std::vector<int32_t> pixels(
            static_cast<size_t>(header.Width) * static_cast<size_t>(header.Height),
            runs ? header.Palette[0] : 0);
        in.Open(header.DataStart, header.DataEnd);
        auto error =
            runs ? DecodeRuns(header, in, pixels.data()) : DecodeRows(header, in, pixels.data());
        if (error) return error;
        world.Assign(header.Width, header.Height, std::move(pixels));
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return NoMemory;
    }
}

}  // namespace

std::optional<std::string> LoadPicture(const std::string& fileName, TWorld& world,
                                       TOpenMessage openMessage) {
    // Only a regular file is read: a FIFO or a device could block the program or never end.
    // It is checked before opening, and again on what was opened in case the name changed.
    struct stat named {};
    if (::stat(fileName.c_str(), &named) != 0) return CannotOpen(fileName, errno, openMessage);
    if (!S_ISREG(named.st_mode)) return NotRegular(fileName, named, openMessage);
    // Should the name have become a FIFO since the check, O_NONBLOCK keeps this open from waiting
    // for a writer; the descriptor is then examined again and refused.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return CannotOpen(fileName, errno, openMessage);
    // Closes the descriptor on the way out, after the load below has finished with it;
    // LoadPictureFromDescriptor itself leaves it open.
    const struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    return LoadPictureFromDescriptor(fd, fileName, world, openMessage);
}

// The file is read by explicit offsets from its beginning, wherever the descriptor's own position
// is, and that position does not move. The caller still has to close the descriptor. The try block
// around the whole body also covers allocations outside LoadFrom, such as the head and the
// messages.
std::optional<std::string> LoadPictureFromDescriptor(int fd, const std::string& fileName,
                                                     TWorld& world, TOpenMessage openMessage) try {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return CannotOpen(fileName, errno, openMessage);
    if (!S_ISREG(opened.st_mode)) return NotRegular(fileName, opened, openMessage);
    const uint64_t size = static_cast<uint64_t>(opened.st_size);

    std::string head(static_cast<size_t>(std::min<uint64_t>(size, HeadBytes)), '\0');
    const size_t wanted = head.size();
    size_t held = 0;
    while (held < head.size()) {
        const ssize_t got =
            ::pread(fd, head.data() + held, head.size() - held, static_cast<off_t>(held));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return "Cannot read file " + fileName + ": " + std::strerror(errno);
        if (got == 0) break;
        held += static_cast<size_t>(got);
    }
    head.resize(held);
    TStream in(fd);
    // A file that shrank while it was read is taken as it was when the reading stopped.
    auto error = LoadFrom(head, held < wanted ? held : size, in, world);
    // Comes first because a failed read would otherwise be reported as a truncated picture.
    if (error && in.Error != 0)
        return "Cannot read file " + fileName + ": " + std::strerror(in.Error);
    // What is wrong with the picture, after the file's name (the window keeps its own words);
    // running out of memory is no fault of the file.
    if (error && openMessage == TOpenMessage::WithReason &&
        !error->starts_with(NotEnoughMemoryToLoad)) {
        return fileName + ": " + *error;
    }
    return error;
} catch (const std::bad_alloc&) {
    return NoMemory;
}

// There is no name to put before a message here, so errors come back in the decoder's own words.
// `bytes` is read in place and only has to last for the call.
std::optional<std::string> LoadPictureFromBytes(std::string_view bytes, TWorld& world) {
    TStream in(bytes);
    return LoadFrom(bytes.substr(0, HeadBytes), bytes.size(), in, world);
}

namespace {

// The reverse of LittleEndian: 0x1234 in 2 bytes is appended as 34 12 (hex).
void PutLittleEndian(std::string& to, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        to.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 24-bit bitmap, bottom row first, each row padded to four bytes, written a row at a
// time so that a large picture is never held twice.
void WriteBitmap(TOutputFile& file, const TWorld& world) {
    // The same rounding as ReadHeader's, in bytes: 5 pixels are 15 bytes, stored as (15 + 3) / 4 *
    // 4 = 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(world.Width) * 3 + 3) / 4 * 4;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(world.Height);
    constexpr uint32_t DataStart = 14 + 40;
    constexpr uint32_t PixelsPerMetre = 3937;  // 100 pixels an inch
    std::string head = "BM";
    PutLittleEndian(head, DataStart + dataBytes, 4);
    PutLittleEndian(head, 0, 4);
    PutLittleEndian(head, DataStart, 4);
    PutLittleEndian(head, 40, 4);
    PutLittleEndian(head, static_cast<uint32_t>(world.Width), 4);
    // Written as a positive height, which marks the bottom row as the first; the loop over the
    // rows has to run from the last y down to match.
    PutLittleEndian(head, static_cast<uint32_t>(world.Height), 4);
    PutLittleEndian(head, 1, 2);   // planes
    PutLittleEndian(head, 24, 2);  // bits per pixel
    PutLittleEndian(head, 0, 4);   // no compression
    PutLittleEndian(head, dataBytes, 4);
    PutLittleEndian(head, PixelsPerMetre, 4);
    PutLittleEndian(head, PixelsPerMetre, 4);
    PutLittleEndian(head, 0, 4);  // colours used
    PutLittleEndian(head, 0, 4);  // colours important
    // A failed write only ends the work early. The file remembers the error, and the Commit in
    // SavePicture reports it.
    if (!file.Write(head)) return;
    // One buffer serves all rows. The loop sets only the pixel bytes, so the padding at the end
    // stays zero.
    std::string row(rowBytes, '\0');
    for (int32_t y = world.Height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < world.Width; ++x) {
            const auto v = static_cast<uint32_t>(world.Pixel(x, y));
            // Undoes PixelOfBgr: blue, in bits 16 to 23 of the raster value, is stored first and
            // red last. Anything above bit 23 is not saved.
            row[3 * x] = static_cast<char>((v >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<char>((v >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<char>(v & 0xFF);
        }
        if (!file.Write(row)) return;
    }
}

bool EndsWithPng(std::string_view name) {
    // Without this a shorter name would make the subtraction below wrap round to a huge position.
    if (name.size() < 4) return false;
    std::string end(name.substr(name.size() - 4));
    // Lowers ASCII letters only, whatever the locale, so that "A.PNG" counts as well.
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".png";
}

}  // namespace

std::optional<std::string> SavePicture(const std::string& fileName, const TWorld& world) {
    // Tested before the file is opened, so that an empty world does not even create a temporary
    // file.
    if (world.Width == 0 || world.Height == 0) {
        return "Cannot write file " + fileName + ": the world is empty";
    }
    TOutputFile file(fileName);
    if (auto error = file.Open()) return error;
    return SavePicture(file, world);
}

// Takes a file that is already open and finishes with it on each path: Commit puts it in place,
// while an empty world, an encoding error or a lack of memory cancels it, which keeps the old
// file. The caller must open it again before writing more.
std::optional<std::string> SavePicture(TOutputFile& file, const TWorld& world) try {
    if (world.Width == 0 || world.Height == 0) {
        file.Cancel();
        return "Cannot write file " + file.FileName() + ": the world is empty";
    }
    if (EndsWithPng(file.FileName())) {
        const auto error =
            WritePng(world, [&file](std::string_view bytes) { return file.Write(bytes); });
        if (error) {
            file.Cancel();
            // A lack of memory is passed on as it is, without the file's name, as it has nothing
            // to do with the file.
            if (error->starts_with("Not enough memory")) return error;
            return "Cannot write file " + file.FileName() + ": the picture could not be encoded";
        }
    } else {
        WriteBitmap(file, world);
    }
    return file.Commit();  // a failed write is reported here, with the system's reason
} catch (const std::bad_alloc&) {
    file.Cancel();
    return std::string("Not enough memory to write the picture");
}

}  // namespace sotrilka
