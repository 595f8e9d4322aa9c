// SPDX-License-Identifier: GPL-3.0-or-later
// Writes guards/alarm_rings_table.inc from the long double computation of the rings:
//   sotrilka_alarm_rings_table > guards/alarm_rings_table.inc
#include <cstdio>

#include "guards/alarm_rings.h"

// Computes the alarm rings once and prints them to standard output as two brace-enclosed lists,
// the pixel offsets and then the ring starts.
int main() {
    using namespace sotrilka;
    const TAlarmRings rings = ComputeAlarmRings();
    // The last start doubles as the total number of pixels, so the second list has MaxAlarmRing +
    // 1 entries.
    const int count = rings.Start[MaxAlarmRing];
    std::printf("// SPDX-License-Identifier: GPL-3.0-or-later\n");
    std::printf("// Made by sotrilka_alarm_rings_table: the pixels of rings 1..%d, {dx, dy}.\n",
                MaxAlarmRing);
    std::printf("// clang-format off\n{{");
    for (int i = 0; i < count; ++i) {
        std::printf("%s{%d,%d},", i % 12 == 0 ? "\n" : "", rings.Pixels[i].Dx, rings.Pixels[i].Dy);
    }
    std::printf("\n}},\n// Where each ring starts.\n{{");
    for (int r = 0; r <= MaxAlarmRing; ++r)
        std::printf("%s%d,", r % 16 == 0 ? "\n" : "", rings.Start[r]);
    std::printf("\n}}\n// clang-format on\n");
    // Output is buffered, so a full disk may show only at the flush.
    return std::ferror(stdout) != 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
