// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/lab_document.h"

#include <QCoreApplication>
#include <QUndoStack>
#include <algorithm>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sotrilka {
namespace lab {

namespace {

// Pixels (index, value) of a raster `width` wide as runs of one colour along a row, in
// the raster's order.
std::vector<run::PixelRun> pixelRuns(std::vector<std::pair<size_t, int32_t>> pixels,
                                     int32_t width) {
    std::sort(pixels.begin(), pixels.end());
    std::vector<run::PixelRun> runs;
    const auto w = static_cast<size_t>(width);
    for (const auto& [index, value] : pixels) {
        const auto x = static_cast<int32_t>(index % w);
        const auto y = static_cast<int32_t>(index / w);
        if (!runs.empty() && runs.back().y == y && runs.back().x + runs.back().width == x &&
            runs.back().colour == value) {
            ++runs.back().width;
        } else {
            runs.push_back({x, y, 1, value});
        }
    }
    return runs;
}

// One paint edit: the pixels it covered, with the environment's and the live raster's
// values before it. Undo gives the environment back exactly; the live raster gets its old
// value back where the paint still lies (an agent may have moved over it since). After a
// reset the old value is what that reset left of it: the agents' paint, tracks and trails
// it wiped do not come back.
class TPaintCommand : public QUndoCommand {
  public:
    TPaintCommand(TLabDocument& document, run::Material material,
                  std::unordered_map<size_t, std::pair<int32_t, int32_t>> before, size_t controls,
                  const QString& text)
        : document_(document),
          material_(material),
          before_(std::move(before)),
          resets_(document.resets()),
          controls_(controls),
          tick_(document.run().tick()),
          journalEnd_(document.run().journal().size()) {
        setText(text);
    }
    void undo() override {
        document_.giveBack(before_, run::materialColour(material_), resets_, controls_, tick_,
                           journalEnd_);
    }
    void redo() override {
        if (first_) {  // painted while the stroke went on
            first_ = false;
            return;
        }
        std::vector<QPoint> pixels;
        pixels.reserve(before_.size());
        const int32_t width = document_.environment().Width;
        for (const auto& [index, old] : before_)
            pixels.emplace_back(static_cast<int>(index % static_cast<size_t>(width)),
                                static_cast<int>(index / static_cast<size_t>(width)));
        controls_ = document_.paintPixels(pixels, material_);
        tick_ = document_.run().tick();
        journalEnd_ = document_.run().journal().size();
        emit document_.changed();
    }

  private:
    TLabDocument& document_;
    run::Material material_;
    std::unordered_map<size_t, std::pair<int32_t, int32_t>> before_;
    uint64_t resets_;    // the document's resets when it was painted
    size_t controls_;    // the paint controls it made
    uint64_t tick_;      // when it was made or last redone
    size_t journalEnd_;  // the run's journal then
    bool first_ = true;
};

}  // namespace

TLabDocument::TLabDocument(run::Run& run, QObject* parent) : QObject(parent), run_(run) {
    undo_ = new QUndoStack(this);
    connect(undo_, &QUndoStack::cleanChanged, this, &TLabDocument::changed);
    picture_ = std::make_shared<TWorld>();
}

void TLabDocument::setPicture(std::shared_ptr<const TWorld> picture, const QString& fileName) {
    TWorld environment = *picture;  // may throw: nothing changed yet
    picture_ = std::move(picture);
    environment_ = std::move(environment);
    worldFile_ = fileName;
    documentFile_ = fileName;
    modifiedBeyondUndo_ = false;
    stroke_.clear();
    strokeControls_ = 0;
    undo_->clear();
    undo_->setClean();
    emit changed();
}

void TLabDocument::restoreEnvironment(const TWorld& environment) {
    if (environment.Width != picture_->Width || environment.Height != picture_->Height) return;
    environment_ = environment;
    markModified();
}

void TLabDocument::markModified() {
    modifiedBeyondUndo_ = true;
    emit changed();
}

void TLabDocument::savedAs(const QString& fileName) {
    documentFile_ = fileName;
    modifiedBeyondUndo_ = false;
    undo_->setClean();
    emit changed();
}

bool TLabDocument::modified() const {
    return modifiedBeyondUndo_ || !undo_->isClean();
}

void TLabDocument::notReproducible(const QString& why) {
    if (!reproducible_) return;
    reproducible_ = false;
    whyNot_ = why;
    emit changed();
}

void TLabDocument::paintEditsIntoNewRun() {
    modifiedBeyondUndo_ = modified();
    std::vector<QPoint> edits[3];
    const run::Material materials[3] = {run::Material::Food, run::Material::Obstacle,
                                        run::Material::Free};
    for (int32_t y = 0; y < environment_.Height; ++y) {
        for (int32_t x = 0; x < environment_.Width; ++x) {
            const int32_t v = environment_.Pixels[environment_.Index(x, y)];
            if (v == picture_->Pixels[picture_->Index(x, y)]) continue;
            for (size_t m = 0; m < 3; ++m)
                if (v == run::materialColour(materials[m])) edits[m].emplace_back(x, y);
        }
    }
    for (size_t m = 0; m < 3; ++m)
        if (!edits[m].empty()) paintPixels(edits[m], materials[m]);
    reproducible_ = true;
    whyNot_.clear();
    stroke_.clear();
    strokeControls_ = 0;
    undo_->clear();
    emit changed();
}

size_t TLabDocument::paintRows(const std::vector<std::pair<QPoint, int>>& rows,
                               run::Material material) {
    const int32_t colour = run::materialColour(material);
    TWorld& raster = run_.sim().World;
    if (stroke_.empty()) strokeTick_ = run_.tick();
    size_t controls = 0;
    for (const auto& [start, width] : rows) {
        // The part of the row inside the world.
        const int x0 = std::max(start.x(), 0);
        const int x1 = std::min(start.x() + width, environment_.Width);
        if (start.y() < 0 || start.y() >= environment_.Height || x0 >= x1) continue;
        // The row's old values are kept before anything of it is painted.
        for (int x = x0; x < x1; ++x) {
            const size_t index = environment_.Index(x, start.y());
            stroke_.try_emplace(index, environment_.Pixels[index], raster.Pixels[index]);
        }
        for (int x = x0; x < x1; ++x)
            environment_.Pixels[environment_.Index(x, start.y())] = colour;
        run::Control c;
        c.kind = run::ControlKind::Paint;
        c.paint = {material, x0, start.y(), x1 - x0, 1};
        run_.perform(c);
        ++controls;
        ++strokeControls_;
    }
    return controls;
}

size_t TLabDocument::paintPixels(std::vector<QPoint> pixels, run::Material material) {
    // Row by row, each run of neighbouring pixels one rectangle.
    std::sort(pixels.begin(), pixels.end(),
              [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
    std::vector<std::pair<QPoint, int>> rows;
    for (const QPoint p : pixels) {
        if (!rows.empty() && rows.back().first.y() == p.y() &&
            rows.back().first.x() + rows.back().second == p.x()) {
            ++rows.back().second;
        } else if (rows.empty() || rows.back().first.y() != p.y() ||
                   rows.back().first.x() + rows.back().second < p.x()) {
            rows.emplace_back(p, 1);
        }
    }
    const size_t controls = paintRows(rows, material);
    stroke_.clear();
    strokeControls_ = 0;
    return controls;
}

bool TLabDocument::paintBack(const std::vector<std::pair<size_t, int32_t>>& pixels) {
    try {
        run::Control c;
        c.kind = run::ControlKind::Pixels;
        c.pixels = pixelRuns(pixels, environment_.Width);
        if (!c.pixels.empty()) run_.perform(std::move(c));
        return true;
    } catch (const std::bad_alloc&) {
        TWorld& raster = run_.sim().World;
        for (const auto& [index, value] : pixels) {
            raster.SetPixel(static_cast<int32_t>(index % static_cast<size_t>(raster.Width)),
                            static_cast<int32_t>(index / static_cast<size_t>(raster.Width)), value);
        }
        return false;
    }
}

void TLabDocument::rollBackStroke() {
    // What the stroke painted so far, given back as an undo made at once would; after
    // later ticks, painted back by a control of the run.
    const bool sameTick = run_.tick() == strokeTick_;
    std::vector<std::pair<size_t, int32_t>> back;
    for (const auto& [index, old] : stroke_) {
        environment_.Pixels[index] = old.first;
        if (sameTick) {
            run_.sim().World.Pixels[index] = old.second;
        } else {
            try {
                back.emplace_back(index, old.second);
            } catch (const std::bad_alloc&) {
                run_.sim().World.Pixels[index] = old.second;
            }
        }
    }
    run_.sim().World.TellRewritten();
    if (sameTick) {
        run_.withdraw(strokeControls_);
    } else if (back.size() != stroke_.size() || !paintBack(back)) {
        notReproducible(
            tr("A stroke was taken back for want of memory after the run went on: "
               "no batch run can repeat the pixels it gave back."));
    }
    // Its table's memory too, given back to the system: the message that follows needs
    // some, and its painter may need a thread.
    std::unordered_map<size_t, std::pair<int32_t, int32_t>>().swap(stroke_);
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
    strokeControls_ = 0;
    emit changed();
}

bool TLabDocument::fillRows(const std::vector<std::pair<QPoint, int>>& rows,
                            run::Material material) {
    try {
        paintRows(rows, material);
        return true;
    } catch (const std::bad_alloc&) {
        rollBackStroke();
        return false;
    }
}

bool TLabDocument::stamp(QPoint pixel, int brushSize, run::Material material) {
    // A disc of the brush's diameter around the pixel, a row at a time.
    const double r = brushSize / 2.0;
    const int reach = (brushSize - 1) / 2 + 1;
    std::vector<std::pair<QPoint, int>> rows;
    for (int dy = -reach; dy <= reach; ++dy) {
        int first = 0;
        int width = 0;
        for (int dx = -reach; dx <= reach; ++dx) {
            if (brushSize == 1 ? (dx != 0 || dy != 0) : dx * dx + dy * dy > r * r) continue;
            if (width == 0) first = dx;
            ++width;
        }
        if (width != 0) rows.emplace_back(QPoint(pixel.x() + first, pixel.y() + dy), width);
    }
    return fillRows(rows, material);
}

void TLabDocument::finishEdit(run::Material material, const QString& text) {
    if (stroke_.empty()) return;
    undo_->push(new TPaintCommand(*this, material, std::move(stroke_), strokeControls_, text));
    stroke_.clear();
    strokeControls_ = 0;
    emit changed();
}

void TLabDocument::giveBack(const std::unordered_map<size_t, std::pair<int32_t, int32_t>>& before,
                            int32_t colour, uint64_t resetsThen, size_t controls, uint64_t tickThen,
                            size_t journalEndThen) {
    // Undone before anything else happened, the edit is as if never made; later, the
    // pixels it covered are painted back by a control of the run (a batch run repeats it),
    // where its paint still lies.
    TWorld& raster = run_.sim().World;
    const bool atOnce = run_.tick() == tickThen && run_.journal().size() == journalEndThen;
    if (atOnce) run_.withdraw(controls);
    std::vector<std::pair<size_t, int32_t>> back;
    for (const auto& [index, old] : before) {
        environment_.Pixels[index] = old.first;
        const int32_t x = static_cast<int32_t>(index % static_cast<size_t>(environment_.Width));
        const int32_t y = static_cast<int32_t>(index / static_cast<size_t>(environment_.Width));
        if (raster.Pixel(x, y) != colour) continue;
        const bool wiped = resets_ != resetsThen && IsClearedByReset(old.second);
        if (atOnce) {
            raster.SetPixel(x, y, wiped ? FreeColour : old.second);
        } else {
            back.emplace_back(index, wiped ? FreeColour : old.second);
        }
    }
    if (!atOnce && !paintBack(back)) {
        notReproducible(
            tr("An edit was undone after the run went on, with too little memory for the "
               "control that paints it back: no batch run can repeat the pixels it gave back."));
    }
    emit changed();
}

}  // namespace lab
}  // namespace sotrilka
