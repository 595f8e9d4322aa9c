// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's document: the picture as loaded, the environment (the picture with the edits
// painted since), the edits with their undo stack, and whether they are saved. Paint goes
// into the run as its paint controls; undo gives the pixels back and withdraws them.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "run/control.h"
#include "run/run.h"
#include "world/raster.h"

class QUndoStack;

namespace sotrilka {
namespace lab {

class TLabDocument : public QObject {
    Q_OBJECT

  public:
    TLabDocument(run::Run& run, QObject* parent = nullptr);

    run::Run& run() { return run_; }
    const std::shared_ptr<const TWorld>& picture() const { return picture_; }
    const TWorld& environment() const { return environment_; }
    QUndoStack* undoStack() const { return undo_; }

    // The picture the run starts from, and the file the environment was last loaded
    // from or saved as (what the title names).
    QString worldFile() const { return worldFile_; }
    QString documentFile() const { return documentFile_; }

    // Takes a loaded picture; throws std::bad_alloc (the document unchanged) when there is
    // no memory for its environment.
    void setPicture(std::shared_ptr<const TWorld> picture, const QString& fileName);
    // An environment of the picture's size kept elsewhere (an autosave): the edits, unsaved.
    void restoreEnvironment(const TWorld& environment);
    // Unsaved, whatever the undo stack holds.
    void markModified();
    // The environment was written to `fileName`: it is saved.
    void savedAs(const QString& fileName);
    // The environment differs from what was last loaded or saved.
    bool modified() const;
    // The environment differs from the picture.
    bool edited() const { return environment_.Pixels != picture_->Pixels; }
    // The run started again: the edits so far are painted into it before its first tick
    // (paint controls), and the undo stack starts empty.
    void paintEditsIntoNewRun();

    // Every reset, by hand or periodic: undo does not give back what a reset wiped.
    void noteReset() { ++resets_; }

    // The batch command repeats the run, or the reason why not.
    bool reproducible() const { return reproducible_; }
    QString whyNotReproducible() const { return whyNot_; }
    void notReproducible(const QString& why);

    // Painting, as the view's tools do it, in `material`. Each returns false when memory
    // ran out, with the stroke taken back (the world as before it).
    bool stamp(QPoint pixel, int brushSize, run::Material material);
    bool fillRows(const std::vector<std::pair<QPoint, int>>& rows, run::Material material);
    // Ends the edit being painted as one undo step.
    void finishEdit(run::Material material, const QString& text);
    // Paints runs of a row (first pixel, width) as paint controls of the run, and the
    // environment with them; returns the controls made.
    size_t paintRows(const std::vector<std::pair<QPoint, int>>& rows, run::Material material);
    size_t paintPixels(std::vector<QPoint> pixels, run::Material material);

    // Undo's part: an edit's pixels given back (environment and live raster).
    void giveBack(const std::unordered_map<size_t, std::pair<int32_t, int32_t>>& before,
                  int32_t colour, uint64_t resetsThen, size_t controls, uint64_t tickThen,
                  size_t journalEndThen);
    uint64_t resets() const { return resets_; }

  signals:
    // The environment, its saved state or the reproducibility changed.
    void changed();

  private:
    void rollBackStroke();
    // Paints pixels (index, value) back as a control of the run; false when there was no
    // memory for the control (the pixels are painted all the same).
    bool paintBack(const std::vector<std::pair<size_t, int32_t>>& pixels);

    run::Run& run_;
    std::shared_ptr<const TWorld> picture_;
    TWorld environment_;
    QString worldFile_;
    QString documentFile_;
    QUndoStack* undo_ = nullptr;
    bool modifiedBeyondUndo_ = false;  // edits not saved that the undo stack no longer holds
    bool reproducible_ = true;
    QString whyNot_;
    uint64_t resets_ = 0;

    // The edit being painted: pixel index -> (environment, live raster) before it.
    std::unordered_map<size_t, std::pair<int32_t, int32_t>> stroke_;
    size_t strokeControls_ = 0;  // the paint controls of the edit being painted
    uint64_t strokeTick_ = 0;    // when the edit began
};

}  // namespace lab
}  // namespace sotrilka
