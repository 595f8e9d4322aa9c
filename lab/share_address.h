// SPDX-License-Identifier: GPL-3.0-or-later
// The address that hands a prepared run to the web page: the page's own query parameters
// (world, set, seed, lite, ticks, at) and, for a picture the page does not hold, the PNG
// file in the fragment. Every pupil's browser that opens it prepares the same run.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "run/control.h"
#include "run/run.h"

namespace sotrilka {
namespace lab {

struct TSharedRun {
    // An example world the page holds, by its name ("maze"), or a path relative to the
    // page; with `png`, only the picture's name.
    QString World;
    QByteArray Png;                           // the picture's PNG file, or empty
    std::vector<run::SettingValue> Settings;  // as the run started with them
    uint32_t Seed = 0;
    bool Lite = false;
    std::vector<run::Control> Controls;  // in the order performed
    std::optional<uint64_t> Ticks;       // run to this tick at once, or wait for Start
};

// `page` is the page's address ("http://10.0.0.2:8080/" or ".../index.html"), without a
// query. Parameters in the order: world, set..., seed, lite, ticks, at...; the PNG as
// "#png=" and its bytes in base64url without padding.
QString ShareAddress(const QString& page, const TSharedRun& run);

}  // namespace lab
}  // namespace sotrilka
