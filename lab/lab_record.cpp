// SPDX-License-Identifier: GPL-3.0-or-later
// Recording the lesson view: a frame every few ticks of the view as the class sees it,
// markers and strong trails included, into a video or an animated picture, with the
// progress in the status bar. Stopped early, the file is finished with what it has.
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>

#include "lab/lab_window.h"
#include "video/video_file.h"

namespace sotrilka::lab {

std::optional<QString> TLabWindow::startRecording(const QString& fileName, uint64_t ticks,
                                                  int every) {
    if (recording()) stopRecording();
    video_ = std::make_unique<TVideoFile>();
    const QSize size = view_->viewport()->size();
    if (const auto error = video_->Open(QFile::encodeName(fileName).toStdString(), size.width(),
                                        size.height(), RecordFps)) {
        video_.reset();
        return QString::fromStdString(*error);
    }
    recordFile_ = fileName;
    recordEvery_ = std::max(1, every);
    recordFrom_ = run_.tick();
    recordTicks_ = std::max<uint64_t>(1, ticks);
    if (!recordBar_) {
        recordBar_ = new QProgressBar(this);
        recordBar_->setObjectName("recordProgress");
        recordBar_->setMaximumWidth(220);
        recordBar_->setFormat(tr("Recording %p %"));
        statusBar()->addPermanentWidget(recordBar_);
    }
    recordBar_->setRange(0, static_cast<int>(std::min<uint64_t>(recordTicks_, INT32_MAX)));
    recordBar_->setValue(0);
    recordBar_->show();
    actions_.record->setChecked(true);
    recordFrame();  // the world as the recording begins
    return std::nullopt;
}

void TLabWindow::recordFrame() {
    if (!recording()) return;
    recordedTick_ = run_.tick();
    QImage frame = view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGBX8888);
    const QSize size(video_->Width(), video_->Height());
    if (frame.size() != size) {
        // The view changed size: the frame as large as the video, the world kept whole.
        QImage fitted(size, QImage::Format_RGBX8888);
        fitted.fill(Qt::white);
        QPainter painter(&fitted);
        const QImage scaled = frame.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage((size.width() - scaled.width()) / 2,
                          (size.height() - scaled.height()) / 2, scaled);
        painter.end();
        frame = fitted;
    }
    if (const auto error = video_->Add(frame.constBits(), static_cast<int>(frame.bytesPerLine()))) {
        video_.reset();  // what was written goes with it
        recordBar_->hide();
        actions_.record->setChecked(false);
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(*error) + '.');
        return;
    }
    const uint64_t done = run_.tick() - recordFrom_;
    recordBar_->setValue(static_cast<int>(std::min<uint64_t>(done, INT32_MAX)));
    if (done >= recordTicks_) stopRecording();
}

void TLabWindow::afterTickRecord() {
    if (recording() && run_.tick() != recordedTick_ &&
        (run_.tick() - recordFrom_) % static_cast<uint64_t>(recordEvery_) == 0)
        recordFrame();
}

uint64_t TLabWindow::recordLimit(uint64_t most) const {
    // The run stops at every frame's tick, so that no frame is skipped however fast it goes.
    if (!recording()) return most;
    const auto every = static_cast<uint64_t>(recordEvery_);
    return std::min(most, every - (run_.tick() - recordFrom_) % every);
}

std::optional<QString> TLabWindow::stopRecording() {
    if (!recording()) return std::nullopt;
    const int64_t frames = video_->Frames();
    const std::optional<std::string> error = video_->Finish();
    video_.reset();
    recordBar_->hide();
    actions_.record->setChecked(false);
    if (error) return QString::fromStdString(*error);
    statusBar()->showMessage(tr("Recorded %n frame(s) in %1.", nullptr, static_cast<int>(frames))
                                 .arg(QFileInfo(recordFile_).fileName()),
                             8000);
    return std::nullopt;
}

bool TLabWindow::recording() const {
    return video_ && video_->IsOpen();
}

void TLabWindow::chooseRecording() {
    if (recording()) {
        if (const auto error = stopRecording())
            QMessageBox::critical(this, windowTitle(), *error + '.');
        return;
    }
    actions_.record->setChecked(false);
    QString file = QFileDialog::getSaveFileName(
        this, tr("Record the view"), QString(),
        tr("WebM video (*.webm);;MP4 video (*.mp4);;Animated picture (*.png *.gif)"));
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += ".webm";
    bool ok = false;
    const int ticks =
        QInputDialog::getInt(this, tr("Record the view"), tr("Ticks to record (a frame every 4):"),
                             2000, 4, 10'000'000, 100, &ok);
    if (!ok) return;
    if (const auto error = startRecording(file, static_cast<uint64_t>(ticks), 4)) {
        QMessageBox::critical(this, windowTitle(), *error + '.');
        return;
    }
    start();
}

}  // namespace sotrilka::lab
