// SPDX-License-Identifier: GPL-3.0-or-later
// The lab window driven offscreen: the view's pixel mapping, stepping, the status bar's
// colour code, the settings dock against the batch runner, painting with undo, saving,
// the language and the maximum speed.
#include "lab/lab_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <memory>
#include <string>

#include "batch/run.h"
#include "batch/single_run.h"
#include "observe/state_text.h"
#include "observe/trace.h"
#include "picture/picture_file.h"
#include "world/tick.h"

namespace sotrilka::lab {
namespace {

const QString DefaultWorld = QStringLiteral(SOTRILKA_ASSETS_DIR "/prostredi1.bmp");

QApplication& App() {
    static int argc = 1;
    static char name[] = "lab_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

std::string Fingerprint(const TSimulation& sim) {
    return observe::hashHex(observe::rasterHash(sim.World)) + ' ' +
           observe::hashHex(observe::fnv1a(observe::stateText(sim)));
}

// The batch runner's run: the default world, the settings given with --set, running.
std::unique_ptr<TSimulation> BatchRun(const std::vector<std::pair<TSettingId, int>>& settings,
                                      uint64_t ticks, uint32_t seed = 0) {
    batch::BatchOptions options;
    options.world = DefaultWorld.toStdString();
    options.seed = seed;
    for (const auto& [id, value] : settings)
        options.settings.push_back({&SettingOf(id), value});
    auto sim = std::make_unique<TSimulation>();
    EXPECT_FALSE(batch::startRun(options, *sim));
    for (uint64_t i = 0; i < ticks; ++i)
        SimulationTick(*sim);
    sim->Params.Running = false;  // the lab below stands stopped
    return sim;
}

class LabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        window = std::make_unique<TLabWindow>(TProgram::Full);
        window->setLanguage("en");
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->openWorld(DefaultWorld));
    }
    std::unique_ptr<TLabWindow> window;
};

TEST_F(LabTest, AClickAtEveryZoomMapsToItsPixel) {
    TWorldView* view = window->view();
    for (const double zoom : {0.125, 0.5, 1.0, 3.0, 8.0, 32.0}) {
        view->setZoom(zoom);
        view->centreOn(QPointF(300, 200));
        QApplication::processEvents();  // the scroll bars come and go with the zoom
        for (const QPoint pixel : {QPoint(300, 200), QPoint(301, 199), QPoint(296, 204)}) {
            const QPoint pos = view->viewportPosOf(pixel);
            if (!view->viewport()->rect().contains(pos)) continue;
            QTest::mouseMove(view->viewport(), pos);
            const std::optional<QPoint> at = view->pixelAt(pos);
            ASSERT_TRUE(at) << "zoom " << zoom;
            // Below 1:1 several pixels share a screen pixel: the nearest in the shown grid.
            const int slack = zoom < 1 ? static_cast<int>(1 / zoom) : 0;
            EXPECT_LE(std::abs(at->x() - pixel.x()), slack) << "zoom " << zoom;
            EXPECT_LE(std::abs(at->y() - pixel.y()), slack) << "zoom " << zoom;
            EXPECT_TRUE(
                window->cursorText().startsWith(QString("x %1, y %2:").arg(at->x()).arg(at->y())))
                << window->cursorText().toStdString();
        }
    }
    // Outside the raster there is no pixel.
    view->setZoom(1);
    EXPECT_FALSE(view->pixelAt(QPoint(-5, -5)));
}

TEST_F(LabTest, OneStepRunsExactlyOneTickAndAHundredAHundred) {
    window->step(1);
    EXPECT_EQ(window->ticksSinceLoad(), 1u);
    EXPECT_FALSE(window->running());
    EXPECT_EQ(Fingerprint(window->simulation()), Fingerprint(*BatchRun({}, 1)));
    window->step(100);
    EXPECT_EQ(window->ticksSinceLoad(), 101u);
    EXPECT_EQ(Fingerprint(window->simulation()), Fingerprint(*BatchRun({}, 101)));
}

TEST_F(LabTest, RunningFromTheTimerEqualsTheBatchRunTickForTick) {
    window->setSettingValue(TSettingId::TimerInterval, 1);
    window->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ticksSinceLoad() >= 60; }, 5000));
    window->stop();
    EXPECT_EQ(Fingerprint(window->simulation()),
              Fingerprint(*BatchRun({}, window->ticksSinceLoad())));
}

TEST_F(LabTest, StatusTextNamesEveryColourClassAndTheAgentThere) {
    TSimulation& sim = window->simulation();
    window->stop();
    struct Case {
        int32_t Value;
        const char* Meaning;
    };
    const Case cases[] = {
        {FreeColour, "0xFFFFFF free ground"},
        {FoodColour, "0x008000 food"},
        {0x808080, "0x808080 obstacle"},
        {NestColour, "0x008081 nest floor"},
        {AlarmShade(3), "0x0080FD alarm shade 3"},
        {7, "0x000007 ant or track of ant 7"},
        {252, "0x0000FC trail mark 252"},
        {TrailHead, "0x000100 trail head"},
        {GuardColourBase + 4, "0xFF0004 guard 4"},
        {PredatorColour, "0x800080 predator"},
        {0x000300, "0x000300 obstacle that a reset wipes"},
    };
    for (const Case& c : cases) {
        sim.World.SetPixel(5, 5, c.Value);
        window->hoverPixel(QPoint(5, 5));
        EXPECT_EQ(window->cursorText(), QString("x 5, y 5: ") + c.Meaning);
    }
    // The agents standing on a pixel, with their state.
    const TAnt& ant = sim.Ants[2];
    window->hoverPixel(QPoint(ant.X, ant.Y));
    EXPECT_TRUE(
        window->cursorText().contains(QString("ant 3 exploring, heading %1").arg(ant.Heading)))
        << window->cursorText().toStdString();
    const TGuard& guard = sim.Guards[1];
    window->hoverPixel(QPoint(guard.X, guard.Y));
    EXPECT_TRUE(window->cursorText().contains("guard 1 patrolling"))
        << window->cursorText().toStdString();
    const TPredator& predator = sim.Predators[0];
    window->hoverPixel(QPoint(predator.X, predator.Y));
    EXPECT_TRUE(window->cursorText().contains("predator 1, fight ticks 0"))
        << window->cursorText().toStdString();
    EXPECT_TRUE(window->statusText().startsWith("Stopped | Ticks since reset: 0, TickCount: 1"))
        << window->statusText().toStdString();
}

TEST_F(LabTest, TheSettingsDockActsAsThePanel) {
    // Moved in the dock, then applied: the batch runner's --set.
    const std::vector<std::pair<TSettingId, int>> settings{
        {TSettingId::AntCount, 40},          {TSettingId::TurnPercent, 25},
        {TSettingId::GuardCount, 9},         {TSettingId::NestRadius, 40},
        {TSettingId::WorldResetPeriod, 600}, {TSettingId::NestRedrawPeriod, 70}};
    for (const auto& [id, value] : settings) {
        auto* box = window->findChild<QSpinBox*>(
            "setting" + QString::fromLatin1(SettingOf(id).Name.data(), SettingOf(id).Name.size()));
        ASSERT_NE(box, nullptr);
        box->setValue(value);
    }
    EXPECT_FLOAT_EQ(window->simulation().Params.TurnProbability, 0.25f);
    EXPECT_EQ(window->simulation().Params.GuardLimit, 0xFF0000 + 9);
    window->findChild<QPushButton*>("applyButton")->click();
    window->step(700);  // past a periodic reset
    EXPECT_EQ(Fingerprint(window->simulation()), Fingerprint(*BatchRun(settings, 700)));

    // A change takes effect at once, on the old world: fewer ants stop moving.
    window->setSettingValue(TSettingId::AntCount, 3);
    const TAnt fourth = window->simulation().Ants[3];
    window->step(5);
    EXPECT_EQ(window->simulation().Ants[3].X, fourth.X);
    EXPECT_EQ(window->simulation().Ants[3].Y, fourth.Y);
}

TEST_F(LabTest, EditsAndTheirUndoRestoreEveryPixel) {
    window->step(20);
    const std::vector<int32_t> live = window->simulation().World.Pixels;
    const std::vector<int32_t> picture = window->environment().Pixels;
    window->setMaterial(TLabWindow::TMaterial::Food);
    window->setBrushSize(5);
    window->brushAt(QPoint(100, 100), true);
    window->brushAt(QPoint(104, 101), false);
    window->endStroke();
    window->setMaterial(TLabWindow::TMaterial::Obstacle);
    window->fillRectangle(QRect(QPoint(300, 180), QPoint(340, 230)));  // over the nest
    window->setMaterial(TLabWindow::TMaterial::Free);
    window->fillRectangle(QRect(QPoint(0, 0), QPoint(623, 10)));
    EXPECT_EQ(window->simulation().World.Pixel(102, 100), FoodColour);
    EXPECT_EQ(window->environment().Pixel(320, 200), TLabWindow::ObstaclePaint);
    EXPECT_EQ(window->undoStack()->count(), 3);
    const std::vector<int32_t> painted = window->simulation().World.Pixels;
    while (window->undoStack()->canUndo())
        window->undoStack()->undo();
    EXPECT_TRUE(window->simulation().World.Pixels == live);
    EXPECT_TRUE(window->environment().Pixels == picture);
    while (window->undoStack()->canRedo())
        window->undoStack()->redo();
    EXPECT_TRUE(window->simulation().World.Pixels == painted);
    // Painted after the run began: no batch run repeats it.
    QString why;
    EXPECT_FALSE(window->batchCommand(&why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(window->action("copyCommand")->isEnabled());
}

TEST_F(LabTest, SaveWorldRoundTripsTheEnvironment) {
    window->setMaterial(TLabWindow::TMaterial::Obstacle);
    window->fillRectangle(QRect(10, 10, 30, 20));
    window->step(5);  // the live raster moves on; the environment does not
    const std::vector<int32_t> pixelsBefore = window->simulation().World.Pixels;
    QTemporaryDir dir;
    const QString file = dir.filePath("edited.bmp");
    ASSERT_FALSE(window->saveWorld(file));
    TWorld loaded;
    ASSERT_FALSE(LoadPicture(file.toStdString(), loaded));
    EXPECT_EQ(loaded.Width, window->environment().Width);
    EXPECT_TRUE(loaded.Pixels == window->environment().Pixels);
    EXPECT_EQ(loaded.Pixel(20, 15), TLabWindow::ObstaclePaint);
    // A folder that does not exist: the reason, and nothing written.
    EXPECT_TRUE(window->saveWorld(dir.filePath("no/such/world.bmp")));
    // The live raster as PNG, exactly.
    ASSERT_FALSE(window->exportPicture(dir.filePath("live.png")));
    ASSERT_TRUE(window->openWorld(dir.filePath("live.png")));
    EXPECT_TRUE(window->environment().Pixels == pixelsBefore);
}

TEST_F(LabTest, AFailedLoadLeavesTheWorldAsItWas) {
    window->step(3);
    const std::string before = Fingerprint(window->simulation());
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(20);
    EXPECT_FALSE(window->openWorld("/no/such/world.bmp"));
    EXPECT_EQ(Fingerprint(window->simulation()), before);
    EXPECT_EQ(window->ticksSinceLoad(), 3u);
}

TEST_F(LabTest, TheLanguageSwitchChangesTheTexts) {
    EXPECT_EQ(window->action("reset")->text(), "&Reset");
    window->setLanguage("cs");
    EXPECT_EQ(window->language(), "cs");
    const auto* caption = window->findChild<QSpinBox*>("settingAntCount");
    ASSERT_NE(caption, nullptr);
    QStringList captions;
    for (const QLabel* label : window->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Počet mravenců:")));
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Překr. prostředí:")));
    EXPECT_NE(window->action("open")->text(), "&Open world...");
    EXPECT_TRUE(window->statusText().startsWith(QString::fromUtf8("Zastaveno")))
        << window->statusText().toStdString();
    window->setLanguage("en");
    EXPECT_EQ(window->action("open")->text(), "&Open world...");
}

TEST_F(LabTest, MaximumSpeedStaysResponsiveAndPaintsAtMostAtTheScreenRate) {
    window->setMaximumSpeed(true);
    window->start();
    QTest::qWait(200);
    // An input event waits at most for the running slice.
    QElapsedTimer latency;
    qint64 handledAfter = -1;
    QTimer::singleShot(0, window.get(), [&] { handledAfter = latency.elapsed(); });
    latency.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handledAfter >= 0; }, 2000));
    EXPECT_LT(handledAfter, 100);
    QElapsedTimer keyLatency;
    keyLatency.start();
    QTest::keyClick(window.get(), Qt::Key_Space);  // stop
    EXPECT_FALSE(window->running());
    EXPECT_LT(keyLatency.elapsed(), 100);
    window->start();

    const uint64_t paints = window->view()->paints();
    const uint64_t ticks = window->ticksSinceLoad();
    QElapsedTimer span;
    span.start();
    QTest::qWait(1000);
    const double seconds = static_cast<double>(span.elapsed()) / 1000.0;
    const double screenRate = 1000.0 / window->view()->frameIntervalMs();
    EXPECT_LE(static_cast<double>(window->view()->paints() - paints), screenRate * seconds + 3);
    EXPECT_GT(window->ticksSinceLoad() - ticks, 100u);
    window->stop();
    // However fast, the same run.
    EXPECT_EQ(Fingerprint(window->simulation()),
              Fingerprint(*BatchRun({}, window->ticksSinceLoad())));
}

}  // namespace
}  // namespace sotrilka::lab
