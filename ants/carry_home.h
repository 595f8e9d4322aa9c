// SPDX-License-Identifier: GPL-3.0-or-later
// Walking home along a trail, one mark per tick toward the next higher mark, standing
// beside the trail between ticks: carriers with their food, and lost followers.
#pragma once

#include <array>
#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Trail heading table: code -> the heading step that begins every carrying and
// following tick. Code c points the way of explore code (c + 6) mod 8: left, upper left,
// up, upper right, right, lower right, down, lower left.
inline constexpr std::array<TOffset, 8> TrailHeadingTable = HeadingStepsFrom(6);

// Scan order of the head and mark scans of the carrying walk.
inline constexpr const std::array<TOffset, 8>& CarryScanOrder = ClockwiseFromUpperLeft;

// Side-step order, clockwise from the upper right, with the step code each move sets: the
// trail heading code of the reverse step, from 7 for the upper right.
inline constexpr std::array<TCodedOffset, 8> SideStepOrder = WithCodes(HeadingStepsFrom(1), 7);

// The nest-ground scan of the carrying walk: CarryScanOrder, each step with its side-step
// code, from 5 for the upper left.
inline constexpr std::array<TCodedOffset, 8> CarryArrivalCodes = WithCodes(CarryScanOrder, 5);

// True when every code's trail heading step undoes the step it is listed with.
template <size_t N>
constexpr bool CodesLeadBack(const std::array<TCodedOffset, N>& table) {
    for (const TCodedOffset& e : table) {
        const TOffset back = TrailHeadingTable[HeadingIndex(e.Heading)];
        if (back.Dx != -e.Dx || back.Dy != -e.Dy) return false;
    }
    return true;
}

// Restores the pixel under the ant, takes the step of Heading in TrailHeadingTable and
// calls f (always inlined) with the neighbours there, read after the write: the pixel
// just left is one of them. The step that begins every carrying and following tick.
template <typename Writes, typename F>
SOTRILKA_ALWAYS_INLINE void StepOntoTrail(TWorld& world, TAnt& ant, F&& f) {
    const TOffset step = TrailHeadingTable[HeadingIndex(ant.Heading)];
    const int32_t x = ant.X + step.Dx;
    const int32_t y = ant.Y + step.Dy;
    if (world.ContainsAround(x, y, 1)) [[likely]] {
        // The pixel left is beside the one reached, so inside the raster too.
        Writes::SetAt(world, world.Index(ant.X, ant.Y), ant.UnderColour);
        ant.X = x;
        ant.Y = y;
        f(TNeighbours::Inside(world, x, y));
    } else {
        Writes::Set(world, ant.X, ant.Y, ant.UnderColour);
        ant.X = x;
        ant.Y = y;
        f(TNeighbours::NearEdge(world, x, y));
    }
}

// Restore the pixel under the ant, step back onto the trail by Heading, advance to the
// next higher mark (or off the head onto any mark), then side-step onto free ground and
// draw the ant in colour n. On nest ground it stops carrying (a lost ant explores again)
// and makes no side step.
template <typename Writes>
void CarryHomeAlongTrail(TSimulation& sim, TAnt& ant, int32_t n);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
void CarryHomeAlongTrail(TSimulation& sim, TAnt& ant, int32_t n);

// Moves onto the first free neighbour in SideStepOrder and sets Heading to its step
// code; without one the ant stays. Draws nothing.
void SideStep(TSimulation& sim, TAnt& ant);
// The same with the ant's neighbours as they stand.
SOTRILKA_ALWAYS_INLINE void SideStep(TAnt& ant, const TNeighbours& around) {
    if (const TCodedOffset* ground = FirstOf<SideStepOrder>(around.Equal(FreeColour))) {
        MoveBy(ant, *ground);
        Face(ant, ground->Heading);
    }
}

// SideStep, then the ant takes what lies on its pixel into UnderColour and is drawn in
// colour n. `around` is as it stands: a side step lands on free ground, no step leaves
// the ant on around's centre.
template <typename Writes>
SOTRILKA_ALWAYS_INLINE void SideStepAndDraw(TWorld& world, TAnt& ant, const TNeighbours& around,
                                            int32_t n) {
    const TCodedOffset* ground = FirstOf<SideStepOrder>(around.Equal(FreeColour));
    int32_t dx = 0;
    int32_t dy = 0;
    ant.UnderColour = around.Centre;
    if (ground) {
        dx = ground->Dx;
        dy = ground->Dy;
        Face(ant, ground->Heading);
        ant.UnderColour = FreeColour;
    }
    SetBeside<Writes>(world, around, ant.X, ant.Y, dx, dy, n);
    ant.X += dx;
    ant.Y += dy;
}

}  // namespace sotrilka
