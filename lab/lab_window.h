// SPDX-License-Identifier: GPL-3.0-or-later
// The lab: the simulation in a main window with a zoomable view, a status bar, docks for
// the settings, the charts and the colour legend, painting tools, and a journal that
// turns what was done into a batch command.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lab/world_view.h"
#include "observe/statistics.h"
#include "run/control.h"
#include "run/run.h"
#include "world/settings.h"
#include "world/simulation.h"

class QAction;
class QActionGroup;
class QChartView;
class QComboBox;
class QDockWidget;
class QDoubleSpinBox;
class QLabel;
class QLineSeries;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTranslator;
class QUndoStack;

namespace sotrilka {
namespace lab {

class TChartsPanel;

class TLabWindow : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int32_t ObstaclePaint = 0x808080;

    explicit TLabWindow(TProgram program, QWidget* parent = nullptr);
    ~TLabWindow() override;

    TSimulation& simulation() { return run_.sim(); }
    const run::Run& currentRun() const { return run_; }
    const TWorld& environment() const { return environment_; }
    TWorldView* view() const { return view_; }
    QUndoStack* undoStack() const { return undo_; }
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
    std::optional<QString> saveWorld(const QString& fileName);  // the environment, 24-bit BMP
    QString suggestedWorldName() const;  // what Save world offers: the picture's name as .bmp
    std::optional<QString> exportPicture(const QString& fileName);  // the live raster, PNG
    void start();
    void stop();
    void step(int ticks);
    void reset();
    void applyAndReset();  // the settings' OK: reset
    void restartWithSeed(uint32_t seed);
    void setMaximumSpeed(bool on);
    void setSettingValue(TSettingId id, int value);  // through the dock's control
    int settingValue(TSettingId id) const;
    void setLanguage(const QString& code);  // "cs" or "en"
    void setMaterial(run::Material material);
    void setBrushSize(int size);
    void hoverPixel(std::optional<QPoint> pixel);
    // The batch command that repeats the view, or nothing with the reason in `why`.
    std::optional<QString> batchCommand(QString* why = nullptr);
    QAction* action(const QString& name) const;

    // Painting as the view's tools do it.
    void brushAt(QPoint pixel, bool first);
    void endStroke();
    void fillRectangle(QRect pixels);

    void tickOnce();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class TPaintCommand;
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildSettingsDock();
    void buildLegendDock();
    void buildChartsDock();
    void retranslate();
    void updateTitle();
    void updateStatus();
    void updateRunActions();
    void updateTimer();
    void maximumSlice();
    void sampleCharts();
    void populateExamples();
    void restart();
    void notReproducible(const QString& why);
    // Paints runs of a row (first pixel, width) as paint controls of the run, and the
    // environment with them; returns the controls made.
    size_t paintRows(const std::vector<std::pair<QPoint, int>>& rows, run::Material material);
    size_t paintPixels(std::vector<QPoint> pixels, run::Material material);
    void stamp(QPoint pixel);
    void finishEdit(const QString& text);
    void editsChanged();
    void showHelp();
    void showAbout();
    void chooseOpenWorld();
    void chooseSaveWorld();
    void chooseExportPicture();
    void chooseSeed();
    void copyBatchCommand();
    void exportChartsCsv();
    void exportChartsPng();
    std::vector<std::pair<TSettingId, int>> startSettings() const;

    run::Run run_;
    TProgram program_ = TProgram::Full;
    std::shared_ptr<const TWorld> picture_;  // as loaded: the run's picture
    TWorld environment_;                     // the picture with the edits painted since
    QString worldFile_;                      // the picture loaded last
    bool edited_ = false;                    // the environment differs from the picture
    bool reproducible_ = true;               // a batch command repeats the run
    QString whyNot_;
    uint32_t seed_ = 0;
    uint64_t ticksSinceReset_ = 0;
    uint64_t lastPeriodicResets_ = 0;
    uint64_t resets_ = 0;  // every reset, by hand or periodic
    bool maximum_ = false;
    int timerInterval_ = 40;
    QString language_;
    run::Material material_ = run::Material::Food;
    int brushSize_ = 3;
    std::optional<QPoint> hovered_;

    // The edit being painted: pixel index -> (environment, live raster) before it.
    std::unordered_map<size_t, std::pair<int32_t, int32_t>> stroke_;
    size_t strokeControls_ = 0;        // the paint controls of the edit being painted
    std::optional<QPoint> lastBrush_;  // the stroke's last pixel

    TWorldView* view_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* maxTimer_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QUndoStack* undo_ = nullptr;
    QTranslator* labTranslator_ = nullptr;
    QTranslator* qtTranslator_ = nullptr;
    uint64_t rateTicks_ = 0;
    double ticksPerSecond_ = 0;
    qint64 rateStamp_ = 0;

    std::unordered_map<std::string, QAction*> actions_;
    QMenu* fileMenu_ = nullptr;
    QMenu* examplesMenu_ = nullptr;
    QMenu* simMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QActionGroup* toolGroup_ = nullptr;
    QActionGroup* materialGroup_ = nullptr;
    QSpinBox* brushBox_ = nullptr;
    QLabel* brushLabel_ = nullptr;
    QLabel* runLabel_ = nullptr;
    QLabel* tickLabel_ = nullptr;
    QLabel* rateLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* cursorLabel_ = nullptr;

    QDockWidget* settingsDock_ = nullptr;
    std::array<QLabel*, 10> settingCaptions_{};
    std::array<QSlider*, 10> settingSliders_{};
    std::array<QSpinBox*, 10> settingBoxes_{};
    QPushButton* okButton_ = nullptr;
    QLabel* seedLabel_ = nullptr;
    QDoubleSpinBox* seedBox_ = nullptr;
    QPushButton* seedButton_ = nullptr;
    QLabel* speedLabel_ = nullptr;

    QDockWidget* legendDock_ = nullptr;
    std::vector<QToolButton*> swatches_;
    std::vector<QLabel*> sentences_;

    QDockWidget* chartsDock_ = nullptr;
    TChartsPanel* charts_ = nullptr;
    QElapsedTimer sinceSample_;  // since the charts' last sample
    qint64 lastCountNs_ = 0;     // what its count took
};

}  // namespace lab
}  // namespace sotrilka
