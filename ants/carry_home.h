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
template <PixelWrites Writes, typename F>
SOTRILKA_ALWAYS_INLINE void StepOntoTrail(TWorld& world, Writes writes, TAnt& ant, F&& f) {
    const TOffset step = TrailHeadingTable[HeadingIndex(ant.Heading)];
    if (world.ContainsAround(ant.X, ant.Y, 2)) [[likely]] {
        // Two pixels inside the edge: the pixel reached and its neighbours are inside too.
        writes.SetAt(world, world.Index(ant.X, ant.Y), ant.UnderColour);
        ant.X += step.Dx;
        ant.Y += step.Dy;
        f(TNeighbours::Inside(world, ant.X, ant.Y));
    } else {
        writes.Set(world, ant.X, ant.Y, ant.UnderColour);
        ant.X = WrapAdd(ant.X, step.Dx);
        ant.Y = WrapAdd(ant.Y, step.Dy);
        f(TNeighbours::NearEdge(world, ant.X, ant.Y));
    }
}

// The side step: onto the first free neighbour in SideStepOrder, setting Heading to its
// step code (without one the ant stays); then the ant takes what lies on its pixel into
// UnderColour and is drawn in colour n. `around` is as it stands: a side step lands on
// free ground, no step leaves the ant on around's centre.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void SideStepAndDraw(TWorld& world, Writes writes, TAnt& ant,
                                            const TNeighbours& around, int32_t n) {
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
    SetBeside(world, writes, around, ant.X, ant.Y, dx, dy, n);
    MoveBeside(ant, around, dx, dy);
}

// SideStepAndDraw with the neighbours read where the ant now stands, after a step onto a
// mark or the head.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void SideStepAndDrawWhereItStands(TWorld& world, Writes writes, TAnt& ant,
                                                         int32_t n) {
    WithNeighbours(world, ant.X, ant.Y, [&](const TNeighbours& there) SOTRILKA_INLINE_LAMBDA {
        SideStepAndDraw(world, writes, ant, there, n);
    });
}

// Restore the pixel under the ant, step back onto the trail by Heading, advance to the
// next higher mark (or off the head onto any mark), then side-step onto free ground and
// draw the ant in colour n. On nest ground it stops carrying (a lost ant explores again)
// and makes no side step.
//
// Expanded in place where the ants' phase steps its carriers; CarryHomeAlongTrail is the
// call.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void CarryHomeInPlace(TSimulation& sim, Writes writes, TAnt& ant,
                                             int32_t n) {
    TWorld& world = sim.World;
    StepOntoTrail(world, writes, ant, [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
        const int32_t v = around.Centre;
        ant.UnderColour = v;

        // Off the head onto whatever mark lies beside it; the nest is not looked for.
        const int32_t sought = NextMark(v);
        const TOffset* mark =
            v == TrailHead ? FirstOf<CarryScanOrder>(around.Within(TrailMarkFirst, TrailMarkLast))
                           : FirstOf<CarryScanOrder>(around.Equal(sought));
        if (v != TrailHead) ant.UnderColour = sought;
        if (mark) {
            MoveBeside(ant, around, mark->Dx, mark->Dy);
            SideStepAndDrawWhereItStands(world, writes, ant, n);
            return;
        }
        if (v != TrailHead) {
            if (const TCodedOffset* nest =
                    FirstOf<CarryArrivalCodes>(around.Within(NestShadeFirst, NestShadeLast))) {
                MoveBy(ant, *nest);
                sim.Totals.FoodDelivered += ant.Carrying;
                ant.Carrying = false;
                if (ant.Lost) ant.Exploring = true;
                ant.Lost = false;
                Face(ant, nest->Heading);
                ant.UnderColour = world.Pixel(ant.X, ant.Y);
                writes.Set(world, ant.X, ant.Y, n);
                return;
            }
        }
        SideStepAndDraw(world, writes, ant, around, n);
    });
}

template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE void CarryHomeAlongTrail(TSimulation& sim, Writes writes, TAnt& ant,
                                               int32_t n) {
    CarryHomeInPlace(sim, writes, ant, n);
}

static_assert(CodesLeadBack(CarryArrivalCodes));
static_assert(CodesLeadBack(SideStepOrder));

// An arrival sets the code that a side step onto the same neighbour sets.
constexpr bool ArrivalCodesAreSideStepCodes() {
    for (const TCodedOffset& a : CarryArrivalCodes) {
        for (const TCodedOffset& s : SideStepOrder) {
            if (s.Dx == a.Dx && s.Dy == a.Dy && s.Heading != a.Heading) return false;
        }
    }
    return true;
}
static_assert(ArrivalCodesAreSideStepCodes());

}  // namespace sotrilka
