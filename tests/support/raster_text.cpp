// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/raster_text.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace sotrilka::test {

// Turns pictures written as rows of characters into worlds and worlds back into text, so that
// tests can state and compare rasters by eye. Parsing looks each character up in the caller's
// legend and then in the default one; printing searches the same two in the same order by colour.
// The comparison builds on the printing, and its empty result is what EXPECT_RASTER takes as
// equality. The default legend is built on the first call and shared from then on.
const TLegend& DefaultLegend() {
    static const TLegend legend = [] {
        TLegend l{{'.', FreeColour}, {'F', FoodColour},     {'N', NestColour},   {'#', 0x808080},
                  {'H', TrailHead},  {'P', PredatorColour}, {'!', AlarmShade(1)}};
        for (int i = 0; i < 5; ++i)
            l[static_cast<char>('1' + i)] = TrailMarkFirst + i;
        // 'a' gives 1 and 'z' gives 26, so colour 0 has no letter here.
        for (int i = 0; i < 26; ++i)
            l[static_cast<char>('a' + i)] = 1 + i;
        for (int i = 0; i < 5; ++i)
            l[static_cast<char>('A' + i)] = GuardColourBase + i;
        return l;
    }();
    return legend;
}

namespace {

// The extra legend wins, so a test can give a default character another colour. A character in
// neither legend throws, so a typing slip cannot pass as a pixel.
int32_t Lookup(char c, const TLegend& extra) {
    if (auto it = extra.find(c); it != extra.end()) return it->second;
    if (auto it = DefaultLegend().find(c); it != DefaultLegend().end()) return it->second;
    throw std::invalid_argument(std::string("raster text: no colour for '") + c + "'");
}

// The map is ordered by character, so when several share a colour the lowest one is shown.
char Symbol(int32_t v, const TLegend& extra) {
    for (const auto& [c, colour] : extra) {
        if (colour == v) return c;
    }
    for (const auto& [c, colour] : DefaultLegend()) {
        if (colour == v) return c;
    }
    return '?';
}

// Pads to six digits, so 256 gives 0x000100; a negative value takes eight, which still fits the
// buffer.
std::string Hex(int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(v));
    return buf;
}

}  // namespace

TWorld ParseRaster(std::initializer_list<std::string_view> rows, const TLegend& extra) {
    return ParseRaster(std::span(rows.begin(), rows.size()), extra);
}

TWorld ParseRaster(std::span<const std::string_view> rows, const TLegend& extra) {
    const auto height = static_cast<int32_t>(rows.size());
    // The first row sets the width; with no rows there is none to read, and the world is 0 x 0.
    const auto width = height == 0 ? 0 : static_cast<int32_t>(rows.begin()->size());
    std::vector<int32_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (std::string_view row : rows) {
        if (static_cast<int32_t>(row.size()) != width) {
            throw std::invalid_argument("raster text: rows of different lengths");
        }
        for (char c : row)
            pixels.push_back(Lookup(c, extra));
    }
    TWorld world;
    world.Assign(width, height, std::move(pixels));
    return world;
}

TSimulation MakeSimulation(std::initializer_list<std::string_view> rows, const TLegend& extra) {
    return MakeSimulation(std::span(rows.begin(), rows.size()), extra);
}

TSimulation MakeSimulation(std::span<const std::string_view> rows, const TLegend& extra) {
    TSimulation sim;
    SetDefaultParameters(sim.Params);
    sim.World = ParseRaster(rows, extra);
    return sim;
}

std::string RasterText(const TWorld& world, const TLegend& extra) {
    std::string out;
    for (int32_t y = 0; y < world.Height; ++y) {
        for (int32_t x = 0; x < world.Width; ++x)
            out += Symbol(world.Pixel(x, y), extra);
        out += '\n';
    }
    return out;
}

std::string RasterDiff(const TWorld& expected, const TWorld& actual, const TLegend& extra) {
    std::ostringstream out;
    // Sizes come first because the loop below reads both rasters at the same coordinates.
    if (expected.Width != actual.Width || expected.Height != actual.Height) {
        out << "size differs: expected " << expected.Width << "x" << expected.Height << ", actual "
            << actual.Width << "x" << actual.Height << "\n";
    } else {
        bool differ = false;
        for (int32_t y = 0; y < expected.Height; ++y) {
            for (int32_t x = 0; x < expected.Width; ++x) {
                const int32_t e = expected.Pixel(x, y);
                const int32_t a = actual.Pixel(x, y);
                if (e == a) continue;
                differ = true;
                out << "(" << x << ", " << y << "): expected " << Hex(e) << " '" << Symbol(e, extra)
                    << "', actual " << Hex(a) << " '" << Symbol(a, extra) << "'\n";
            }
        }
        // Only rasters of equal size and pixels get here.
        if (!differ) return {};
    }
    out << "expected:\n" << RasterText(expected, extra) << "actual:\n" << RasterText(actual, extra);
    return out.str();
}

}  // namespace sotrilka::test
