// SPDX-License-Identifier: GPL-3.0-or-later
// The lab: the simulation in a main window with a zoomable view, a status bar, docks for
// the settings, the charts and the colour legend, painting tools, and the run's journal
// written as a batch command. The window starts, steps and steers its run through
// run::Run; the world and its edits are its document's. Its parts are built in
// lab_actions.cpp (actions, menus, tool bar), lab_docks.cpp (docks and status bar) and
// lab_lesson.cpp (presentation, settings files, autosave, the pupils' help).
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lab/example_worlds.h"
#include "lab/lab_document.h"
#include "lab/share_address.h"
#include "lab/world_view.h"
#include "markers/agent_markers.h"
#include "observe/areas.h"
#include "observe/statistics.h"
#include "run/control.h"
#include "run/run.h"
#include "world/settings.h"
#include "world/simulation.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;
class QTranslator;
class QUndoStack;

namespace sotrilka {

class TVideoFile;

namespace lab {

class TChartsPanel;
class TShareDialog;

// The scroll bar position that gives the parameter block its value of the setting, or
// none (the timer's, or a value no position gives).
std::optional<int> SettingOfParameters(const TParameters& params, TSettingId id);

// The window's first size on a screen of that much room: the screen less the window's
// frame, up to 1440 x 900.
QSize DefaultWindowSize(QSize available);

// The file name with ".SUFFIX" added when it has no suffix of its own (a device or FIFO
// keeps its name).
QString WithSuffix(const QString& fileName, const QString& suffix);

// The ticks a second the speed slider offers, slowest first (25: the timer's 40 ms at
// start-up); its last position, one past these, is the maximum speed.
inline constexpr std::array<int, 14> SpeedSteps{1,   2,   5,   10,   20,   25,   50,
                                                100, 200, 500, 1000, 2000, 5000, 10000};

class TLabWindow : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int32_t ObstaclePaint = 0x808080;

    explicit TLabWindow(TProgram program, QWidget* parent = nullptr);
    ~TLabWindow() override;

    TSimulation& simulation() { return run_.sim(); }
    const run::Run& currentRun() const { return run_; }
    TLabDocument& document() { return *document_; }
    const TWorld& environment() const { return document_->environment(); }
    TWorldView* view() const { return view_; }
    QUndoStack* undoStack() const { return document_->undoStack(); }
    uint64_t ticksSinceLoad() const { return run_.tick(); }
    uint64_t ticksSinceReset() const { return ticksSinceReset_; }
    bool running() const { return run_.sim().Params.Running; }
    bool maximumSpeed() const { return maximum_; }
    QString language() const { return language_; }
    uint32_t seed() const { return seed_; }
    QString statusText() const;  // every label of the status bar, joined
    QString cursorText() const;
    const std::vector<std::pair<uint64_t, observe::TickCounts>>& samples() const;

    // The commands of the menus.
    bool openWorld(const QString& fileName);  // a message box on failure, world unchanged
    // An example world, and its suggested settings if the user takes them (a question).
    bool openExample(const QString& fileName, const TExampleWorld& example);
    std::optional<QString> saveWorld(const QString& fileName);  // the environment, 24-bit BMP
    QString suggestedWorldName() const;  // what Save world offers: the picture's name as .bmp
    std::optional<QString> exportPicture(const QString& fileName);  // the live raster, PNG
    void start();
    void stop();
    void step(int ticks);
    void reset();
    void refillFood();     // "Refill food": a control of the run
    void applyAndReset();  // the settings' OK: reset
    void restartWithSeed(uint32_t seed);
    void setMaximumSpeed(bool on);
    void setSettingValue(TSettingId id, int value);  // through the dock's control
    int settingValue(TSettingId id) const;
    void resetSettingsToDefaults();
    void setLanguage(const QString& code);  // "cs" or "en"
    void setMaterial(run::Material material);
    void setBrushSize(int size);
    void hoverPixel(std::optional<QPoint> pixel);
    // The batch command that repeats the view, or nothing with the reason in `why`.
    std::optional<QString> batchCommand(QString* why = nullptr);
    // An action by its object name (for tests and scripts).
    QAction* action(const QString& name) const;

    // The speed slider: ticks a second (SpeedSteps), or 0 for the maximum.
    void setSpeed(int ticksPerSecond);
    int speed() const;
    // The lesson view's overlays.
    void setAgentMarkers(bool on);
    void setMarkerSize(int pixels);
    void setStrongTrails(bool on);
    bool agentMarkers() const { return markers_; }
    bool strongTrails() const { return strongTrails_; }
    int markerSize() const { return markerSize_; }
    void setLessonView(bool on);
    void setPresentation(bool on);
    bool presentation() const { return presentation_; }
    // The charts alone on the whole screen (F6, and Escape back).
    void setChartsFullScreen(bool on);
    bool chartsFullScreen() const { return chartsFullScreen_; }
    // The food patches of the run's picture, as the chart of food per patch counts them.
    const std::vector<observe::Patch>& foodPatches() const { return patches_; }

    // A settings set as an experiment file of the batch runner (--set and --seed lines).
    std::optional<QString> saveSettings(const QString& fileName);
    // The whole run as a checkpoint the batch runner continues with --from, and back: a
    // message box on failure, the world then unchanged.
    std::optional<QString> saveRun(const QString& fileName);
    bool openRun(const QString& fileName);
    std::optional<QString> openSettings(const QString& fileName);

    // Unsaved edits: asks to save, discard or cancel; true when the caller may go on.
    bool maybeKeepChanges();
    // The world being painted, kept for a restore after a crash.
    QString autosaveFile() const;
    void autosaveNow();
    // An autosave left by a lab that did not end: offers it (Yes restores it).
    bool offerRestore();

    // Sharing with the class (lab_share.cpp): the page's folder, the run as the page
    // prepares it (served: its picture from the lab, else in the address), the path the
    // served root leads to, and the dialog that serves while it is open.
    QString webFolder() const;
    void setWebFolder(const QString& folder);  // in place of the installed one
    TSharedRun sharedRun(bool served) const;
    TWorld sharedPicture() const;
    QString sharedPath() const;
    std::optional<QString> startSharing(const QHostAddress& address, quint16 port);
    QString shareAddress() const;  // while sharing, else empty
    TShareDialog* shareDialog() const;

    // Recording the view (lab_record.cpp): a frame every `every` ticks for `ticks` ticks,
    // then the file is finished; stopped earlier, it is finished with what it has.
    static constexpr int RecordFps = 25;
    std::optional<QString> startRecording(const QString& fileName, uint64_t ticks, int every);
    std::optional<QString> stopRecording();
    bool recording() const;

    // The pupils' help page, as HTML with its pictures as resources of `document`.
    QString pupilsHelpHtml() const;
    // The tasks as a worksheet to print, on one A4 page as a PDF.
    QString worksheetHtml() const;
    std::optional<QString> saveWorksheet(const QString& fileName);
    void showPupilsHelp();

    // The message of the last load, if it had something to say (pixels a reset clears).
    QString loadNotice() const { return loadNotice_; }

    // Painting as the view's tools do it.
    void brushAt(QPoint pixel, bool first);
    void endStroke();
    void fillRectangle(QRect pixels);

    // One tick, then what it did shown.
    void tickOnce() { readEvents(run_.stepFor(1, std::chrono::nanoseconds::max())); }
    // After ticks (how many) or a command: what the run did since the last look, shown
    // (a repaint, the ticks since the last reset, the resets the undo stack must know of).
    void readEvents(uint64_t ticks);

    // The actions, by what they do.
    struct TActions {
        QAction* open = nullptr;
        QAction* save = nullptr;
        QAction* exportPicture = nullptr;
        QAction* openSettings = nullptr;
        QAction* saveSettings = nullptr;
        QAction* openRun = nullptr;
        QAction* saveRun = nullptr;
        QAction* defaults = nullptr;
        QAction* copyCommand = nullptr;
        QAction* share = nullptr;
        QAction* quit = nullptr;
        QAction* startStop = nullptr;
        QAction* step = nullptr;
        QAction* step100 = nullptr;
        QAction* reset = nullptr;
        QAction* refill = nullptr;
        QAction* maximum = nullptr;
        QAction* antsOnly = nullptr;
        QAction* seed = nullptr;
        QAction* zoomIn = nullptr;
        QAction* zoomOut = nullptr;
        QAction* zoomFit = nullptr;
        QAction* zoomOne = nullptr;
        QAction* lesson = nullptr;
        QAction* markers = nullptr;
        QAction* strongTrails = nullptr;
        QAction* presentation = nullptr;
        QAction* chartsFullScreen = nullptr;
        QAction* record = nullptr;
        QAction* guide = nullptr;
        QAction* pupilsHelp = nullptr;
        QAction* about = nullptr;
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* toolPan = nullptr;
        QAction* toolBrush = nullptr;
        QAction* toolRectangle = nullptr;
        QAction* paintFood = nullptr;
        QAction* paintObstacle = nullptr;
        QAction* paintFree = nullptr;
        QAction* languageCs = nullptr;
        QAction* languageEn = nullptr;
    };
    const TActions& actions() const { return actions_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // lab_actions.cpp
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void retranslateActions();
    void updateShortcutTips();
    void populateExamples();
    void retranslateExamples();
    // lab_docks.cpp
    void buildStatusBar();
    void buildSettingsDock();
    void buildLegendDock();
    void buildChartsDock();
    void retranslateDocks();
    void updateStatus();
    // lab_lesson.cpp
    void addLessonLegend(QGridLayout* grid);
    void retranslateLessonLegend();
    void updateLegendForLesson();
    void chooseOpenSettings();
    void chooseSaveSettings();
    QString settingsWorldFile() const;  // what a settings file names as its world
    void chooseOpenRun();
    void chooseSaveRun();
    void showRunSettings();  // the panel at the values of the run
    void chooseShare();
    void findFoodPatches();
    void chooseRecording();
    void recordFrame();
    void afterTickRecord();
    uint64_t recordLimit(uint64_t most) const;  // ticks to run before the next frame
    void claimAutosave();
    void releaseAutosave();
    void removeAutosave();
    // lab_window.cpp
    void retranslate();
    void updateTitle();
    void updateRunActions();
    void updateTimer();
    void timerTicks();
    void maximumSlice();
    void sampleCharts();
    void restart();
    void documentChanged();
    void outOfMemory(const QString& what);
    void showOutOfMemory(const QString& text);
    void showHelp();
    void showAbout();
    void chooseOpenWorld();
    void chooseSaveWorld();
    void chooseExportPicture();
    void chooseSeed();
    void copyBatchCommand();
    void exportChartsCsv();
    void exportChartsPng();
    void settingEdited(TSettingId id, int value);
    std::vector<std::pair<TSettingId, int>> startSettings() const;

    run::Run run_;
    TLabDocument* document_ = nullptr;
    TProgram program_ = TProgram::Full;
    uint32_t seed_ = 0;
    QString fromFile_;  // the checkpoint the run goes on from, if it does
    uint64_t fromTick_ = 0;
    bool saveErrorShown_ = false;  // a scheduled save's failure, told once
    uint64_t ticksSinceReset_ = 0;
    run::Run::Events seen_;  // the run's events at the last look
    bool maximum_ = false;
    int timerInterval_ = 40;
    int ticksPerTimeout_ = 1;
    QString language_;
    run::Material material_ = run::Material::Food;
    int brushSize_ = 3;
    std::optional<QPoint> hovered_;
    std::optional<QPoint> lastBrush_;  // the stroke's last pixel
    QString loadNotice_;
    QString autosaveFile_;  // this window's: autosave-PID-N.bmp
    bool markers_ = false;
    bool strongTrails_ = false;
    int markerSize_ = MarkerSizeDefault;
    bool presentation_ = false;
    bool chartsFullScreen_ = false;
    std::vector<observe::Patch> patches_;
    QSpinBox* lessonResetBox_ = nullptr;  // the world reset period, in the lesson view
    QLabel* lessonResetLabel_ = nullptr;
    QByteArray beforePresentation_;  // the docks and bars as they were
    bool wasMaximized_ = false;

    TWorldView* view_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* maxTimer_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QTimer* autosaveTimer_ = nullptr;
    QTranslator* labTranslator_ = nullptr;
    QTranslator* qtTranslator_ = nullptr;
    uint64_t rateTicks_ = 0;
    double ticksPerSecond_ = 0;
    qint64 rateStamp_ = 0;

    TActions actions_;
    QPointer<TShareDialog> share_;
    QString webFolder_;
    std::unique_ptr<TVideoFile> video_;
    QString recordFile_;
    int recordEvery_ = 4;
    uint64_t recordFrom_ = 0;
    uint64_t recordTicks_ = 0;
    uint64_t recordedTick_ = UINT64_MAX;  // of the last frame
    QProgressBar* recordBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* examplesMenu_ = nullptr;
    QMenu* simMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* markerSizeMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* speedBar_ = nullptr;
    QActionGroup* toolGroup_ = nullptr;
    QActionGroup* materialGroup_ = nullptr;
    QSpinBox* brushBox_ = nullptr;
    QLabel* brushLabel_ = nullptr;
    QLabel* speedCaption_ = nullptr;
    QSlider* speedSlider_ = nullptr;
    QLabel* speedValue_ = nullptr;
    QLabel* runLabel_ = nullptr;
    QLabel* tickLabel_ = nullptr;
    QLabel* rateLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* cursorLabel_ = nullptr;
    QLabel* commandLabel_ = nullptr;

    QDockWidget* settingsDock_ = nullptr;
    std::array<QLabel*, Settings.size()> settingCaptions_{};
    std::array<QSlider*, Settings.size()> settingSliders_{};
    std::array<QSpinBox*, Settings.size()> settingBoxes_{};
    std::array<int, Settings.size()> performedSettings_{};  // the values the run was last given
    QPushButton* okButton_ = nullptr;
    QPushButton* defaultsButton_ = nullptr;
    QLabel* seedLabel_ = nullptr;
    QDoubleSpinBox* seedBox_ = nullptr;
    QPushButton* seedButton_ = nullptr;

    QDockWidget* legendDock_ = nullptr;
    std::vector<QToolButton*> swatches_;
    std::vector<QLabel*> sentences_;
    std::vector<QLabel*> lessonPictures_;  // the lesson view's rows of the legend
    std::vector<QLabel*> lessonSentences_;

    QDockWidget* chartsDock_ = nullptr;
    QWidget* chartsWindow_ = nullptr;  // the charts on the whole screen
    TChartsPanel* charts_ = nullptr;
    QElapsedTimer sinceSample_;  // since the charts' last sample
    qint64 lastCountNs_ = 0;     // what its count took
};

}  // namespace lab
}  // namespace sotrilka
