// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/colour_guide.h"

#include <QCoreApplication>

#include "observe/statistics.h"

namespace sotrilka {
namespace lab {

namespace {

// Sorts a raster value into one colour class and turns the class, the value and the agents'
// records into the texts and swatches that the window shows. ClassOf makes the decision and
// MeaningOf builds on it to word a single value, while SwatchOf, NameOf and SentenceOf start from
// a class and serve the legend. DescribePixel joins the value's meaning with AgentAt, which
// searches the simulation's records and not the picture, so the two halves of its text are found
// independently. Nothing here changes the simulation.
QString tr(const char* text) {
    return QCoreApplication::translate("sotrilka::lab", text);
}

constexpr int32_t ObstacleSwatch = 0x808080;

// The raster holds red in the lowest byte and blue in the third, the reverse of #RRGGBB: 0x008081
// gives red 0x81, green 0x80 and blue 0, shown as #818000. Bits above the third byte are dropped.
QColor QColorOfValue(int32_t v) {
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

}  // namespace

// The first matching test wins, so the order is part of the result: exact values and narrow ranges
// come before the broad reset test, and a value that passes them all unmatched is an obstacle.
TColourClass ClassOf(int32_t v) {
    if (v == FreeColour) return TColourClass::Free;
    if (v == FoodColour) return TColourClass::Food;
    if (v == NestColour) return TColourClass::NestFloor;
    // The nest floor's own colour has already returned above, so whatever else counts as nest
    // ground is an alarm shade.
    if (IsNestGround(v)) return TColourClass::AlarmShade;
    // Zero is left out because ants are numbered from 1; black falls through to the later tests.
    // The range ends below the trail marks, so by its pixel alone an ant with a higher number
    // cannot be told from a mark.
    if (v >= 1 && v < TrailMarkFirst) return TColourClass::AntOrTrack;
    if (IsTrailMark(v)) return TColourClass::TrailMark;
    if (v == TrailHead) return TColourClass::TrailHead;
    if (IsGuardColour(v)) return TColourClass::Guard;
    if (v == PredatorColour) return TColourClass::Predator;
    // This has to stay behind the ant, trail mark and trail head tests: a reset wipes those too,
    // and they would lose their own classes if it ran first.
    if (IsClearedByReset(v)) return TColourClass::WipedOther;
    return TColourClass::Obstacle;
}

QColor SwatchOf(TColourClass c) {
    switch (c) {
        case TColourClass::Free:
            return QColorOfValue(FreeColour);
        case TColourClass::Food:
            return QColorOfValue(FoodColour);
        case TColourClass::Obstacle:
            return QColorOfValue(ObstacleSwatch);
        case TColourClass::NestFloor:
            return QColorOfValue(NestColour);
        case TColourClass::AlarmShade:
            return QColorOfValue(AlarmShade(1));
        case TColourClass::AntOrTrack:
            // A class that spans many values is shown by one member, here ant 7, which comes out
            // as a nearly black red.
            return QColorOfValue(7);
        case TColourClass::TrailMark:
            return QColorOfValue(TrailMarkFirst);
        case TColourClass::TrailHead:
            return QColorOfValue(TrailHead);
        case TColourClass::Guard:
            return QColorOfValue(GuardColourBase);
        case TColourClass::Predator:
            return QColorOfValue(PredatorColour);
        case TColourClass::WipedOther:
            return QColorOfValue(0x004000);
    }
    // Reached only with a value outside the enumeration, and then the colour is invalid. Without a
    // default label, a compiler that checks enum switches can report a class that has no case.
    return {};
}

QString NameOf(TColourClass c) {
    switch (c) {
        case TColourClass::Free:
            return tr("Free ground");
        case TColourClass::Food:
            return tr("Food");
        case TColourClass::Obstacle:
            return tr("Obstacle");
        case TColourClass::NestFloor:
            return tr("Nest floor");
        case TColourClass::AlarmShade:
            return tr("Alarm shades");
        case TColourClass::AntOrTrack:
            return tr("Ants and their tracks");
        case TColourClass::TrailMark:
            return tr("Trail marks");
        case TColourClass::TrailHead:
            return tr("Trail head");
        case TColourClass::Guard:
            return tr("Guards");
        case TColourClass::Predator:
            return tr("Predators");
        case TColourClass::WipedOther:
            return tr("Other dark colours");
    }
    return {};
}

// The colours and ranges in these texts are literals, not derived from the constants that ClassOf
// tests, so a change to the colour code must be repeated here. Adjacent literals join into one
// string, and that whole string is the key a translation is looked up by.
QString SentenceOf(TColourClass c) {
    switch (c) {
        case TColourClass::Free:
            return tr("White #FFFFFF: ants, guards and predators walk here. A reset keeps it.");
        case TColourClass::Food:
            return tr(
                "Green #008000: ants take it pixel by pixel and carry it home. A reset "
                "keeps what is left.");
        case TColourClass::Obstacle:
            return tr(
                "Grey #808080 as painted, or any other colour of raster value 0x008000 or "
                "more: ants and guards do not walk through it. Predators do: they walk over "
                "it and put it back behind them, but where a predator is killed, or stands "
                "at a reset, free ground is left. A reset keeps the rest.");
        case TColourClass::NestFloor:
            return tr(
                "Olive #818000 (raster 0x008081): the nest disc at the centre, repainted every "
                "nest repaint period. A reset keeps it and paints the nest again.");
        case TColourClass::AlarmShade:
            return tr(
                "Olive to orange #828000 to #FF8000 (raster 0x008082 to 0x0080FF): rings that "
                "guards paint around a predator they see; shade k is ring k. A reset keeps "
                "them, the nest repaint covers them.");
        case TColourClass::AntOrTrack:
            return tr(
                "Black to dark red #010000 to #FA0000 (raster 1 to 250): ant n and the track it "
                "leaves, both in the value n. A reset wipes them.");
        case TColourClass::TrailMark:
            return tr(
                "Red #FB0000 to #FF0000 (raster 251 to 255): the scent trail from food to the "
                "nest, counting up toward the nest (ants 251 to 255 look the same). A reset "
                "wipes it.");
        case TColourClass::TrailHead:
            return tr(
                "Near black #000100 (raster 256): where an ant took food, the far end of a trail. "
                "A "
                "reset wipes it.");
        case TColourClass::Guard:
            return tr(
                "Blue #0000FF, #0100FF ... (raster 0xFF0000 + k): guard k on the nest floor. A "
                "reset wipes and reseeds them.");
        case TColourClass::Predator:
            return tr("Purple #800080: a predator. A reset wipes and reseeds them.");
        case TColourClass::WipedOther:
            return tr(
                "Other colours of raster value below 0x008000, black and pure red among them: "
                "obstacles for the agents, but a reset wipes them.");
    }
    return {};
}

QString MeaningOf(int32_t v) {
    switch (ClassOf(v)) {
        case TColourClass::Free:
            return tr("free ground");
        case TColourClass::Food:
            return tr("food");
        case TColourClass::Obstacle:
            return tr("obstacle");
        case TColourClass::NestFloor:
            return tr("nest floor");
        case TColourClass::AlarmShade:
            // The shade number falls as the raster value rises: a value one higher is the shade
            // numbered one lower.
            return tr("alarm shade %1").arg(AlarmShadeBase - v);
        case TColourClass::AntOrTrack:
            return tr("ant or track of ant %1").arg(v);
        case TColourClass::TrailMark:
            return tr("trail mark %1").arg(v);
        case TColourClass::TrailHead:
            return tr("trail head");
        case TColourClass::Guard:
            // Guards count from 0, so the base colour itself is guard 0, the same numbering that
            // AgentAt uses.
            return tr("guard %1").arg(v - GuardColourBase);
        case TColourClass::Predator:
            return tr("predator");
        case TColourClass::WipedOther:
            return tr("obstacle that a reset wipes");
    }
    return {};
}

// The unsigned cast keeps a minus sign out of the text. Padding only lengthens: 0x8000 becomes
// "008000", while a value of more than six digits is kept whole. The prefix is added after
// toUpper, so its x stays small.
QString HexOf(int32_t v) {
    return "0x" + QString::number(static_cast<uint32_t>(v), 16).toUpper().rightJustified(6, '0');
}

QString ScreenHexOf(int32_t v) {
    return QColorOfValue(v).name().toUpper();
}

// Ants are searched first, then guards, then predators, and the first record on the pixel is
// returned; when several share it, the others go unmentioned.
QString AgentAt(const TSimulation& sim, int32_t x, int32_t y) {
    const TParameters& params = sim.Params;
    for (int n = 1; n <= params.AntCount; ++n) {
        // Ant n lives at index n - 1, so the number shown agrees with the value the ant is drawn
        // in.
        const TAnt& ant = sim.Ants[n - 1];
        if (ant.X != x || ant.Y != y) continue;
        QString state;
        switch (observe::antState(ant, params.ActionRadius)) {
            case observe::AntState::Exploring:
                state = tr("exploring");
                break;
            case observe::AntState::Returning:
                state = tr("returning");
                break;
            case observe::AntState::Laying:
                state = tr("laying a trail");
                break;
            case observe::AntState::Following:
                state = tr("following a trail");
                break;
            case observe::AntState::Carrying:
                state = tr("carrying food");
                break;
            case observe::AntState::Lost:
                state = tr("lost");
                break;
            case observe::AntState::Erasing:
                state = tr("erasing a trail");
                break;
        }
        return tr("ant %1 %2, heading %3").arg(n).arg(state).arg(ant.Heading);
    }
    // Guards and predators are looked at only when the full program runs; otherwise the search
    // ends with the ants.
    if (sim.Program == TProgram::Full) {
        for (int32_t k = 0; k < GuardsInUse(params); ++k) {
            const TGuard& guard = sim.Guards[k];
            // A slot within the count in use may still be inactive, and its old position must not
            // be reported.
            if (!guard.Active || guard.X != x || guard.Y != y) continue;
            return guard.Responding ? tr("guard %1 answering an alarm").arg(k)
                                    : tr("guard %1 patrolling").arg(k);
        }
        for (int32_t p = 0; p < PredatorsInUse(params); ++p) {
            const TPredator& predator = sim.Predators[p];
            if (!predator.Active || predator.X != x || predator.Y != y) continue;
            // Predators are shown counting from 1, unlike guards, which keep their index.
            return tr("predator %1, fight ticks %2").arg(p + 1).arg(predator.FightTicks);
        }
    }
    return {};
}

QString DescribePixel(const TSimulation& sim, int32_t x, int32_t y) {
    // The bounds test comes before the pixel is read, so a cursor outside the world yields an
    // empty text.
    if (!sim.World.Contains(x, y)) return {};
    const int32_t v = sim.World.Pixel(x, y);
    // The last three texts go in through a single arg call, which fills their places in one pass.
    // Ant 7's pixel at (12, 40) reads "x 12, y 40: #070000 (raster 0x000007) ant or track of ant
    // 7".
    QString text = tr("x %1, y %2: %3 (raster %4) %5")
                       .arg(x)
                       .arg(y)
                       .arg(ScreenHexOf(v), HexOf(v), MeaningOf(v));
    // The colour alone cannot tell an ant from its track; the record settles it, and an empty
    // answer adds nothing.
    const QString agent = AgentAt(sim, x, y);
    if (!agent.isEmpty()) text += "; " + agent;
    return text;
}

}  // namespace lab
}  // namespace sotrilka
