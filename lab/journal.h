// SPDX-License-Identifier: GPL-3.0-or-later
// What the lab did since the last load, as the batch runner's --at actions, and the batch
// command that repeats it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "world/settings.h"

namespace sotrilka {
namespace lab {

struct TJournalEntry {
    enum class TKind : uint8_t { Setting, Reset, Ok, Start, Stop };
    uint64_t Tick = 0;  // performed after this many ticks since the load
    TKind Kind = TKind::Reset;
    TSettingId Setting = TSettingId::AntCount;
    int Value = 0;

    friend bool operator==(const TJournalEntry&, const TJournalEntry&) = default;
};

class TJournal {
  public:
    // A new journal for a run started as the batch runner starts one: `world` loaded,
    // `seed`, the settings given before the first reset (--set).
    void begin(const QString& world, uint32_t seed, bool lite,
               std::vector<std::pair<TSettingId, int>> startSettings);

    void add(uint64_t tick, TJournalEntry::TKind kind, TSettingId setting = TSettingId::AntCount,
             int value = 0);

    // The world was painted. At tick 0 the edited picture can stand in for the loaded one
    // when `sameAsFreshStart` (a fresh start from it gives the same raster and state);
    // otherwise no batch run can repeat the view.
    void painted(uint64_t tick, bool sameAsFreshStart);

    // The picture file the command starts from (the edited world once saved).
    void setWorld(const QString& world) { world_ = world; }
    const QString& world() const { return world_; }

    bool edited() const { return edited_; }
    bool reproducible() const { return reproducible_; }
    const QString& whyNot() const { return whyNot_; }
    const std::vector<TJournalEntry>& entries() const { return entries_; }
    const std::vector<std::pair<TSettingId, int>>& startSettings() const { return startSettings_; }

    // The --at actions, with each stop that a start at the same tick undoes left out.
    std::vector<TJournalEntry> actions() const;

    // The arguments of sotrilka_batch that end, after `ticks` ticks, where the lab stands.
    QStringList batchArguments(uint64_t ticks, const QString& out) const;

    // The command line, each argument quoted for a POSIX shell where it needs to be.
    QString batchCommand(const QString& program, uint64_t ticks, const QString& out) const;

  private:
    QString world_;
    uint32_t seed_ = 0;
    bool lite_ = false;
    std::vector<std::pair<TSettingId, int>> startSettings_;
    std::vector<TJournalEntry> entries_;
    bool edited_ = false;
    bool reproducible_ = true;
    QString whyNot_;
};

// The --at text of one action: "500:AntCount=3", "0:start".
QString AtText(const TJournalEntry& entry);

QString ShellQuoted(const QString& argument);

}  // namespace lab
}  // namespace sotrilka
