// SPDX-License-Identifier: GPL-3.0-or-later
// "Save run…" and "Open run…": the whole run as the batch runner's checkpoint.
#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>

#include "lab/charts_panel.h"
#include "lab/lab_document.h"
#include "lab/lab_window.h"
#include "picture/input_file.h"
#include "picture/output_file.h"
#include "run/checkpoint.h"

namespace sotrilka::lab {

namespace {

// Saves the whole run to a file as checkpoint bytes and brings such a file back into the window.
// Opening decodes the file completely before it changes anything; then picture, program, seed and
// run are replaced in turn, and the views are refreshed last. A checkpoint holds parameter values,
// while the window shows control positions, so the positions are found again by trying them
// against the resumed run's parameters. Saving hands its error to the caller; opening shows its
// own.
bool SameParameters(const TParameters& a, const TParameters& b) {
    return a.AntCount == b.AntCount && a.ActionRadius == b.ActionRadius &&
           a.TurnProbability == b.TurnProbability && a.GuardLimit == b.GuardLimit &&
           a.PredatorCount == b.PredatorCount && a.NestRadius == b.NestRadius &&
           a.FightLength == b.FightLength && a.WorldResetPeriod == b.WorldResetPeriod &&
           a.NestRedrawPeriod == b.NestRedrawPeriod;
}

}  // namespace

// Tries each position on a copy and returns the first that leaves the compared fields unchanged.
// If positions 3 and 4 both store the value already there, the answer is 3. A value that no
// position can store gives nullopt.
std::optional<int> SettingOfParameters(const TParameters& params, TSettingId id) {
    // The position whose store gives the parameter block as it is: the scroll bar's.
    const TSetting& s = SettingOf(id);
    // No interval is among the fields compared, so the search could not tell its positions apart.
    if (id == TSettingId::TimerInterval) return std::nullopt;
    for (int p = s.Min; p <= s.Max; ++p) {
        TParameters stored = params;
        ApplySetting(stored, id, p);
        if (SameParameters(stored, params)) return p;
    }
    return std::nullopt;
}

void TLabWindow::showRunSettings() {
    for (const TSetting& s : Settings) {
        const std::optional<int> p = SettingOfParameters(run_.sim().Params, s.Id);
        // Without a matching position the controls stay as they were.
        if (!p) continue;
        const size_t i = static_cast<size_t>(s.Id);
        performedSettings_[i] = *p;  // the run has it: no control
        // Unblocked, setValue would emit valueChanged as if the user had moved the control.
        // Neither widget can then pass the value on to the other, so both are set.
        const QSignalBlocker boxBlock(settingBoxes_[i]);
        const QSignalBlocker sliderBlock(settingSliders_[i]);
        settingBoxes_[i]->setValue(*p);
        settingSliders_[i]->setValue(*p);
        if (s.Id == TSettingId::WorldResetPeriod) {
            const QSignalBlocker block(lessonResetBox_);
            lessonResetBox_->setValue(*p);
        }
    }
}

std::optional<QString> TLabWindow::saveRun(const QString& given) {
    const QString fileName = WithSuffix(given, "run");
    const std::string bytes = run::checkpointBytes(run_);
    if (const auto error = WriteWholeFile(QFile::encodeName(fileName).toStdString(), bytes))
        return QString::fromStdString(*error);
    statusBar()->showMessage(
        tr("Run saved after tick %1 in %2.").arg(run_.tick()).arg(QFileInfo(fileName).fileName()),
        4000);
    return std::nullopt;
}

bool TLabWindow::openRun(const QString& fileName) {
    std::string bytes;
    run::Checkpoint checkpoint;
    std::optional<std::string> error =
        ReadWholeFile(QFile::encodeName(fileName).toStdString(), bytes);
    if (error) {
        error = "Cannot open the run " + *error;
    } else if (auto damaged = run::readCheckpoint(bytes, checkpoint)) {
        error =
            "Cannot open the run " + QFile::encodeName(fileName).toStdString() + ": " + *damaged;
    }
    if (error) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(*error) + '.');
        return false;
    }
    // Asked only once the file has proved readable; a refusal leaves the window and its run
    // untouched.
    if (!maybeKeepChanges()) return false;
    const QString file = QFileInfo(fileName).absoluteFilePath();
    // The raster as saved stands for the picture: painting and starting over begin there.
    document_->setPicture(std::make_shared<TWorld>(checkpoint.sim->World), file);
    program_ = checkpoint.spec.program;
    actions_.antsOnly->blockSignals(true);
    actions_.antsOnly->setChecked(program_ == TProgram::AntsOnly);
    actions_.antsOnly->blockSignals(false);
    seed_ = checkpoint.spec.seed;
    seedBox_->setValue(static_cast<double>(seed_));
    // The saves still to come are written when due; a name without a folder goes beside
    // the run opened.
    const QDir folder = QFileInfo(fileName).absoluteDir();
    // The folder is captured by value because the writer outlives this call. With /data/a.run
    // opened, a save named b.run goes to /data/b.run; an absolute name stays as it is.
    run_.setCheckpointWriter([folder](const std::string& name, const std::string& saved) {
        const QString path = folder.absoluteFilePath(QFile::decodeName(name.c_str()));
        return WriteWholeFile(QFile::encodeName(path).toStdString(), saved);
    });
    saveErrorShown_ = false;
    // The checkpoint is moved away here, so world, program and seed had to be taken from it above.
    // What follows reads the resumed run instead.
    run_.resume(std::move(checkpoint));
    showRunSettings();
    fromFile_ = file;
    fromTick_ = run_.tick();
    ticksSinceReset_ = 0;
    seen_ = run_.events();
    findFoodPatches();
    view_->worldResized();
    view_->requestShow();
    updateRunActions();
    updateTitle();
    statusBar()->showMessage(
        tr("Run opened at tick %1 of %2.").arg(run_.tick()).arg(QFileInfo(fileName).fileName()),
        4000);
    return true;
}

void TLabWindow::chooseSaveRun() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Save run"), QString(),
                                                      tr("Runs (*.run);;All files (*)"));
    if (file.isEmpty()) return;
    if (const auto error = saveRun(file)) QMessageBox::critical(this, windowTitle(), *error + '.');
}

void TLabWindow::chooseOpenRun() {
    const QString file = QFileDialog::getOpenFileName(this, tr("Open run"), QString(),
                                                      tr("Runs (*.run);;All files (*)"));
    // The result can be dropped, since openRun has already shown any error itself.
    if (!file.isEmpty()) openRun(file);
}

}  // namespace sotrilka::lab
