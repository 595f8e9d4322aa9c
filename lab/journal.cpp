// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/journal.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace sotrilka {
namespace lab {

// Records what was done to a run, tick by tick, and turns it into the batch command that repeats
// it. begin must come first for each run, since it drops the old entries and the verdict on
// reproducibility; add and painted then report events as they happen. batchArguments takes the
// list from actions, which removes stops without effect, and words each entry with AtText;
// batchCommand quotes the result for a shell. The command is built whatever the verdict is, so a
// caller has to ask reproducible separately.
void TJournal::begin(const QString& world, uint32_t seed, bool lite,
                     std::vector<std::pair<TSettingId, int>> startSettings) {
    world_ = world;
    seed_ = seed;
    lite_ = lite;
    startSettings_ = std::move(startSettings);
    entries_.clear();
    edited_ = false;
    reproducible_ = true;
    whyNot_.clear();
}

void TJournal::add(uint64_t tick, TJournalEntry::TKind kind, TSettingId setting, int value) {
    // The timer's interval steers the window, not the run.
    if (kind == TJournalEntry::TKind::Setting && setting == TSettingId::TimerInterval) return;
    // Entries keep the order of the calls, which matters within one tick and which actions relies
    // on.
    entries_.push_back({tick, kind, setting, value});
}

void TJournal::painted(uint64_t tick, bool sameAsFreshStart) {
    edited_ = true;
    // The first reason stays: after a paint over the nest at tick 0, another at tick 500 leaves
    // whyNot_ as it was. Only begin lifts the verdict.
    if (!reproducible_) return;
    if (tick != 0) {
        reproducible_ = false;
        whyNot_ = QCoreApplication::translate(
            "sotrilka::lab::Journal",
            "The world was painted after the run began: a batch run starts from a picture and "
            "cannot repeat an edit made later.");
    } else if (!sameAsFreshStart) {
        reproducible_ = false;
        whyNot_ = QCoreApplication::translate(
            "sotrilka::lab::Journal",
            "The world was painted over the nest or an agent: a batch run started from the "
            "edited picture would not begin the same way.");
    }
}

std::vector<TJournalEntry> TJournal::actions() const {
    using TKind = TJournalEntry::TKind;
    // The lab runs no tick while stopped, so a stop is undone by the next start at the same
    // tick; what lies between them reads no running flag.
    std::vector<TJournalEntry> out;
    for (const TJournalEntry& e : entries_) {
        if (e.Kind == TKind::Start) {
            // Searching from the back finds the latest stop and start kept so far. A smaller
            // distance from rbegin means later in the list, so the stop must have the smaller one
            // to be still unanswered.
            auto stop = std::find_if(out.rbegin(), out.rend(),
                                     [&](const TJournalEntry& o) { return o.Kind == TKind::Stop; });
            auto start = std::find_if(out.rbegin(), out.rend(), [&](const TJournalEntry& o) {
                return o.Kind == TKind::Start;
            });
            // The last stop, later than the last start and at this tick: both go.
            if (stop != out.rend() && stop->Tick == e.Tick &&
                (start == out.rend() ||
                 std::distance(out.rbegin(), start) > std::distance(out.rbegin(), stop))) {
                // base() of a reverse iterator points one past its element, so the iterator is
                // advanced first to erase the stop itself. Entries between stay: 500:stop,
                // 500:AntCount=3, 500:start leaves only 500:AntCount=3.
                out.erase(std::next(stop).base());
                continue;
            }
        }
        out.push_back(e);
    }
    return out;
}

QString AtText(const TJournalEntry& entry) {
    using TKind = TJournalEntry::TKind;
    QString action;
    switch (entry.Kind) {
        case TKind::Setting:
            // The name is passed with its length, so it need not end in a null character.
            action =
                QString::fromLatin1(SettingOf(entry.Setting).Name.data(),
                                    static_cast<qsizetype>(SettingOf(entry.Setting).Name.size())) +
                '=' + QString::number(entry.Value);
            break;
        case TKind::Reset:
            action = "reset";
            break;
        case TKind::Ok:
            action = "ok";
            break;
        case TKind::Start:
            action = "start";
            break;
        case TKind::Stop:
            action = "stop";
            break;
    }
    return QString::number(entry.Tick) + ':' + action;
}

QStringList TJournal::batchArguments(uint64_t ticks, const QString& out) const {
    QStringList args{"--world", world_};
    if (lite_) args << "--lite";
    args << "--seed" << QString::number(seed_);
    for (const auto& [id, value] : startSettings_) {
        args << "--set"
             << QString::fromLatin1(SettingOf(id).Name.data(),
                                    static_cast<qsizetype>(SettingOf(id).Name.size())) +
                    '=' + QString::number(value);
    }
    std::vector<TJournalEntry> list = actions();
    // The batch runner starts running unless told otherwise, the lab stopped.
    if (!list.empty() && list.front().Kind == TJournalEntry::TKind::Start &&
        list.front().Tick == 0) {
        // Only a start at the very front may go. With 0:AntCount=3 before 0:start, the front is a
        // setting, so --stopped is given and both actions follow, in their order.
        list.erase(list.begin());
    } else {
        args << "--stopped";
    }
    for (const TJournalEntry& e : list)
        args << "--at" << AtText(e);
    args << "--ticks" << QString::number(ticks) << "--out" << out;
    return args;
}

QString ShellQuoted(const QString& argument) {
    // The plus sign demands at least one character, so an empty argument is quoted as '' and not
    // lost from the command line.
    static const QRegularExpression plain("^[A-Za-z0-9_/.,:=+@%-]+$");
    if (plain.match(argument).hasMatch()) return argument;
    QString quoted = argument;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

QString TJournal::batchCommand(const QString& program, uint64_t ticks, const QString& out) const {
    QStringList parts{ShellQuoted(program)};
    // Each argument is quoted before joining, so a space within a path does not split it.
    for (const QString& arg : batchArguments(ticks, out))
        parts << ShellQuoted(arg);
    return parts.join(' ');
}

}  // namespace lab
}  // namespace sotrilka
