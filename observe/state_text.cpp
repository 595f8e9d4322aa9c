// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/state_text.h"

#include <cstdint>
#include <string_view>

#include "observe/decimal.h"

namespace sotrilka::observe {

namespace {

// Words and numbers, each number after a space.
class LineWriter {
  public:
    explicit LineWriter(std::string& out) : out_(out) {}

    LineWriter& word(std::string_view w) {
        out_.append(w);
        return *this;
    }
    // The space goes before the number, so a line has none at its end:
    // word("Guard").number(0).number(-3) gives "Guard 0 -3". Narrower integers widen to int64_t
    // here, which settles the overload of appendDecimal.
    LineWriter& number(int64_t v) {
        out_.push_back(' ');
        appendDecimal(v, out_);
        return *this;
    }
    LineWriter& flag(bool b) { return number(b ? 1 : 0); }
    void end() { out_.push_back('\n'); }

  private:
    // Borrowed: the string must outlive the writer.
    std::string& out_;
};

}  // namespace

// TraceWriter::appendLine hashes this text, so a change to a word, the field order or the spacing
// changes the hashes in its trace lines.
void writeStateText(const TSimulation& sim, std::string& out) {
    // LineWriter only appends; without this the text of the previous call would stay in front.
    out.clear();
    LineWriter w(out);
    const TParameters& p = sim.Params;
    w.word("TickCount").number(p.TickCount).end();
    w.word("Running").flag(p.Running).end();
    w.word("RandomState").number(sim.RandomState.S).end();

    // Ants are numbered from 1, so Ants[0] is "Ant 1"; guards and predators count from 0. Every
    // slot gets a line, whatever AntCount says.
    for (int n = 1; n <= AntSlots; ++n) {
        const TAnt& a = sim.Ants[n - 1];
        w.word("Ant").number(n).number(a.X).number(a.Y);
        w.flag(a.Carrying).flag(a.Exploring).flag(a.LayingTrail).flag(a.ErasingTrail);
        w.flag(a.Lost).number(a.Heading).number(a.UnderColour).number(a.Steps).end();
    }
    for (int k = 0; k < GuardSlots; ++k) {
        const TGuard& g = sim.Guards[k];
        w.word("Guard").number(k).number(g.X).number(g.Y).number(g.Heading);
        // An inactive guard is written too, told apart by its Active flag.
        w.flag(g.AlarmRaised).number(g.UnderColour).flag(g.Active).flag(g.Responding).end();
    }
    for (int i = 0; i < PredatorSlots; ++i) {
        const TPredator& r = sim.Predators[i];
        w.word("Predator").number(i).number(r.X).number(r.Y).number(r.Heading);
        w.number(r.AdjacentGuards).number(r.Opponent).number(r.UnderColour);
        w.number(r.FightTicks).flag(r.Active).end();
    }
}

std::string stateText(const TSimulation& sim) {
    std::string out;
    writeStateText(sim, out);
    return out;
}

}  // namespace sotrilka::observe
