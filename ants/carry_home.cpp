// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/carry_home.h"

namespace sotrilka {

namespace {

// Moves a carrying or lost ant one mark toward the nest per call: back onto the trail by Heading,
// on to the next mark or into the nest, and, short of the nest, aside onto free ground. Heading
// and UnderColour link the ticks, as the way back and the pixel to restore. The static checks
// prove that the codes lead back.
static_assert(CodesLeadBack(CarryArrivalCodes));
static_assert(CodesLeadBack(SideStepOrder));

// An arrival sets the code that a side step onto the same neighbour sets.
constexpr bool ArrivalCodesAreSideStepCodes() {
    for (const TCodedOffset& a : CarryArrivalCodes) {
        for (const TCodedOffset& s : SideStepOrder) {
            // The upper left has code 5 in both tables: first from 5 here, and seventh from 7
            // there, (7 + 6) mod 8.
            if (s.Dx == a.Dx && s.Dy == a.Dy && s.Heading != a.Heading) return false;
        }
    }
    return true;
}
static_assert(ArrivalCodesAreSideStepCodes());

}  // namespace

void SideStep(TSimulation& sim, TAnt& ant) {
    SideStep(ant, TNeighbours::Of(sim.World, ant.X, ant.Y));
}

template <typename Writes>
void CarryHomeAlongTrail(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    StepOntoTrail<Writes>(world, ant, [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
        const int32_t v = around.Centre;
        ant.UnderColour = v;

        // Off the head onto whatever mark lies beside it; the nest is not looked for.
        const int32_t sought = NextMark(v);
        const TOffset* mark =
            v == TrailHead ? FirstOf<CarryScanOrder>(around.Within(TrailMarkFirst, TrailMarkLast))
                           : FirstOf<CarryScanOrder>(around.Equal(sought));
        if (v != TrailHead) ant.UnderColour = sought;
        if (mark) {
            MoveBy(ant, *mark);
            WithNeighbours(world, ant.X, ant.Y,
                           [&](const TNeighbours& there) SOTRILKA_INLINE_LAMBDA {
                               SideStepAndDraw<Writes>(world, ant, there, n);
                           });
            return;
        }
        if (v != TrailHead) {
            if (const TCodedOffset* nest =
                    FirstOf<CarryArrivalCodes>(around.Within(NestShadeFirst, NestShadeLast))) {
                MoveBy(ant, *nest);
                // Adds 1 for a loaded ant and 0 for a lost one without food, so it must come
                // before Carrying is cleared.
                sim.Totals.FoodDelivered += ant.Carrying;
                ant.Carrying = false;
                if (ant.Lost) ant.Exploring = true;
                ant.Lost = false;
                Face(ant, nest->Heading);
                // Read before the ant is drawn over it, so that the next tick can restore the nest
                // shade.
                ant.UnderColour = world.Pixel(ant.X, ant.Y);
                Writes::Set(world, ant.X, ant.Y, n);
                return;
            }
        }
        SideStepAndDraw<Writes>(world, ant, around, n);
    });
}

SOTRILKA_WRITES_ENTRY(void, CarryHomeAlongTrail, (TSimulation & sim, TAnt& ant, int32_t n),
                      (sim, ant, n));

}  // namespace sotrilka
