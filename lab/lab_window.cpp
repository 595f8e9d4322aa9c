// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/lab_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QUndoStack>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>

#include "lab/charts_panel.h"
#include "lab/example_worlds.h"
#include "lab/picture_message.h"
#include "markers/agent_markers.h"
#include "observe/state_text.h"
#include "picture/picture_file.h"
#include "run/command.h"
#include "sotrilka/version.h"
#include "video/video_file.h"

// The translations are compiled into the static library; its users ask for them here.
static void InitTranslationResources() {
    // The macro declares a function at global scope, so this helper stays outside the namespaces.
    // Without the call the linker may drop the resource object from the static library, and the
    // ":/i18n/" files that setLanguage loads would not be found.
    Q_INIT_RESOURCE(sotrilka_lab_lib_translations);
}

namespace sotrilka {
namespace lab {

namespace {

// A slice of maximum speed, then the events get their turn.
constexpr qint64 SliceMs = 10;
// The largest 32-bit seed.
constexpr double SeedMax = 4294967295.0;

// Looks beside the application first, then in a sibling "batch" directory. If neither holds an
// executable, the bare name is returned and finding it is left to the shell's search path. The
// canonical path takes the ".." out of the copied command.
QString BatchProgram() {
    const QString app = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {app + "/sotrilka_batch", app + "/../batch/sotrilka_batch"}) {
        if (QFileInfo(candidate).isExecutable()) return QFileInfo(candidate).canonicalFilePath();
    }
    return "sotrilka_batch";
}

// The window's icon: an ant on its nest, drawn.
QIcon LabIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // All shapes below are given in a 64 by 64 grid and scaled to the pixmap. At size 16 the
        // factor is 0.25, so the nest's radius of 30 becomes 7.5 pixels.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x81, 0x80, 0x00));
        p.drawEllipse(QPointF(32, 32), 30, 30);
        p.setBrush(QColor(0x00, 0x80, 0x00));
        p.drawEllipse(QPointF(49, 15), 9, 9);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
        for (const int dy : {-7, 0, 7}) {
            p.drawLine(QPointF(22, 32 + dy), QPointF(42, 32 - dy));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0xA0, 0x00));
        for (const auto& [x, r] : {std::pair{22.0, 7.0}, {32.0, 6.0}, {42.0, 7.5}})
            p.drawEllipse(QPointF(x, 32), r, r * 0.8);
        // The painter must let go of the pixmap before the icon takes it; its own destructor would
        // run only after addPixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A device or FIFO chosen as an output is written as named: it gets no extension, and a
// FIFO with no reader is refused at once rather than waited on.
std::optional<QString> SpecialOutput(const QString& name) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(name);
    // The result has three cases: no value for a regular file or a name stat cannot find, an empty
    // string for a special file that can be written, and a message when it cannot. Callers must
    // therefore test both the optional and the string inside it.
    if (::stat(path.constData(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    if (S_ISFIFO(st.st_mode)) {
        // Opening a FIFO for writing would block until a reader comes; with O_NONBLOCK it fails at
        // once when there is none. The descriptor is only a probe and is closed again.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return QCoreApplication::translate("sotrilka::lab::TLabWindow",
                                               "Cannot write file %1: no program reads from it")
                .arg(name);
        ::close(fd);
    }
    return QString();
}

}  // namespace

QSize DefaultWindowSize(QSize available) {
    // Room for the window's frame and title, which the size does not count.
    const QSize frame(16, 40);
    // With 1366 by 768 available the window gets 1350 by 728; with 1920 by 1080 both limits apply
    // and it gets 1440 by 900.
    return QSize(std::min(1440, available.width() - frame.width()),
                 std::min(900, available.height() - frame.height()));
}

// Only a name without a suffix gets one: with "csv", "ants" becomes "ants.csv" while "ants.txt"
// stays. Any value from SpecialOutput, a refusal message included, leaves the name as it is.
QString WithSuffix(const QString& fileName, const QString& suffix) {
    if (!QFileInfo(fileName).suffix().isEmpty() || SpecialOutput(fileName)) return fileName;
    return fileName + '.' + suffix;
}

TLabWindow::TLabWindow(TProgram program, QWidget* parent) : QMainWindow(parent) {
    setObjectName("labWindow");
    InitTranslationResources();
    setWindowIcon(LabIcon());
    program_ = program;
    // The simulation is started up before the document and the view are made, since both are
    // handed the run's state.
    StartUp(run_.sim());
    setAcceptDrops(true);
    document_ = new TLabDocument(run_, this);
    connect(document_, &TLabDocument::changed, this, &TLabWindow::documentChanged);

    view_ = new TWorldView(run_.sim().World, this);
    setCentralWidget(view_);
    // The lesson view's overlays: on the screen only, after the raster.
    view_->addOverlay([this](QPainter& painter, const TViewFrame& frame) {
        // The members are read at each painting, so a change of the trails, the markers or their
        // size needs only a repaint, not a new overlay.
        DrawLessonOverlays(painter, run_.sim(), frame, {strongTrails_, markers_, markerSize_});
    });

    timer_ = new QTimer(this);
    timer_->setObjectName("tickTimer");
    connect(timer_, &QTimer::timeout, this, &TLabWindow::timerTicks);
    maxTimer_ = new QTimer(this);
    maxTimer_->setObjectName("maximumTimer");
    // A timer with interval 0 fires each time the event loop comes round, so the slices of
    // maximumSlice take turns with painting and input.
    maxTimer_->setInterval(0);
    connect(maxTimer_, &QTimer::timeout, this, &TLabWindow::maximumSlice);
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(500);
    connect(statusTimer_, &QTimer::timeout, this, &TLabWindow::updateStatus);
    autosaveTimer_ = new QTimer(this);
    autosaveTimer_->setSingleShot(true);
    autosaveTimer_->setInterval(2000);
    connect(autosaveTimer_, &QTimer::timeout, this, &TLabWindow::autosaveNow);
    claimAutosave();

    // The builders come before setLanguage, restoreState and updateRunActions below: those set
    // texts on the actions, place the docks and tool bars, and read the widgets made here.
    buildActions();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildSettingsDock();
    buildChartsDock();
    buildLegendDock();
    // The shortcuts work with the menu bar hidden (presentation) too.
    addActions(findChildren<QAction*>());

    connect(view_, &TWorldView::painted, this, &TLabWindow::sampleCharts);
    connect(view_, &TWorldView::hovered, this, &TLabWindow::hoverPixel);
    connect(view_, &TWorldView::zoomChanged, this, [this] { updateStatus(); });
    connect(view_, &TWorldView::brushAt, this, &TLabWindow::brushAt);
    connect(view_, &TWorldView::strokeEnded, this, &TLabWindow::endStroke);
    connect(view_, &TWorldView::rectangleChosen, this, &TLabWindow::fillRectangle);
    // A dropped file replaces the world, so unsaved changes are asked about first; a refusal
    // leaves everything as it was.
    connect(view_, &TWorldView::fileDropped, this, [this](const QString& f) {
        if (maybeKeepChanges()) openWorld(f);
    });

    const QString system = QLocale::system().language() == QLocale::Czech ? "cs" : "en";
    setLanguage(system);

    QSettings settings;
    // On a first start the stored value is empty and restoreGeometry returns false, so the size is
    // taken from the screen the window is on.
    if (!restoreGeometry(settings.value("lab/geometry").toByteArray()))
        resize(DefaultWindowSize(screen()->availableGeometry().size()));
    restoreState(settings.value("lab/state").toByteArray());
    // The lesson as it was left: its view and the markers' size.
    setMarkerSize(settings.value("lab/markerSize", markerSize_).toInt());
    setLessonView(settings.value("lab/lessonView", false).toBool());

    settingEdited(TSettingId::TimerInterval, timerInterval_);  // the slider at the timer's speed
    updateRunActions();
}

TLabWindow::~TLabWindow() {
    stopRecording();    // a recording is kept, finished
    releaseAutosave();  // what is left of it is offered at the next start
}

void TLabWindow::retranslate() {
    retranslateActions();
    retranslateDocks();
    updateRunActions();
    updateTitle();
    updateStatus();
}

void TLabWindow::changeEvent(QEvent* event) {
    // Qt sends this event when a translator is installed or removed. setLanguage also calls
    // retranslate itself, so the texts are set even when no translation file could be loaded.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMainWindow::changeEvent(event);
}

void TLabWindow::keyPressEvent(QKeyEvent* event) {
    // One press of Escape leaves one mode: the full-screen charts first, and the presentation only
    // at the next press.
    if (event->key() == Qt::Key_Escape && chartsFullScreen_) {
        setChartsFullScreen(false);
        return;
    }
    if (event->key() == Qt::Key_Escape && presentation_) {
        setPresentation(false);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TLabWindow::setLanguage(const QString& code) {
    // std::ref lets the loop work on the members themselves, so that setting t to null reaches
    // them. English leaves qtTranslator_ null, and a pointer left dangling here would be deleted a
    // second time at the next change of language.
    for (QTranslator*& t : {std::ref(labTranslator_), std::ref(qtTranslator_)}) {
        if (t) {
            QCoreApplication::removeTranslator(t);
            delete t;
            t = nullptr;
        }
    }
    language_ = code == "cs" ? "cs" : "en";
    // English too has a translation: the plural forms of the texts that count.
    labTranslator_ = new QTranslator(this);
    if (labTranslator_->load(":/i18n/sotrilka_lab_" + language_ + ".qm"))
        QCoreApplication::installTranslator(labTranslator_);
    if (language_ == "cs") {
        qtTranslator_ = new QTranslator(this);
        if (qtTranslator_->load("qtbase_cs", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTranslator_);
    }
    (language_ == "cs" ? actions_.languageCs : actions_.languageEn)->setChecked(true);
    retranslate();
}

void TLabWindow::updateTitle() {
    // "[*]" is where the window shows an unsaved world; Qt draws it from isWindowModified.
    const QString file = document_->documentFile();
    QString title = tr("Sotrilka lab");
    if (!file.isEmpty()) title += QString::fromUtf8(" – ") + QFileInfo(file).fileName();
    setWindowTitle(title + "[*]");
    setWindowModified(document_->modified());
}

void TLabWindow::updateRunActions() {
    QAction* a = actions_.startStop;
    a->setText(running() ? tr("S&top") : tr("S&tart"));
    a->setIcon(style()->standardIcon(running() ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    a->setToolTip(QString("%1 (%2)").arg(running() ? tr("Stop") : tr("Start"),
                                         a->shortcut().toString(QKeySequence::NativeText)));
    const bool can = document_->reproducible();
    // A run opened from a checkpoint keeps no picture to take food from.
    actions_.refill->setEnabled(run_.picture() != nullptr);
    actions_.copyCommand->setEnabled(can);
    actions_.copyCommand->setToolTip(
        can ? tr("Puts the batch runner's command that repeats this view on the clipboard.")
            : document_->whyNotReproducible());
    actions_.copyCommand->setStatusTip(actions_.copyCommand->toolTip());
    updateTimer();
    updateStatus();
}

void TLabWindow::updateTimer() {
    // Stopped, no timer fires: the window is idle until something happens.
    timer_->setInterval(timerInterval_);
    // At most one of the two tick timers is left running: maxTimer_ at maximum speed, timer_ at a
    // set speed, neither when the run is stopped. Code that changes maximum_, timerInterval_ or
    // the running state has to call this for the change to take effect.
    const bool ticking = running();
    if (ticking && maximum_) {
        if (!maxTimer_->isActive()) maxTimer_->start();
    } else {
        maxTimer_->stop();
    }
    if (ticking && !maximum_) {
        if (!timer_->isActive()) timer_->start();
    } else {
        timer_->stop();
    }
    statusTimer_->setInterval(500);
    if (ticking && !statusTimer_->isActive()) statusTimer_->start();
    if (!ticking) statusTimer_->stop();
}

// Zero stands for maximum speed. The slider has one position beyond the last entry of SpeedSteps,
// and that position means maximum too.
int TLabWindow::speed() const {
    if (maximum_) return 0;
    const int position = speedSlider_->value();
    return position < static_cast<int>(SpeedSteps.size())
               ? SpeedSteps[static_cast<size_t>(position)]
               : 0;
}

void TLabWindow::setSpeed(int ticksPerSecond) {
    if (ticksPerSecond <= 0) {
        setMaximumSpeed(true);
        return;
    }
    // The nearest step of the slider.
    size_t position = 0;
    // Nearness is measured by ratio, not by difference. Were the neighbouring steps 100 and 1000,
    // a request for 400 would take 1000, a factor of 2.5 away, rather than 100, a factor of 4
    // away.
    for (size_t i = 0; i < SpeedSteps.size(); ++i)
        if (std::abs(std::log(SpeedSteps[i] / double(ticksPerSecond))) <
            std::abs(std::log(SpeedSteps[position] / double(ticksPerSecond))))
            position = i;
    const int tps = SpeedSteps[position];
    {
        // With its signals blocked the slider moves without reporting a new value, so the change
        // made here does not come back as another one.
        const QSignalBlocker block(speedSlider_);
        speedSlider_->setValue(static_cast<int>(position));
    }
    // Up to 1000 a second the timer's interval (the Timer setting) makes the speed; beyond,
    // a timer of 1 ms runs several ticks at a time.
    ticksPerTimeout_ = tps > 1000 ? tps / 1000 : 1;
    const int interval = tps > 1000 ? 1 : static_cast<int>(std::lround(1000.0 / tps));
    timerInterval_ = interval;
    {
        QSpinBox* box = settingBoxes_[static_cast<size_t>(TSettingId::TimerInterval)];
        // An edit of this setting goes through settingEdited, which puts ticksPerTimeout_ back to
        // 1. The box is kept silent so that a speed above 1000 a second is not lost that way.
        const QSignalBlocker block(box);
        box->setValue(interval);
        settingSliders_[static_cast<size_t>(TSettingId::TimerInterval)]->setValue(interval);
    }
    speedValue_->setText(tr("%1/s").arg(tps));
    if (maximum_) {
        // The flag is cleared before the action is unchecked, so whatever reacts to the action
        // already finds the window out of maximum speed.
        maximum_ = false;
        actions_.maximum->setChecked(false);
    }
    updateTimer();
    updateStatus();
}

void TLabWindow::setMaximumSpeed(bool on) {
    maximum_ = on;
    actions_.maximum->setChecked(on);
    if (on) {
        const QSignalBlocker block(speedSlider_);
        speedSlider_->setValue(static_cast<int>(SpeedSteps.size()));
        speedValue_->setText(tr("max"));
    } else {
        // Switching maximum on leaves ticksPerTimeout_ and timerInterval_ alone, so the earlier
        // speed can be worked out from them: 5 ticks a timeout give 5000, an interval of 17 ms
        // gives 58, which setSpeed then moves to the nearest step. The lower bound of 1 keeps the
        // division from a zero interval.
        const int tps = ticksPerTimeout_ > 1 ? ticksPerTimeout_ * 1000
                                             : static_cast<int>(1000 / std::max(1, timerInterval_));
        setSpeed(tps);
    }
    updateTimer();
    updateStatus();
}

void TLabWindow::timerTicks() {
    // No time limit is set here: the number of ticks alone ends the call. recordLimit may cut it
    // shorter, so that a recording gets its frames.
    readEvents(run_.stepFor(recordLimit(static_cast<uint64_t>(std::max(ticksPerTimeout_, 0))),
                            std::chrono::nanoseconds::max(), true));
}

void TLabWindow::maximumSlice() {
    // If the run is no longer running when a slice comes due, updateTimer stops the timer that
    // brought it; with interval 0 it would otherwise go on firing and keep the processor busy.
    if (!running()) return updateTimer();
    // Here it is the other way round than in timerTicks: the ticks are unlimited but for
    // recordLimit, and the 10 ms end the slice.
    readEvents(run_.stepFor(recordLimit(UINT64_MAX), std::chrono::milliseconds(SliceMs), true));
}

// Called after each batch of ticks, and with 0 after a control that resets. The run's counters are
// compared with seen_, the state at the last call, and each difference is acted on once.
void TLabWindow::readEvents(uint64_t ticks) {
    if (run_.saveError() && !saveErrorShown_) {
        // A save the opened run had still to come could not be written: the run stops.
        saveErrorShown_ = true;
        stop();
        statusBar()->showMessage(QString::fromStdString(*run_.saveError()) + '.');
    }
    const run::Run::Events now = run_.events();
    if (now.periodicResets != seen_.periodicResets) {
        // The tick of the reset itself is counted: with the last reset at tick 500 and the run at
        // 503 this gives 4. Ticks run before that reset in the same batch drop out.
        ticksSinceReset_ = run_.tick() - now.lastPeriodicReset + 1;
        // One batch may hold several periodic resets, above all at high speed, and the document is
        // told of each.
        for (uint64_t r = seen_.periodicResets; r < now.periodicResets; ++r)
            document_->noteReset();
    } else {
        ticksSinceReset_ += ticks;
    }
    if (now.shows != seen_.shows) view_->requestShow();
    seen_ = now;
    afterTickRecord();
}

void TLabWindow::start() {
    // A running run gets no second Start, and in the same way stop gives no Stop to a stopped one,
    // so repeated calls add no controls to the run.
    if (running()) return;
    run_.perform(run::ControlKind::Start);
    updateRunActions();
}

void TLabWindow::stop() {
    if (!running()) return;
    run_.perform(run::ControlKind::Stop);
    updateRunActions();
}

void TLabWindow::step(int ticks) {
    // Running or stopped before, the step begins with a new Start and ends with a Stop. The stop
    // comes first because start does nothing on a running run.
    stop();
    start();
    // In pieces that end where a recording takes its frames.
    for (uint64_t left = static_cast<uint64_t>(std::max(ticks, 0)); left > 0;) {
        const uint64_t ran = run_.stepFor(recordLimit(left), std::chrono::nanoseconds::max());
        readEvents(ran);
        // A call that ran nothing leaves the remaining count unchanged, so going on could loop for
        // ever. This happens, for one, when the run can no longer advance after readEvents has
        // stopped it.
        if (ran == 0) break;
        left -= std::min(left, ran);
    }
    stop();
}

void TLabWindow::reset() {
    run_.perform(run::ControlKind::Reset);
    readEvents(0);
    // Set after readEvents, which may itself change the count when it finds a periodic reset not
    // yet seen.
    ticksSinceReset_ = 0;
    document_->noteReset();
    updateStatus();
}

void TLabWindow::refillFood() {
    if (!run_.picture()) return;
    run_.perform(run::ControlKind::Refill);
    view_->requestShow();
    updateStatus();
}

// Works as reset does, but with the Ok control; the same order holds, the events first and the
// zero after them.
void TLabWindow::applyAndReset() {
    run_.perform(run::ControlKind::Ok);
    readEvents(0);
    ticksSinceReset_ = 0;
    document_->noteReset();
    updateStatus();
}

void TLabWindow::setSettingValue(TSettingId id, int value) {
    // The value goes through the box and not straight to the run, so it is held to the box's range
    // and takes the same way as an edit by hand.
    settingBoxes_[static_cast<size_t>(id)]->setValue(value);
}

int TLabWindow::settingValue(TSettingId id) const {
    return settingBoxes_[static_cast<size_t>(id)]->value();
}

void TLabWindow::settingEdited(TSettingId id, int value) {
    const size_t i = static_cast<size_t>(id);
    if (id == TSettingId::TimerInterval) {
        // The timer steers the window, not the run: the speed slider follows it.
        timerInterval_ = value;
        // An interval set by hand means one tick at each timeout, so a rate above 1000 a second
        // ends here.
        ticksPerTimeout_ = 1;
        const QSignalBlocker block(speedSlider_);
        if (!maximum_) {
            size_t position = 0;
            // The nearest step is found by difference here, while setSpeed compares ratios. The
            // label shows the true rate and not the step: 17 ms reads 59/s.
            for (size_t k = 0; k < SpeedSteps.size(); ++k)
                if (std::abs(1000.0 / value - SpeedSteps[k]) <
                    std::abs(1000.0 / value - SpeedSteps[position]))
                    position = k;
            speedSlider_->setValue(static_cast<int>(position));
            speedValue_->setText(tr("%1/s").arg(std::lround(1000.0 / value)));
        }
        updateTimer();
        return;
    }
    if (id == TSettingId::WorldResetPeriod) {
        // The lesson's box shows the same setting. It is kept silent so that copying the value
        // does not count as a new edit.
        const QSignalBlocker block(lessonResetBox_);
        lessonResetBox_->setValue(value);
    }
    // A value is the run's once: the slider and the box echo each other.
    if (performedSettings_[i] == value) return;
    performedSettings_[i] = value;
    run::Control c;
    c.kind = run::ControlKind::Setting;
    c.setting = id;
    c.value = value;
    run_.perform(c);
}

std::vector<std::pair<TSettingId, int>> TLabWindow::startSettings() const {
    std::vector<std::pair<TSettingId, int>> out;
    for (const TSetting& s : Settings) {
        // The interval steers only the window's timer, so it is no part of the run. Leaving out
        // the values equal to the defaults keeps the start to the settings that matter.
        if (s.Id == TSettingId::TimerInterval) continue;
        const int v = settingValue(s.Id);
        if (v != s.Default) out.emplace_back(s.Id, v);
    }
    return out;
}

// A new run as the batch runner starts one: the seed, start-up, the picture and a reset,
// then the settings that differ from the defaults with one more reset. The edits made to
// the picture since it was loaded are painted before the first tick, so that the run is
// the batch runner's run with those paint controls.
void TLabWindow::restart() {
    // An empty name marks a run begun from a picture; batchCommand chooses between its two forms
    // of the command by it.
    fromFile_.clear();
    run::RunSpec spec;
    spec.picture = document_->picture();
    spec.program = program_;
    for (const auto& [id, value] : startSettings())
        spec.settings.push_back({id, value});
    spec.seed = seed_;
    // The run begins stopped, so that no tick can pass before the edits are painted in below.
    spec.stopped = true;
    spec.world = QFile::encodeName(document_->worldFile()).toStdString();
    run_.start(spec);
    // The spec has already given these values to the run. Recording them as performed keeps
    // settingEdited from sending them again when a box repeats its value.
    for (size_t i = 0; i < Settings.size(); ++i)
        performedSettings_[i] = settingBoxes_[i]->value();
    document_->paintEditsIntoNewRun();
    ticksSinceReset_ = 0;
    // Taken from the new run, so that readEvents does not compare its counters with those of the
    // run before and read the difference as resets or shows.
    seen_ = run_.events();
    // The patches are looked for only after the edits are painted, so that painted food is among
    // them.
    findFoodPatches();
    view_->worldResized();
    view_->requestShow();
    updateRunActions();
    updateTitle();
}

void TLabWindow::findFoodPatches() {
    // The patches of the world as the run begins, the first twelve of them charted.
    constexpr size_t ChartedPatches = 12;
    patches_ = observe::findPatches(document_->environment());
    // sampleCharts reads patches_ at each index below the charts' count, so this count must not
    // exceed the size of patches_.
    charts_->setPatches(std::min(patches_.size(), ChartedPatches));
}

void TLabWindow::documentChanged() {
    view_->requestShow();
    updateRunActions();
    updateTitle();
    if (document_->modified()) {
        // A timer already waiting is not started again: steady painting is saved two seconds after
        // the first change instead of putting the save off with each stroke.
        if (!autosaveTimer_->isActive()) autosaveTimer_->start();
    } else {
        // With nothing unsaved any more, the pending autosave is dropped and the file already
        // written is removed.
        autosaveTimer_->stop();
        removeAutosave();
    }
}

void TLabWindow::outOfMemory(const QString& what) {
    // The argument completes the sentence, so it is a translated phrase such as "paint" or "open
    // ants.bmp". The text promises an unchanged world, so a caller must have kept or restored it
    // before calling.
    showOutOfMemory(tr("Not enough memory to %1; the world is as it was.").arg(what));
}

void TLabWindow::showOutOfMemory(const QString& text) {
    // Opened, not waited on: the caller returns at once and gives back what it can.
    auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName("outOfMemory");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool TLabWindow::openWorld(const QString& fileName) {
    auto picture = std::make_shared<TWorld>();
    if (const auto error = LoadPicture(QFile::encodeName(fileName).toStdString(), *picture)) {
        // The untranslated text is kept because the test below looks for its English words;
        // rewording that error where it is made would break the match.
        const QString raw = QString::fromStdString(*error);
        const QString text = PictureMessage(raw);
        // What was read of the picture is given back before a message box is built, which needs
        // memory itself.
        picture.reset();
        if (raw.contains("Not enough memory")) {
            showOutOfMemory(text);
        } else {
            QMessageBox::critical(this, windowTitle(), text);
        }
        return false;
    }
    try {
        // The run's raster is made anew beside the one shown: room for it is asked first,
        // so that a failure leaves the shown world whole.
        std::vector<int32_t> room;
        // The pixels take 4 bytes each, so a picture of 4000 by 4000 asks for 64 million bytes. A
        // refusal throws here, before setPicture has touched the document.
        room.reserve(picture->Pixels.size());
        room = {};
        document_->setPicture(picture, QFileInfo(fileName).absoluteFilePath());
    } catch (const std::bad_alloc&) {
        outOfMemory(tr("open %1").arg(QFileInfo(fileName).fileName()));
        return false;
    }
    // Comes after setPicture, since the new run takes its picture and its file name from the
    // document.
    restart();
    view_->zoomFit();
    // Opened next time when no world is named (an autosave is no world of the user's).
    if (!QFileInfo(fileName).fileName().startsWith("autosave-"))
        QSettings().setValue("lab/lastWorld", QFileInfo(fileName).absoluteFilePath());
    // Pixels below food that are none of the agents' colours are obstacles until the first
    // reset, which clears them as it clears tracks and trails.
    size_t cleared = 0;
    // Free ground is left out of the count: a reset changes nothing there, and counting it would
    // bring up the warning for nearly any picture.
    for (const int32_t v : picture->Pixels)
        cleared += IsClearedByReset(v) && v != FreeColour;
    // Cleared for each world opened, so the warning about an earlier one does not linger.
    loadNotice_.clear();
    if (cleared != 0) {
        loadNotice_ =
            tr("%n pixel(s) of this picture have a raster value (0x00BBGGRR) below food's "
               "0x008000, as black, red and other colours with little green and blue do: the "
               "agents take them for obstacles, but every reset clears them to free ground, as "
               "it clears tracks and trails. Walls in grey (#808080) or any colour with more "
               "green or blue stay.",
               nullptr, static_cast<int>(std::min<size_t>(cleared, INT32_MAX)));
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), loadNotice_,
                                    QMessageBox::Ok, this);
        box->setObjectName("loadNotice");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        statusBar()->showMessage(loadNotice_, 10000);
    }
    return true;
}

bool TLabWindow::openExample(const QString& fileName, const TExampleWorld& example) {
    // The result tells only whether the world was opened: declining the suggested settings still
    // returns true.
    if (!openWorld(fileName)) return false;
    if (example.Settings.empty()) return true;
    QStringList shown;
    for (const auto& [id, value] : example.Settings)
        shown << settingCaptions_[static_cast<size_t>(id)]->text() + ' ' + QString::number(value);
    const auto answer =
        QMessageBox::question(this, windowTitle(),
                              tr("%1 is best watched with these settings: %2. Take them?")
                                  .arg(tr(example.Name), shown.join(", ")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return true;
    // Each value is first performed on the run just opened. The restart then replaces that run
    // with one that has the values from its start, so they do not stay behind as later controls.
    for (const auto& [id, value] : example.Settings)
        setSettingValue(id, value);
    restart();  // the world starts with them, as the batch runner's --set starts it
    return true;
}

void TLabWindow::restartWithSeed(uint32_t seed) {
    seed_ = seed;
    // A double holds each 32-bit seed exactly, while an integer spin box ends at 2147483647.
    seedBox_->setValue(static_cast<double>(seed));
    if (!document_->worldFile().isEmpty()) restart();
}

// Returns no value on success and otherwise the message, without its full stop, which
// chooseSaveWorld adds. The document's environment is written here, not the run's raster as in
// exportPicture.
std::optional<QString> TLabWindow::saveWorld(const QString& fileName) {
    QString name = fileName;
    const std::optional<QString> special = SpecialOutput(name);
    if (special && !special->isEmpty()) return *special;
    if (!special && !name.endsWith(".bmp", Qt::CaseInsensitive)) name += ".bmp";
    if (const auto error =
            SavePicture(QFile::encodeName(name).toStdString(), document_->environment()))
        return QString::fromStdString(*error);
    // A device or FIFO is not taken as the document's file; the document keeps the one it had.
    if (!special) document_->savedAs(QFileInfo(name).absoluteFilePath());
    statusBar()->showMessage(tr("World saved as %1.").arg(QDir::toNativeSeparators(name)), 5000);
    return std::nullopt;
}

std::optional<QString> TLabWindow::exportPicture(const QString& fileName) {
    QString name = fileName;
    const std::optional<QString> special = SpecialOutput(name);
    if (special && !special->isEmpty()) return *special;
    if (!special && !name.endsWith(".png", Qt::CaseInsensitive)) name += ".png";
    // The raster is written as the run has it at this moment. The document is not told, so an
    // export does not count as saving the world.
    if (const auto error = SavePicture(QFile::encodeName(name).toStdString(), run_.sim().World))
        return QString::fromStdString(*error);
    statusBar()->showMessage(tr("Picture exported as %1.").arg(QDir::toNativeSeparators(name)),
                             5000);
    return std::nullopt;
}

void TLabWindow::setMaterial(run::Material material) {
    material_ = material;
    (material == run::Material::Food       ? actions_.paintFood
     : material == run::Material::Obstacle ? actions_.paintObstacle
                                           : actions_.paintFree)
        ->setChecked(true);
}

void TLabWindow::setBrushSize(int size) {
    brushBox_->setValue(size);
}

void TLabWindow::brushAt(QPoint pixel, bool first) {
    // A fast drag reports points far apart: stamps at every pixel of the line from the
    // last one fill the gap between them.
    const QPoint from = first || !lastBrush_ ? pixel : *lastBrush_;
    const QPoint d = pixel - from;
    // The longer side sets the number of steps, so neighbouring stamps are at most one pixel apart
    // in each direction. A move from (0,0) to (4,2) takes 4 steps and stamps (1,1), (2,1), (3,2)
    // and (4,2); its starting point was stamped by the call before.
    const int n = std::max(std::abs(d.x()), std::abs(d.y()));
    for (int i = n == 0 ? 0 : 1; i <= n; ++i) {
        if (!document_->stamp(
                QPoint(from.x() + static_cast<int>(std::lround(d.x() * double(i) / n)),
                       from.y() + static_cast<int>(std::lround(d.y() * double(i) / n))),
                brushSize_, material_)) {
            // Forgotten after a failure, so that the next point does not draw a line from a place
            // before it.
            lastBrush_.reset();
            outOfMemory(tr("paint"));
            return;
        }
    }
    lastBrush_ = pixel;
    view_->requestShow();
}

void TLabWindow::endStroke() {
    // Without this the next stroke could be joined by a line to the end of this one.
    lastBrush_.reset();
    document_->finishEdit(material_, tr("Brush"));
}

void TLabWindow::fillRectangle(QRect pixels) {
    std::vector<std::pair<QPoint, int>> rows;
    // The bottom of a QRect is its last row, not the one after it: a top of 10 and a height of 3
    // give the rows 10, 11 and 12. Each entry holds a row's left pixel and its length.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        rows.emplace_back(QPoint(pixels.left(), y), pixels.width());
    if (!document_->fillRows(rows, material_)) {
        outOfMemory(tr("paint"));
        return;
    }
    view_->requestShow();
    document_->finishEdit(material_, tr("Filled rectangle"));
}

std::optional<QString> TLabWindow::batchCommand(QString* why) {
    if (!document_->reproducible()) {
        if (why) *why = document_->whyNotReproducible();
        return std::nullopt;
    }
    const QString worldFile = document_->worldFile();
    // The suggested output names the world and the tick: ants.bmp at tick 1200 gives
    // ants-1200.png.
    const QString out =
        QFileInfo(worldFile).completeBaseName() + '-' + QString::number(run_.tick()) + ".png";
    // A run begun from a picture is described from its start by its spec and journal. One opened
    // from a file is described from fromTick_ on, with only the controls given since.
    const std::vector<std::string> args =
        fromFile_.isEmpty() ? run::commandArguments(QFile::encodeName(worldFile).toStdString(),
                                                    run_.spec(), run_.journal(), run_.tick(),
                                                    QFile::encodeName(out).toStdString())
                            : run::resumedArguments(QFile::encodeName(fromFile_).toStdString(),
                                                    fromTick_, run_.ownControls(), run_.tick(),
                                                    QFile::encodeName(out).toStdString());
    return QString::fromLocal8Bit(run::commandLine(BatchProgram().toStdString(), args));
}

void TLabWindow::copyBatchCommand() {
    QString why;
    if (const auto command = batchCommand(&why)) {
        QApplication::clipboard()->setText(*command);
        statusBar()->showMessage(tr("Batch command copied."), 3000);
    } else {
        QMessageBox::warning(this, windowTitle(), why);
    }
}

void TLabWindow::sampleCharts() {
    if (document_->worldFile().isEmpty()) return;
    // This runs at each painting, and zooming or uncovering the window paints the same tick again;
    // such a repeat adds no second sample.
    if (!charts_->empty() && charts_->lastTick() == run_.tick()) return;
    // A sample counts the whole raster. While the run goes, one waits until 40 times the last
    // count's time has passed, so that on a large world counting takes at most a fortieth
    // of the time, whatever the frame rate; a stopped run is sampled at once.
    if (running() && sinceSample_.isValid() && sinceSample_.nsecsElapsed() < 40 * lastCountNs_)
        return;
    QElapsedTimer count;
    count.start();
    std::vector<uint64_t> patchFood;
    for (size_t p = 0; p < charts_->patches(); ++p)
        patchFood.push_back(observe::patchValues(run_.sim(), patches_[p]).Food);
    charts_->add(run_.tick(), run_.sim().Params.TickCount, observe::countTick(run_.sim()),
                 patchFood);
    // A count that took 5 ms makes the next one wait 200 ms. The wait is measured from the end of
    // the count, as sinceSample_ starts only now.
    lastCountNs_ = count.nsecsElapsed();
    sinceSample_.start();
}

const std::vector<std::pair<uint64_t, observe::TickCounts>>& TLabWindow::samples() const {
    return charts_->samples();
}

void TLabWindow::hoverPixel(std::optional<QPoint> pixel) {
    // The pixel is kept rather than its description, so that cursorText can tell what lies there
    // at any later tick.
    hovered_ = pixel;
    cursorLabel_->setText(cursorText());
}

QString TLabWindow::cursorText() const {
    if (!hovered_) return {};
    return DescribePixel(run_.sim(), hovered_->x(), hovered_->y());
}

void TLabWindow::chooseOpenWorld() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open world"), QFileInfo(document_->worldFile()).absolutePath(),
        tr("Pictures (*.bmp *.png)"));
    if (!file.isEmpty()) openWorld(file);
}

QString TLabWindow::suggestedWorldName() const {
    // A bitmap beside the picture, named after it.
    const QString file = document_->documentFile();
    if (file.isEmpty()) return {};
    const QFileInfo world(file);
    // Only the last suffix is replaced, so nest.v2.png suggests nest.v2.bmp.
    return world.dir().filePath(world.completeBaseName() + ".bmp");
}

void TLabWindow::chooseSaveWorld() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Save world"), suggestedWorldName(),
                                                      tr("Bitmaps (*.bmp)"));
    if (file.isEmpty()) return;
    if (const auto error = saveWorld(file))
        QMessageBox::critical(this, windowTitle(), *error + '.');
    // The saved file can change whether the run can be repeated by a command, so the copy action
    // is brought up to date.
    updateRunActions();
}

void TLabWindow::chooseExportPicture() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Export picture"), QString(),
                                                      tr("PNG pictures (*.png)"));
    if (file.isEmpty()) return;
    if (const auto error = exportPicture(file))
        QMessageBox::critical(this, windowTitle(), *error + '.');
}

void TLabWindow::chooseSeed() {
    bool ok = false;
    // Asked for as a double without decimals because an integer dialog stops at 2147483647, half
    // the range of the seeds. On Cancel ok stays false and the run is left alone.
    const double seed =
        QInputDialog::getDouble(this, tr("Seed"), tr("Random seed (the world is loaded again):"),
                                static_cast<double>(seed_), 0, SeedMax, 0, &ok);
    if (ok) restartWithSeed(static_cast<uint32_t>(std::llround(seed)));
}

void TLabWindow::exportChartsCsv() {
    const QString file =
        QFileDialog::getSaveFileName(this, tr("Export CSV"), QString(), tr("CSV files (*.csv)"));
    if (file.isEmpty()) return;
    if (const auto error = charts_->saveCsv(file)) {
        QMessageBox::critical(this, windowTitle(), *error + '.');
    } else {
        statusBar()->showMessage(tr("Charts saved as %1.").arg(QDir::toNativeSeparators(file)),
                                 5000);
    }
}

void TLabWindow::exportChartsPng() {
    const QString file =
        QFileDialog::getSaveFileName(this, tr("Export PNG"), QString(), tr("PNG pictures (*.png)"));
    if (file.isEmpty()) return;
    if (const auto error = charts_->savePng(file)) {
        QMessageBox::critical(this, windowTitle(), *error + '.');
    } else {
        statusBar()->showMessage(tr("Chart saved as %1.").arg(QDir::toNativeSeparators(file)),
                                 5000);
    }
}

void TLabWindow::showHelp() {
    QString text = "<table>";
    // The rows follow the colour classes themselves, so a class added to the enumeration and its
    // count appears here too. Names and sentences are escaped because the box shows the text as
    // HTML.
    for (size_t i = 0; i < ColourClassCount; ++i) {
        const auto c = static_cast<TColourClass>(i);
        text +=
            QString(
                "<tr><td style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</td><td><b>%2</b>: "
                "%3</td></tr>")
                .arg(SwatchOf(c).name(), NameOf(c).toHtmlEscaped(), SentenceOf(c).toHtmlEscaped());
    }
    text += "</table>";
    QMessageBox::information(this, tr("Colour guide"), text);
}

void TLabWindow::showAbout() {
    // FullVersion is passed with its length, so it need not end in a zero byte.
    QMessageBox::about(
        this, tr("About Sotrilka lab"),
        "<p><b>" +
            tr("Sotrilka lab %1")
                .arg(QString::fromLatin1(FullVersion.data(),
                                         static_cast<qsizetype>(FullVersion.size()))) +
            "</b></p><p>" +
            tr("Sotrilka lab: the ant colony simulation to watch, steer and "
               "paint. Every run of the lab, with its settings, resets and "
               "paint, is the batch runner's run, tick for tick: File, Copy "
               "batch command gives the command.") +
            "</p>");
}

void TLabWindow::closeEvent(QCloseEvent* event) {
    // Asked before anything is stopped or stored, so that a refusal leaves the window and its run
    // as they were.
    if (!maybeKeepChanges()) {
        event->ignore();
        return;
    }
    timer_->stop();
    maxTimer_->stop();
    stopRecording();
    // The presentation is left before the geometry and state are stored; otherwise the next start
    // would restore its layout in place of the usual one.
    if (presentation_) setPresentation(false);
    QSettings settings;
    settings.setValue("lab/geometry", saveGeometry());
    settings.setValue("lab/state", saveState());
    settings.setValue("lab/markerSize", markerSize_);
    settings.setValue("lab/lessonView", actions_.lesson->isChecked());
    // By now the user has settled what becomes of the changes, so the autosave must not be offered
    // at the next start.
    removeAutosave();
    QMainWindow::closeEvent(event);
}

}  // namespace lab
}  // namespace sotrilka
