// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/png_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "picture/picture_limits.h"

namespace sotrilka {

namespace {

// ---- Reading -------------------------------------------------------------------------------
//
// Every chunk's checksum is checked, the compressed data is inflated a piece at a time and
// each row is unfiltered as soon as it is complete, so that a picture is never held twice.

std::string Invalid(const std::string& why) {
    return "PNG image is not valid: " + why;
}

// Used where `take` gives no bytes, so `where` names the place in the chunk sequence at which the
// file stopped, such as "inside its IDAT chunk".
std::string Truncated(const std::string& where) {
    return "PNG image is truncated: the file ends " + where;
}

std::string Unsupported(const std::string& why) {
    return "PNG image is not supported: " + why;
}

// Pixels whose colours the world cannot take as they are: `count` of them, the first at
// (x, y) from the upper left.
std::string Inexact(uint64_t count, int64_t x, int64_t y, const std::string& what) {
    // The noun follows the count, so 1 gives "1 pixel not fully opaque, the first at (4, 0)" and 3
    // gives "3 pixels ...". Coordinates count from 0, and the caller appends its advice to the
    // end.
    return "Cannot load the picture: " + std::to_string(count) +
           (count == 1 ? " pixel " : " pixels ") + what + ", the first at (" + std::to_string(x) +
           ", " + std::to_string(y) + ")";
}

// Reads four bytes, so the caller must have that many at `at`. The bytes are widened to unsigned
// before shifting, since a promoted int could overflow into its sign bit when moved by 24. For
// example, 00 00 01 2C gives 300.
uint32_t BigEndian(const uint8_t* at) {
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

// 2^31 - 1, the most PNG lets a four-byte length hold. ReadHeader applies the same bound to width
// and height, which is what lets them fit in int32_t.
constexpr uint32_t MaxChunkLength = 0x7FFFFFFF;

// The fuzz target skips the checksums, so that its changes reach what lies behind them.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr bool CheckSums = false;
#else
constexpr bool CheckSums = true;
#endif

// These are the numbers PNG itself gives the colour types, compared directly with byte 9 of IHDR,
// so they cannot be renumbered.
constexpr int ColourGrey = 0;
constexpr int ColourRgb = 2;
constexpr int ColourPalette = 3;
constexpr int ColourGreyAlpha = 4;
constexpr int ColourRgbAlpha = 6;

// What the chunks before the image data say. ReadHeader fills the first five fields, then
// ReadPalette and ReadTransparency add theirs. TRows keeps a reference to it, so nothing here may
// change once the rows have been started; Decode refuses a late IHDR, PLTE or tRNS for that
// reason.
struct TImage {
    int32_t Width = 0;
    int32_t Height = 0;
    int Depth = 0;
    int ColourType = 0;
    bool Interlaced = false;
    // Colours already in the world's 0x00BBGGRR form, so a pixel is a plain copy. Stays empty
    // until a palette picture's PLTE chunk is read, and emptiness is how the other checks tell
    // that none has come.
    std::vector<int32_t> Palette;
    // tRNS: the palette's alphas, or the one grey or RGB colour that is transparent.
    bool HasTransparency = false;
    // May be shorter than the palette; a colour past its end counts as opaque.
    std::vector<uint8_t> PaletteAlpha;
    // Kept at the sample depth of the file, not scaled to 8 bits, because FinishRow compares it
    // with raw samples. A grey picture uses the first entry only.
    std::array<uint32_t, 3> Key{};
};

// Samples stored for each pixel. Grey and palette pictures fall to the default: a palette index is
// a single sample, whatever colour it leads to. Types that PNG lacks are refused by ReadHeader
// before this is called.
int Channels(int colourType) {
    switch (colourType) {
        case ColourRgb:
            return 3;
        case ColourGreyAlpha:
            return 2;
        case ColourRgbAlpha:
            return 4;
        default:
            return 1;
    }
}

// What a picture's pixels held that the world cannot take: pixels not fully opaque, and
// 16-bit samples that are not 8-bit ones written twice; how many, and the first of each.
struct TInexact {
    uint64_t Count = 0;
    int64_t X = 0;
    int64_t Y = 0;
    // Only the first call stores a position; later ones just count. First means first decoded: in
    // an interlaced picture a pixel of an early pass, such as (8, 8), is noted before (1, 0),
    // which belongs to a later one.
    void Note(int64_t x, int64_t y) {
        if (Count++ == 0) X = x, Y = y;
    }
};

// Where each of the seven interlaced passes starts and how far it steps; a picture that is
// not interlaced is one pass over every pixel.
struct TPass {
    int X0, Y0, DX, DY;
};
constexpr std::array<TPass, 7> Adam7 = {{{0, 0, 8, 8},
                                         {4, 0, 8, 8},
                                         {0, 4, 4, 8},
                                         {2, 0, 4, 4},
                                         {0, 2, 2, 4},
                                         {1, 0, 2, 2},
                                         {0, 1, 1, 2}}};
constexpr TPass WholePicture = {0, 0, 1, 1};

// Counts the positions start, start + step, ... that lie below `size`, rounding up. With start 4
// and step 8, a width of 13 gives (13 - 4 + 7) / 8 = 2, columns 4 and 12, while a width of 4 gives
// 0 and the pass has no pixels.
int64_t PassSize(int64_t size, int start, int step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

// PNG's Paeth predictor: of left (a), above (b) and upper left (c), the one nearest to a + b - c.
// Ties go to a, then b, and reader and writer must agree on that order or rows decode wrongly. For
// a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is returned.
uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Takes the inflated bytes, row after row of every pass, and puts each pixel in place.
class TRows {
  public:
    // `pixels` must have room for width times height values and stay where it is while rows are
    // fed, as must `image`. Pass begins at -1 because NextPass advances before it looks, so the
    // first call lands on pass 0.
    TRows(const TImage& image, int32_t* pixels) : Image(image), Pixels(pixels) {
        BitsPerPixel = Channels(image.ColourType) * image.Depth;
        // Filters work on whole bytes, so pixels smaller than a byte use a distance of 1. A 16-bit
        // RGBA pixel has 64 bits and gives 8; a 1-bit grey one gives 1.
        Step = std::max(1, BitsPerPixel / 8);
        Pass = -1;
        NextPass();
    }

    // True once the last row of the last pass with pixels is finished. A single byte more then
    // makes Feed fail.
    bool Done() const { return Pass >= PassCount(); }

    // Pixels noted here and in Uneven do not stop the decoding. Decode looks at both counts at
    // IEND, so that the message can give the total.
    TInexact NotOpaque;
    TInexact Uneven;

    // Takes pieces cut at any point: Filter, HaveFilter and Filled carry a half-read row from one
    // call to the next. Each row is one filter byte followed by as many bytes as Current holds.
    std::optional<std::string> Feed(const uint8_t* data, size_t size) {
        while (size > 0) {
            if (Done()) return Invalid("its image data is longer than the picture");
            if (!HaveFilter) {
                Filter = *data++;
                --size;
                HaveFilter = true;
                if (Filter > 4) {
                    return Invalid("a row has filter type " + std::to_string(Filter) +
                                   " (0 to 4 exist)");
                }
                continue;
            }
            // Never copies past the end of the row; what is left of the piece goes round the loop
            // as the next row, beginning with its filter byte.
            const size_t n = std::min(size, Current.size() - Filled);
            std::memcpy(Current.data() + Filled, data, n);
            Filled += n;
            data += n;
            size -= n;
            if (Filled == Current.size()) {
                if (auto error = FinishRow()) return error;
            }
        }
        return std::nullopt;
    }

  private:
    int PassCount() const { return Image.Interlaced ? 7 : 1; }
    // Valid only while Done() is false, since Pass is then one past the last entry of the table.
    const TPass& ThePass() const { return Image.Interlaced ? Adam7[Pass] : WholePicture; }

    // Moves on to the next pass that has pixels; a pass without them has no rows at all.
    void NextPass() {
        // Passes without pixels are skipped because the stream holds no bytes for them, not even
        // filter bytes. A picture 1 pixel wide and high has only the first of the seven. If none
        // is left, Pass ends equal to PassCount() and Done() turns true.
        while (++Pass < PassCount()) {
            PassWidth = PassSize(Image.Width, ThePass().X0, ThePass().DX);
            PassHeight = PassSize(Image.Height, ThePass().Y0, ThePass().DY);
            if (PassWidth == 0 || PassHeight == 0) continue;
            // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
            const size_t rowBytes = static_cast<size_t>((PassWidth * BitsPerPixel + 7) / 8);
            // Each pass is filtered as a picture of its own, so its first row must see zeros above
            // it, not the last row of the pass before.
            Previous.assign(rowBytes, 0);
            Current.assign(rowBytes, 0);
            Row = 0;
            break;
        }
        Filled = 0;
        HaveFilter = false;
    }

    // Works in place from left to right, so row[i - Step] is already the restored byte that the
    // filters refer to. Sums wrap modulo 256, which the casts to uint8_t provide. Filter 0 leaves
    // the row alone.
    void Unfilter() {
        uint8_t* row = Current.data();
        const uint8_t* up = Previous.data();
        const size_t size = Current.size();
        switch (Filter) {
            case 1:
                // The first pixel has nothing to its left, which counts as zero, so its bytes stay
                // as they are.
                for (size_t i = Step; i < size; ++i)
                    row[i] = static_cast<uint8_t>(row[i] + row[i - Step]);
                break;
            case 2:
                for (size_t i = 0; i < size; ++i)
                    row[i] = static_cast<uint8_t>(row[i] + up[i]);
                break;
            case 3:
                for (size_t i = 0; i < size; ++i) {
                    // Held as unsigned so that left plus above, up to 510, is halved before it is
                    // cut to a byte.
                    const unsigned left = i >= Step ? row[i - Step] : 0;
                    row[i] = static_cast<uint8_t>(row[i] + ((left + up[i]) >> 1));
                }
                break;
            case 4:
                for (size_t i = 0; i < size; ++i) {
                    const uint8_t left = i >= Step ? row[i - Step] : 0;
                    const uint8_t corner = i >= Step ? up[i - Step] : 0;
                    row[i] = static_cast<uint8_t>(row[i] + Paeth(left, up[i], corner));
                }
                break;
            default:
                break;
        }
    }

    // Restores the full row in Current, places its pixels and gets ready for the next row or pass.
    // Fails only on a palette index without a colour.
    std::optional<std::string> FinishRow() {
        Unfilter();
        const TPass& pass = ThePass();
        // Turns the row and column of a pass into those of the picture: row 2 of the pass {0, 4,
        // 4, 8} is row 4 + 2 * 8 = 20, and its pixel 3 is column 0 + 3 * 4 = 12.
        const int64_t y = pass.Y0 + Row * pass.DY;
        int32_t* out = Pixels + y * Image.Width;
        const uint8_t* in = Current.data();
        const int depth = Image.Depth;
        const unsigned most = (1u << depth) - 1;
        const int channels = Channels(Image.ColourType);
        // Palette pictures go the other way even at 8 bits, because their samples are indexes to
        // look up, not colours.
        const bool whole = depth >= 8 && Image.ColourType != ColourPalette;
        for (int64_t i = 0; i < PassWidth; ++i) {
            const int64_t x = pass.X0 + i * pass.DX;
            if (whole) {
                // Samples of 8 or 16 bits; of 16, the high byte is the colour and the low
                // one must repeat it.
                const int bytes = depth / 8;
                const uint8_t* p = in + i * channels * bytes;
                std::array<uint32_t, 4> raw{};
                bool uneven = false;
                for (int c = 0; c < channels; ++c) {
                    const uint8_t* q = p + c * bytes;
                    raw[c] = bytes == 2 ? (uint32_t{q[0]} << 8 | q[1]) : q[0];
                    // Alpha is left out of the repeated-byte test, since it is never stored; it
                    // need only equal the largest value to pass as opaque.
                    const bool alpha = c == channels - 1 && (channels == 2 || channels == 4);
                    if (bytes == 2 && !alpha && q[0] != q[1]) uneven = true;
                }
                const uint32_t opaque = bytes == 2 ? 0xFFFF : 0xFF;
                const bool grey = channels <= 2;
                bool transparent = channels == 2   ? raw[1] != opaque
                                   : channels == 4 ? raw[3] != opaque
                                                   : false;
                // Cannot override the alpha result above: ReadTransparency refuses tRNS for
                // pictures with an alpha channel. The key is matched against all 16 bits, before
                // the low byte is dropped.
                if (Image.HasTransparency) {
                    transparent = grey ? raw[0] == Image.Key[0]
                                       : raw[0] == Image.Key[0] && raw[1] == Image.Key[1] &&
                                             raw[2] == Image.Key[2];
                }
                if (transparent) NotOpaque.Note(x, y);
                if (uneven) Uneven.Note(x, y);
                const uint32_t shift = bytes == 2 ? 8 : 0;
                const uint32_t r = raw[0] >> shift;
                const uint32_t g = grey ? r : raw[1] >> shift;
                const uint32_t b = grey ? r : raw[2] >> shift;
                // Red goes in the lowest byte: r = 0x12, g = 0x34, b = 0x56 are stored as
                // 0x00563412.
                out[x] = static_cast<int32_t>(r | (g << 8) | (b << 16));
                continue;
            }
            const int64_t bit = i * depth;
            // Pixels are packed from the high bit down. At 2 bits, pixel 5 starts at bit 10, so it
            // is byte 1 shifted right by 8 - 2 - 2 = 4, masked with 3. At 8 bits the shift is 0.
            const unsigned sample = (in[bit / 8] >> (8 - depth - bit % 8)) & most;
            if (Image.ColourType == ColourPalette) {
                // A palette may have fewer colours than the depth can index, so the index has to
                // be checked for each pixel before the lookup.
                if (sample >= Image.Palette.size()) {
                    return Invalid("a pixel has colour index " + std::to_string(sample) +
                                   ", past the end of its palette of " +
                                   std::to_string(Image.Palette.size()) + " colours");
                }
                out[x] = Image.Palette[sample];
                if (sample < Image.PaletteAlpha.size() && Image.PaletteAlpha[sample] != 0xFF) {
                    NotOpaque.Note(x, y);
                }
            } else {
                if (Image.HasTransparency && sample == Image.Key[0]) NotOpaque.Note(x, y);
                // Greys of fewer bits stand for the same share of white in 8 bits exactly.
                const uint32_t grey = sample * (255 / most);
                out[x] = static_cast<int32_t>(grey | (grey << 8) | (grey << 16));
            }
        }
        // The restored row becomes the one above for the next. Current then holds stale bytes,
        // which is harmless because Feed overwrites the full row before it is used.
        std::swap(Previous, Current);
        Filled = 0;
        HaveFilter = false;
        if (++Row == PassHeight) NextPass();
        return std::nullopt;
    }

    const TImage& Image;
    int32_t* Pixels;
    int BitsPerPixel = 0;
    size_t Step = 1;  // bytes from a byte to the same byte of the pixel before
    int Pass = 0;
    int64_t PassWidth = 0;
    int64_t PassHeight = 0;
    int64_t Row = 0;
    std::vector<uint8_t> Previous;
    std::vector<uint8_t> Current;
    size_t Filled = 0;
    bool HaveFilter = false;
    unsigned Filter = 0;
};

// The inflater, ended however the reading ends.
class TInflater {
  public:
    TInflater() = default;
    // A copy would end the same zlib state twice.
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
    ~TInflater() {
        if (Started) inflateEnd(&Stream);
    }

    // Must succeed before Feed is called. Started is set only on success, so that the destructor
    // does not end a stream that was never set up.
    std::optional<std::string> Start() {
        const int result = inflateInit(&Stream);
        if (result == Z_MEM_ERROR) return std::string(NotEnoughMemoryToLoad);
        if (result != Z_OK) return Invalid("its image data cannot be decompressed");
        Started = true;
        return std::nullopt;
    }

    // Inflates `size` bytes of IDAT data into `rows`.
    std::optional<std::string> Feed(const uint8_t* data, size_t size, TRows& rows) {
        // An empty IDAT chunk is allowed, even after the compressed stream has ended.
        if (size == 0) return std::nullopt;
        if (Ended) return Invalid("its image data goes on past the end of its compressed stream");
        Stream.next_in = const_cast<Bytef*>(data);
        Stream.avail_in = static_cast<uInt>(size);
        // One piece of input can give more output than Out holds, so the loop goes on while input
        // is left or the buffer came back full, which may mean more is waiting. If nothing was,
        // inflate returns Z_BUF_ERROR with no output; that is not treated as an error, and the
        // loop ends.
        do {
            Stream.next_out = Out.data();
            Stream.avail_out = static_cast<uInt>(Out.size());
            const int result = inflate(&Stream, Z_NO_FLUSH);
            if (result == Z_MEM_ERROR) return std::string(NotEnoughMemoryToLoad);
            if (result == Z_NEED_DICT) {
                return Invalid("its compressed image data asks for a preset dictionary");
            }
            if (result == Z_DATA_ERROR) {
                return Invalid(std::string("its compressed image data is damaged (") +
                               (Stream.msg != nullptr ? Stream.msg : "zlib") + ")");
            }
            // Comes before the test for the end of the stream, since the call that reports the end
            // can also deliver the last rows.
            if (auto error = rows.Feed(Out.data(), Out.size() - Stream.avail_out)) return error;
            if (result == Z_STREAM_END) {
                Ended = true;
                if (!rows.Done()) return Invalid("its image data is shorter than the picture");
                if (Stream.avail_in > 0) {
                    return Invalid("its image data goes on past the end of its compressed stream");
                }
                return std::nullopt;
            }
        } while (Stream.avail_in > 0 || Stream.avail_out == 0);
        return std::nullopt;
    }

    // Set when zlib reports the end of the stream, which includes its own checksum. Decode needs
    // this as well as TRows::Done(): all rows may be there while the stream is still unfinished.
    bool Ended = false;

  private:
    // Zeroed, so zlib finds no allocator functions and uses its own, and inflateInit sees an empty
    // input.
    z_stream Stream{};
    bool Started = false;
    std::array<uint8_t, 1 << 15> Out{};
};

bool IsLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The 13 bytes are width and height of four each, then one each for depth, colour type,
// compression, filter and interlace method. `image` is filled in only after all checks have
// passed.
std::optional<std::string> ReadHeader(const std::string& data, TImage& image) {
    if (data.size() != 13) {
        return Invalid("its IHDR chunk has " + std::to_string(data.size()) + " bytes, not 13");
    }
    const auto* at = reinterpret_cast<const uint8_t*>(data.data());
    const uint32_t width = BigEndian(at);
    const uint32_t height = BigEndian(at + 4);
    const int depth = at[8];
    const int type = at[9];
    if (width == 0) return Invalid("it is 0 pixels wide");
    if (height == 0) return Invalid("it is 0 pixels high");
    if (width > MaxChunkLength || height > MaxChunkLength) {
        return Invalid("its size, " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, is more than PNG allows");
    }
    const bool known =
        (type == ColourGrey &&
         (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
        (type == ColourPalette && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
        ((type == ColourRgb || type == ColourGreyAlpha || type == ColourRgbAlpha) &&
         (depth == 8 || depth == 16));
    if (!known) {
        return Invalid("it has colour type " + std::to_string(type) + " with " +
                       std::to_string(depth) + " bits a sample, which PNG does not have");
    }
    if (at[10] != 0)
        return Invalid("its compression method " + std::to_string(at[10]) + " is unknown");
    if (at[11] != 0) return Invalid("its filter method " + std::to_string(at[11]) + " is unknown");
    if (at[12] > 1)
        return Invalid("its interlace method " + std::to_string(at[12]) + " is unknown");
    // Both sides are at most 2^31 - 1, so the product fits in long long. The limit is on area, not
    // on either side: 100000 x 2000 is accepted, 20000 x 15000 is not.
    if (static_cast<long long>(width) * height > MaxPicturePixels) {
        return PictureTooLarge(width, height);
    }
    image.Width = static_cast<int32_t>(width);
    image.Height = static_cast<int32_t>(height);
    image.Depth = depth;
    image.ColourType = type;
    image.Interlaced = at[12] == 1;
    return std::nullopt;
}

std::optional<std::string> ReadPalette(const std::string& data, TImage& image) {
    if (image.ColourType == ColourGrey) return Invalid("it is greyscale but has a palette");
    // Such a palette is skipped before its size or number is checked, and Palette stays empty.
    if (image.ColourType != ColourPalette) return std::nullopt;  // a suggestion only
    if (!image.Palette.empty()) return Invalid("it has more than one palette");
    const size_t colours = data.size() / 3;
    if (data.size() % 3 != 0 || colours == 0 || colours > 256) {
        return Invalid("its palette has " + std::to_string(data.size()) +
                       " bytes, not 1 to 256 colours of 3");
    }
    // A depth of 2 can index 4 colours, so a PLTE chunk of 12 bytes is accepted and one of 15 is
    // refused.
    if (colours > (size_t{1} << image.Depth)) {
        return Invalid("its palette has " + std::to_string(colours) + " colours, more than the " +
                       std::to_string(1 << image.Depth) + " that " + std::to_string(image.Depth) +
                       (image.Depth == 1 ? " bit" : " bits") + " a pixel can index");
    }
    const auto* at = reinterpret_cast<const uint8_t*>(data.data());
    for (size_t i = 0; i < colours; ++i, at += 3) {
        image.Palette.push_back(static_cast<int32_t>(at[0] | (static_cast<uint32_t>(at[1]) << 8) |
                                                     (static_cast<uint32_t>(at[2]) << 16)));
    }
    return std::nullopt;
}

// The transparency of a palette's colours, or the one transparent grey or RGB colour.
std::optional<std::string> ReadTransparency(const std::string& data, TImage& image) {
    if (image.HasTransparency) return Invalid("it has more than one tRNS chunk");
    const auto* at = reinterpret_cast<const uint8_t*>(data.data());
    switch (image.ColourType) {
        case ColourPalette:
            // The number of alphas is checked against the palette, so the palette has to be there
            // first.
            if (image.Palette.empty()) return Invalid("its tRNS chunk comes before its palette");
            if (data.size() > image.Palette.size()) {
                return Invalid("its tRNS chunk has " + std::to_string(data.size()) +
                               " alphas for a palette of " + std::to_string(image.Palette.size()) +
                               " colours");
            }
            image.PaletteAlpha.assign(at, at + data.size());
            break;
        case ColourGrey:
        case ColourRgb: {
            // Each colour value takes two bytes whatever the depth: one value for grey, three for
            // RGB.
            const size_t size = image.ColourType == ColourGrey ? 2 : 6;
            if (data.size() != size) {
                return Invalid("its tRNS chunk has " + std::to_string(data.size()) +
                               " bytes, not " + std::to_string(size));
            }
            for (size_t c = 0; c < size / 2; ++c)
                image.Key[c] = uint32_t{at[2 * c]} << 8 | at[2 * c + 1];
            image.HasTransparency = true;
            break;
        }
        default:
            return Invalid("it has a tRNS chunk beside an alpha channel");
    }
    image.HasTransparency = true;
    return std::nullopt;
}

// The refusal for a chunk that is not read, if any. The colour-space chunks (gAMA, cHRM,
// sRGB, iCCP, cICP) tell a viewer how to show the samples; the samples are the colours
// painted, and the world takes them as they are.
std::optional<std::string> RefuseChunk(const std::string& type) {
    // Needs its own test: its small first letter marks it as one a reader may skip, and the next
    // test would let it through.
    if (type == "acTL") return Unsupported("it is animated (an acTL chunk)");
    // A chunk whose first letter is a capital must be understood to show the picture.
    if (type[0] >= 'A' && type[0] <= 'Z') {
        return Unsupported("it has a chunk " + type + " that must be understood to show it");
    }
    return std::nullopt;
}

// Reads chunk after chunk up to IEND. Pixels gather in a local vector and `world` is assigned only
// after the last check, so a failure at any earlier point leaves it untouched.
std::optional<std::string> Decode(const TTakeBytes& take, TWorld& world) {
    const uint8_t* signature = take(PngSignature.size());
    if (signature == nullptr ||
        std::memcmp(signature, PngSignature.data(), PngSignature.size()) != 0) {
        return Invalid("it does not start with the PNG signature");
    }
    TImage image;
    std::vector<int32_t> pixels;
    TInflater inflater;
    std::optional<TRows> rows;
    bool imageDataEnded = false;
    // Empty means that no chunk has been read yet, which is how IHDR is held to being first and
    // single.
    std::string previousType;
    for (;;) {
        const uint8_t* head = take(8);
        if (head == nullptr) return Truncated("before its IEND chunk");
        const uint32_t length = BigEndian(head);
        if (!std::all_of(head + 4, head + 8, IsLetter)) {
            return Invalid("it has a chunk whose type is not four letters");
        }
        const std::string type(reinterpret_cast<const char*>(head + 4), 4);
        if (length > MaxChunkLength) {
            return Invalid("its " + type + " chunk claims " + std::to_string(length) +
                           " bytes, more than a chunk may hold");
        }
        if (previousType.empty() && type != "IHDR") {
            return Invalid("its first chunk is " + type + ", not IHDR");
        }
        if (!previousType.empty() && type == "IHDR")
            return Invalid("it has more than one IHDR chunk");
        // Once another chunk has followed the image data, a further IDAT is an error, since the
        // compressed stream must run through adjacent chunks.
        if (previousType == "IDAT" && type != "IDAT") imageDataEnded = true;
        const bool imageData = type == "IDAT";
        if (imageData && imageDataEnded) return Invalid("its IDAT chunks are not consecutive");
        // The first IDAT sets up the decoding. By now IHDR has been read, and waiting until here
        // lets PLTE and tRNS complete `image` first.
        if (imageData && !rows) {
            if (image.ColourType == ColourPalette && image.Palette.empty()) {
                return Invalid("it has no palette before its image data");
            }
            // Bounded by the area check in ReadHeader. TRows keeps the bare pointer, so the vector
            // must not be resized from here on.
            pixels.resize(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height));
            if (auto error = inflater.Start()) return error;
            rows.emplace(image, pixels.data());
        }

        // The data: inflated as it comes for IDAT, kept for the chunks that are read.
        uLong crc = crc32(0, head + 4, 4);
        std::string data;
        const bool kept = type == "IHDR" || type == "PLTE" || type == "tRNS";
        // Taken in pieces of at most 256 bytes, so a chunk that claims a huge length costs no
        // memory up front. A length of 0 skips the loop.
        for (uint32_t left = length; left > 0;) {
            const size_t n = std::min<uint32_t>(left, 256);
            const uint8_t* piece = take(n);
            if (piece == nullptr) return Truncated("inside its " + type + " chunk");
            crc = crc32(crc, piece, static_cast<uInt>(n));
            if (imageData) {
                if (auto error = inflater.Feed(piece, n, *rows)) return error;
            } else if (kept) {
                data.append(reinterpret_cast<const char*>(piece), n);
            }
            left -= static_cast<uint32_t>(n);
        }
        const uint8_t* stored = take(4);
        if (stored == nullptr) return Truncated("inside its " + type + " chunk");
        // The sum covers the type and the data, not the length. Kept chunks are parsed after this
        // test, but IDAT data has already been inflated, so damage there may be reported by the
        // inflater first.
        if (CheckSums && BigEndian(stored) != crc) {
            return Invalid("the checksum of its " + type + " chunk does not match its contents");
        }
        previousType = type;

        if (type == "IHDR") {
            if (auto error = ReadHeader(data, image)) return error;
        } else if (type == "PLTE") {
            // `rows` exists from the first IDAT on, so it also serves as the mark that image data
            // has begun.
            if (rows) return Invalid("its palette comes after its image data");
            if (image.HasTransparency) return Invalid("its palette comes after its tRNS chunk");
            if (auto error = ReadPalette(data, image)) return error;
        } else if (type == "tRNS") {
            if (rows) return Invalid("its tRNS chunk comes after its image data");
            if (auto error = ReadTransparency(data, image)) return error;
        } else if (type == "IEND") {
            if (length != 0) return Invalid("its IEND chunk is not empty");
            if (!rows) return Invalid("it has no image data (IDAT chunk)");
            // Tells apart two ways of stopping early: all rows arrived but the stream never
            // reached its end, or rows are missing.
            if (!inflater.Ended) {
                return rows->Done() ? Invalid("its compressed image data does not end")
                                    : Invalid("its image data is shorter than the picture");
            }
            // Only what the world can hold exactly: every pixel opaque, each sample of 8 bits.
            if (rows->NotOpaque.Count != 0) {
                const TInexact& n = rows->NotOpaque;
                return Inexact(n.Count, n.X, n.Y, "not fully opaque") +
                       "; save it without transparency";
            }
            if (rows->Uneven.Count != 0) {
                const TInexact& n = rows->Uneven;
                return Inexact(n.Count, n.X, n.Y,
                               "with 16-bit samples whose low byte differs from the high one") +
                       ", so free ground and food cannot be told exactly; save it with 8 bits a "
                       "channel";
            }
            // Whatever follows the end is not part of the picture.
            world.Assign(image.Width, image.Height, std::move(pixels));
            return std::nullopt;
        } else if (!imageData) {
            if (auto error = RefuseChunk(type)) return error;
        }
    }
}

// ---- Writing -------------------------------------------------------------------------------

void PutBigEndian(std::string& to, uint32_t v) {
    // The highest byte goes first, as BigEndian reads it back: 300 becomes 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Builds the chunk in memory and hands it over in one call, returning what `write` returns. `type`
// must have four characters.
bool WriteChunk(const std::function<bool(std::string_view)>& write, const char* type,
                const uint8_t* data, size_t size) {
    std::string chunk;
    // The 12 bytes beyond the data are the length, the type and the checksum, four each.
    chunk.reserve(size + 12);
    PutBigEndian(chunk, static_cast<uint32_t>(size));
    chunk.append(type, 4);
    chunk.append(reinterpret_cast<const char*>(data), size);
    const auto* bytes = reinterpret_cast<const Bytef*>(chunk.data());
    // Starts at offset 4 to leave the length out of the checksum, as PNG requires.
    PutBigEndian(chunk, static_cast<uint32_t>(crc32(0, bytes + 4, static_cast<uInt>(size + 4))));
    return write(chunk);
}

// The deflater, ended however the writing ends.
struct TDeflater {
    z_stream Stream{};
    bool Started = false;
    ~TDeflater() {
        if (Started) deflateEnd(&Stream);
    }
};

// Each row gets the filter whose bytes, taken as signed, sum to the least: a common choice
// that lets the compressor find more repeats. The first filter of the least sum wins.
size_t FilterRow(const std::vector<uint8_t>& row, const std::vector<uint8_t>& up,
                 std::array<std::vector<uint8_t>, 5>& filtered) {
    // Fills all five buffers, each of which must have room for the row and one byte more, and
    // returns the index of the chosen one. `up` is the unfiltered row above, of the same size as
    // `row`.
    const size_t size = row.size();
    constexpr size_t Step = 3;
    const auto fill = [&](size_t filter, auto predict) {
        uint8_t* out = filtered[filter].data();
        // The filter number leads the row, so data byte i lands at i + 1. It is left out of the
        // sum.
        out[0] = static_cast<uint8_t>(filter);
        const auto put = [&](size_t i, uint8_t left, uint8_t corner) {
            const auto v = static_cast<uint8_t>(row[i] - predict(left, up[i], corner));
            out[i + 1] = v;
            // A difference of 254 stands for -2 and counts as 2, so small steps down are as cheap
            // as small steps up.
            return static_cast<uint32_t>(v < 128 ? v : 256 - v);  // |v| as a signed byte
        };
        uint64_t sum = 0;
        // The first pixel has none to its left; the loop after it needs no test for one.
        for (size_t i = 0; i < std::min(Step, size); ++i)
            sum += put(i, 0, 0);
        for (size_t i = Step; i < size; ++i)
            sum += put(i, row[i - Step], up[i - Step]);
        return sum;
    };
    const std::array<uint64_t, 5> sums = {
        fill(0, [](uint8_t, uint8_t, uint8_t) { return uint8_t{0}; }),
        fill(1, [](uint8_t left, uint8_t, uint8_t) { return left; }),
        fill(2, [](uint8_t, uint8_t above, uint8_t) { return above; }),
        fill(3, [](uint8_t left, uint8_t above,
                   uint8_t) { return static_cast<uint8_t>((left + above) >> 1); }),
        fill(4, [](uint8_t left, uint8_t above,
                   uint8_t corner) { return Paeth(left, above, corner); }),
    };
    return static_cast<size_t>(std::min_element(sums.begin(), sums.end()) - sums.begin());
}

}  // namespace

// Allocation failures anywhere in Decode end here, with its buffers and the inflater already
// released.
std::optional<std::string> LoadPng(const TTakeBytes& take, TWorld& world) try {
    return Decode(take, world);
} catch (const std::bad_alloc&) {
    return std::string(NotEnoughMemoryToLoad);
}

std::optional<std::string> WritePng(const TWorld& world,
                                    const std::function<bool(std::string_view)>& write) try {
    // PNG has no picture of zero width or height.
    if (world.Width <= 0 || world.Height <= 0) return std::string("The world is empty");
    const std::string memory = "Not enough memory to write the picture";
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(world.Width));
    PutBigEndian(header, static_cast<uint32_t>(world.Height));
    // The explicit length of 5 keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, not interlaced

    TDeflater deflater;
    z_stream& z = deflater.Stream;
    const int started = deflateInit(&z, Z_DEFAULT_COMPRESSION);
    if (started == Z_MEM_ERROR) return memory;
    if (started != Z_OK) return std::string("The picture could not be encoded");
    deflater.Started = true;

    const size_t rowBytes = static_cast<size_t>(world.Width) * 3;
    std::vector<uint8_t> row(rowBytes);
    // Zeros stand for the row above the first one, matching what TRows uses when reading.
    std::vector<uint8_t> up(rowBytes, 0);
    std::array<std::vector<uint8_t>, 5> filtered;
    for (auto& f : filtered)
        f.resize(rowBytes + 1);
    std::vector<uint8_t> out(size_t{1} << 16);

    // When `write` returns false the function stops without a message, so an empty result does not
    // by itself mean that the whole picture was written.
    if (!write(PngSignature)) return std::nullopt;
    if (!WriteChunk(write, "IHDR", reinterpret_cast<const uint8_t*>(header.data()), header.size()))
        return std::nullopt;
    // Deflates `data` (the end of the stream when `flush` is Z_FINISH), writing each full
    // output block as an IDAT chunk.
    const auto compress = [&](const uint8_t* data, size_t size, int flush) -> std::optional<bool> {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(size);
        for (;;) {
            if (z.avail_out == 0) {
                if (!WriteChunk(write, "IDAT", out.data(), out.size())) return false;
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
            }
            const int result = deflate(&z, flush);
            if (result == Z_STREAM_END) return true;
            // Z_BUF_ERROR only says that no progress was possible, which happens when a block was
            // emptied and deflate had nothing more to put out.
            if (result != Z_OK && result != Z_BUF_ERROR) return std::nullopt;
            if (z.avail_in == 0 && z.avail_out > 0 && flush != Z_FINISH) return true;
        }
    };
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    for (int32_t y = 0; y < world.Height; ++y) {
        const int32_t* pixels = world.Pixels.data() + static_cast<size_t>(y) * world.Width;
        for (int32_t x = 0; x < world.Width; ++x) {
            // Made unsigned so the shifts bring in zeros. The top byte of a value is not written.
            const auto v = static_cast<uint32_t>(pixels[x]);
            row[3 * x] = static_cast<uint8_t>(v & 0xFF);
            row[3 * x + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<uint8_t>((v >> 16) & 0xFF);
        }
        const size_t best = FilterRow(row, up, filtered);
        const auto done = compress(filtered[best].data(), rowBytes + 1, Z_NO_FLUSH);
        if (!done) return std::string("The picture could not be encoded");
        if (!*done) return std::nullopt;
        // Filters predict from unfiltered bytes, so the row itself, not its filtered form, is kept
        // as the one above. The old buffer is overwritten by the next row.
        std::swap(row, up);
    }
    const auto done = compress(nullptr, 0, Z_FINISH);
    if (!done) return std::string("The picture could not be encoded");
    if (!*done) return std::nullopt;
    // What the finished stream left in the block; `compress` writes a block only when it needs the
    // room, so this last one, even if full, is written here.
    const size_t last = out.size() - z.avail_out;
    if (last > 0 && !WriteChunk(write, "IDAT", out.data(), last)) return std::nullopt;
    WriteChunk(write, "IEND", nullptr, 0);
    return std::nullopt;
} catch (const std::bad_alloc&) {
    // The text is repeated because the handler of a function try block cannot see the function's
    // locals, such as `memory`.
    return std::string("Not enough memory to write the picture");
}

}  // namespace sotrilka
