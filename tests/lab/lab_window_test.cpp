// SPDX-License-Identifier: GPL-3.0-or-later
// The lab window driven offscreen: the view's pixel mapping, stepping, the status bar's
// colour code, the settings dock against the batch runner, painting with undo, saving,
// the language and the maximum speed.
#include "lab/lab_window.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "batch/run.h"
#include "batch/single_run.h"
#include "lab/charts_panel.h"
#include "lab/colour_guide.h"
#include "markers/agent_markers.h"
#include "observe/state_text.h"
#include "observe/trace.h"
#include "picture/picture_file.h"
#include "tests/picture/png_writer.h"
#include "tick/tick.h"

namespace sotrilka::lab {
namespace {

// Drives a real lab window on the offscreen platform and compares what it did with an independent
// run of the same simulation. The LabTest fixture gives each test a fresh window with the default
// world loaded; a test then acts through the window's methods or through synthetic mouse and key
// events. BatchRun builds the reference run and Fingerprint turns either run into a short text
// that can be compared. Where a call opens a modal message box, a polling timer must be running
// beforehand to close or answer it, as the call would otherwise not return. Several tests also
// start the batch program as a process, so it must have been built.
const QString DefaultWorld = QStringLiteral(SOTRILKA_ASSETS_DIR "/prostredi1.bmp");

// Qt allows one application object in a process, so the first call creates it and later calls
// return the same one. It is never deleted. QApplication keeps referring to argc and argv for as
// long as it lives, which is why they are static and not locals.
QApplication& App() {
    static int argc = 1;
    static char name[] = "lab_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Test mode moves the writable standard locations away from the user's own, so it is
        // switched on before the application, and so before a window can ask for such a folder.
        QStandardPaths::setTestModeEnabled(true);  // the edited worlds saved for commands
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The raster and the simulation state are hashed apart and joined by a space, so a failed
// comparison shows in its message which of the two halves drifted.
std::string Fingerprint(const TSimulation& sim) {
    return observe::hashHex(observe::rasterHash(sim.World)) + ' ' +
           observe::hashHex(observe::stateHash(sim));
}

// The batch runner's run: the default world, the settings given with --set, running.
std::unique_ptr<TSimulation> BatchRun(const std::vector<std::pair<TSettingId, int>>& settings,
                                      uint64_t ticks, uint32_t seed = 0) {
    batch::BatchOptions options;
    options.world = DefaultWorld.toStdString();
    options.seed = seed;
    // The options hold a pointer to the settings table's entry and the value beside it, the same
    // pair that a --set would give.
    for (const auto& [id, value] : settings)
        options.settings.push_back({&SettingOf(id), value});
    auto sim = std::make_unique<TSimulation>();
    // startRun returns an error or nothing, hence EXPECT_FALSE for success. An ASSERT cannot stand
    // here, because those macros return without a value and this function returns the simulation.
    EXPECT_FALSE(batch::startRun(options, *sim));
    for (uint64_t i = 0; i < ticks; ++i)
        SimulationTick(*sim);
    sim->Params.Running = false;  // the lab below stands stopped
    return sim;
}

// Base of the tests that need a window. GoogleTest builds a new fixture object for each test, so
// undo history, settings and tick counts do not carry over from one test to the next.
class LabTest : public ::testing::Test {
  protected:
    // The order matters: a widget needs the application first, and the language is fixed before
    // any text is compared so that the machine's locale plays no part. A fatal failure in here
    // keeps the test's body from running, so bodies may rely on an exposed window with the default
    // world loaded.
    void SetUp() override {
        App();
        window = std::make_unique<TLabWindow>(TProgram::Full);
        window->setLanguage("en");
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->openWorld(DefaultWorld));
    }
    // Owned by the fixture and destroyed with it. A test may replace it, as the crash test does to
    // imitate a second start of the program.
    std::unique_ptr<TLabWindow> window;
};

// Goes from a raster pixel to a viewport position and back again, and checks that the status text
// written for a real mouse move names the same pixel as pixelAt does.
TEST_F(LabTest, AClickAtEveryZoomMapsToItsPixel) {
    TWorldView* view = window->view();
    for (const double zoom : {0.125, 0.5, 1.0, 3.0, 8.0, 32.0}) {
        view->setZoom(zoom);
        view->centreOn(QPointF(300, 200));
        QApplication::processEvents();  // the scroll bars come and go with the zoom
        for (const QPoint pixel : {QPoint(300, 200), QPoint(301, 199), QPoint(296, 204)}) {
            const QPoint pos = view->viewportPosOf(pixel);
            // At a large zoom a pixel a few steps from the centre can lie outside the viewport; no
            // mouse event could reach it there, so it is passed over.
            if (!view->viewport()->rect().contains(pos)) continue;
            QTest::mouseMove(view->viewport(), pos);
            const std::optional<QPoint> at = view->pixelAt(pos);
            ASSERT_TRUE(at) << "zoom " << zoom;
            // Below 1:1 several pixels share a screen pixel: the nearest in the shown grid.
            const int slack = zoom < 1 ? static_cast<int>(1 / zoom) : 0;
            // At zoom 0.125 the slack is 1 / 0.125 = 8 pixels and at 0.5 it is 2. From 1 upward it
            // is 0, so the very same pixel must come back.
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

TEST_F(LabTest, ThePictureLiesWhereTheClicksMapToAtEveryZoom) {
    // Two marked corners, found on the screen where the view says their pixels are.
    TWorld& world = window->simulation().World;
    const int32_t w = world.Width;
    const int32_t h = world.Height;
    // The squares are 24 pixels wide so that something is left of them at the smallest zoom: 24 x
    // 0.125 = 3 screen pixels. The pixel looked up lies near the middle, away from the edge where
    // neighbouring colours could mix in.
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
            // Written straight into the live raster, past the undo stack and the run's journal,
            // which is enough for a test that looks at the drawing only.
            world.SetPixel(x, y, 0x0000FF);                  // red on the screen
            world.SetPixel(w - 1 - x, h - 1 - y, 0xFF0000);  // blue
        }
    }
    TWorldView* view = window->view();
    for (const double zoom : {0.125, 0.3, 0.5, 0.6, 0.75, 1.0, 2.0}) {
        view->setZoom(zoom);
        view->centreOn(QPointF(w / 2.0, h / 2.0));
        QApplication::processEvents();
        const QImage screen = view->viewport()->grab().toImage();
        // The second square covers x from w - 24 to w - 1, so w - 13 lies 12 pixels in from its
        // outer edge, as (12, 12) does in the first one.
        for (const auto& [pixel, colour] : {std::pair{QPoint(12, 12), QColor(255, 0, 0)},
                                            {QPoint(w - 13, h - 13), QColor(0, 0, 255)}}) {
            const QPoint pos = view->viewportPosOf(pixel);
            // At the larger zooms a corner may lie beyond the viewport, and then there is nothing
            // of it in the grabbed image to compare.
            if (!screen.rect().contains(pos)) continue;
            EXPECT_EQ(screen.pixelColor(pos), colour)
                << "zoom " << zoom << ", pixel " << pixel.x() << ", " << pixel.y();
        }
    }
}

// The second comparison covers all 101 ticks from the load, not just the last hundred, so the
// split into 1 and 100 must leave no trace in the result.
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
    // The reference run below is not told this interval, so the comparison also holds that the
    // timer's pace stays out of the hashed state.
    window->setSettingValue(TSettingId::TimerInterval, 1);
    window->start();
    // The wait ends at 60 ticks or a little later, since the timer may fire again before stop. The
    // reference is therefore run for the count actually reached, not for 60.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ticksSinceLoad() >= 60; }, 5000));
    window->stop();
    EXPECT_EQ(Fingerprint(window->simulation()),
              Fingerprint(*BatchRun({}, window->ticksSinceLoad())));
}

TEST_F(LabTest, StatusTextNamesEveryColourClassAndTheAgentThere) {
    TSimulation& sim = window->simulation();
    window->stop();
    // Value is what is written into the raster, Meaning the text expected after the coordinates.
    struct Case {
        int32_t Value;
        const char* Meaning;
    };
    // The raster keeps red in its lowest byte while the # notation puts red first, so the bytes
    // appear reversed: raster 0xFF0004 has red 04, green 00 and blue FF and is shown as #0400FF.
    // AlarmShade(3), raster 0x0080FD, becomes #FD8000 in the same way.
    const Case cases[] = {
        {FreeColour, "#FFFFFF (raster 0xFFFFFF) free ground"},
        {FoodColour, "#008000 (raster 0x008000) food"},
        {0x808080, "#808080 (raster 0x808080) obstacle"},
        {NestColour, "#818000 (raster 0x008081) nest floor"},
        {AlarmShade(3), "#FD8000 (raster 0x0080FD) alarm shade 3"},
        {7, "#070000 (raster 0x000007) ant or track of ant 7"},
        {252, "#FC0000 (raster 0x0000FC) trail mark 252"},
        {TrailHead, "#000100 (raster 0x000100) trail head"},
        {GuardColourBase + 4, "#0400FF (raster 0xFF0004) guard 4"},
        {PredatorColour, "#800080 (raster 0x800080) predator"},
        {0x000300, "#000300 (raster 0x000300) obstacle that a reset wipes"},
    };
    for (const Case& c : cases) {
        // One pixel is reused for all cases. hoverPixel builds the text from the raster as it is
        // at the call, so no repaint or mouse event is needed in between.
        sim.World.SetPixel(5, 5, c.Value);
        window->hoverPixel(QPoint(5, 5));
        EXPECT_EQ(window->cursorText().toStdString(), std::string("x 5, y 5: ") + c.Meaning);
    }
    // The agents standing on a pixel, with their state.
    const TAnt& ant = sim.Ants[2];
    // Ants are numbered from 1 in the text, so the ant at index 2 is expected as "ant 3".
    window->hoverPixel(QPoint(ant.X, ant.Y));
    EXPECT_TRUE(
        window->cursorText().contains(QString("ant 3 exploring, heading %1").arg(ant.Heading)))
        << window->cursorText().toStdString();
    // Guards are named by their index itself, Guards[1] being guard 1, unlike ants and predators,
    // whose number in the text is the index plus one.
    const TGuard& guard = sim.Guards[1];
    window->hoverPixel(QPoint(guard.X, guard.Y));
    EXPECT_TRUE(window->cursorText().contains("guard 1 patrolling"))
        << window->cursorText().toStdString();
    // The predator at index 0 is expected as "predator 1", counted like the ants.
    const TPredator& predator = sim.Predators[0];
    window->hoverPixel(QPoint(predator.X, predator.Y));
    EXPECT_TRUE(window->cursorText().contains("predator 1, fight ticks 0"))
        << window->cursorText().toStdString();
    // The ticks run, and when the next world reset comes (the reset counter, which raids
    // of the nest put back, said in words).
    EXPECT_TRUE(window->statusText().startsWith(
        "Stopped | Ticks run: 0, since the last reset: 0, next world reset in 1000 ticks"))
        << window->statusText().toStdString();
}

TEST_F(LabTest, TheSettingsDockActsAsThePanel) {
    // Moved in the dock, then applied: the batch runner's --set.
    const std::vector<std::pair<TSettingId, int>> settings{
        {TSettingId::AntCount, 40},          {TSettingId::TurnPercent, 25},
        {TSettingId::GuardCount, 9},         {TSettingId::NestRadius, 40},
        {TSettingId::WorldResetPeriod, 600}, {TSettingId::NestRedrawPeriod, 70}};
    for (const auto& [id, value] : settings) {
        // The boxes are found by object name, "setting" followed by the name in the settings
        // table. That name is a string view, so its length is passed along instead of relying on a
        // terminating zero.
        auto* box = window->findChild<QSpinBox*>(
            "setting" + QString::fromLatin1(SettingOf(id).Name.data(), SettingOf(id).Name.size()));
        ASSERT_NE(box, nullptr);
        box->setValue(value);
    }
    // These two checks come before Apply is pressed: a value set in the dock reaches the
    // parameters at once. The percentage 25 is held as the fraction 0.25.
    EXPECT_FLOAT_EQ(window->simulation().Params.TurnProbability, 0.25f);
    // The number of guards is held as a colour limit, the guards' base colour plus the count: for
    // 9 guards 0xFF0000 + 9.
    EXPECT_EQ(window->simulation().Params.GuardLimit, 0xFF0000 + 9);
    // Apply restarts the world with the new values, which puts it where a batch run given the same
    // values from the start begins. Without it the ant count or nest radius would meet a world
    // laid out for the old ones.
    window->findChild<QPushButton*>("applyButton")->click();
    // The reset period was set to 600, so 700 ticks cross one periodic reset and the values must
    // survive it as well.
    window->step(700);  // past a periodic reset
    EXPECT_EQ(Fingerprint(window->simulation()), Fingerprint(*BatchRun(settings, 700)));

    // A change takes effect at once, on the old world: fewer ants stop moving.
    window->setSettingValue(TSettingId::AntCount, 3);
    // A copy, not a reference, so that the position before the five ticks is still there to
    // compare with. With three ants left, the one at index 3 is the first that must stand still.
    const TAnt fourth = window->simulation().Ants[3];
    window->step(5);
    EXPECT_EQ(window->simulation().Ants[3].X, fourth.X);
    EXPECT_EQ(window->simulation().Ants[3].Y, fourth.Y);
}

TEST_F(LabTest, TheChartsLegendNamesEverySeriesInFull) {
    auto* dock = window->findChild<QDockWidget*>("chartsDock");
    ASSERT_NE(dock, nullptr);
    // A dock may be hidden or lie behind another tab. It is shown and raised because isVisible
    // below is true only when every parent of the label is visible too.
    dock->show();
    dock->raise();
    auto* tabs = window->findChild<TChartsPanel*>()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    std::set<std::string> named;
    for (int t = 0; t < tabs->count(); ++t) {
        // Labels on a page that is not the current one are not visible, so each page is brought to
        // the front and laid out before its labels are judged.
        tabs->setCurrentIndex(t);
        QApplication::processEvents();
        for (const QLabel* label : tabs->currentWidget()->findChildren<QLabel*>()) {
            if (!label->objectName().startsWith("legend_")) continue;
            // The prefix "legend_" is 7 characters long; what follows is the column's name, for
            // example food_delivered.
            const QString name = label->objectName().mid(7);
            EXPECT_TRUE(label->isVisible()) << name.toStdString();
            // In words: "food delivered" for the column food_delivered.
            EXPECT_TRUE(label->text().endsWith("&nbsp;" + QString(name).replace('_', ' ')))
                << label->text().toStdString();
            // Wide enough for its text: nothing elided.
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << name.toStdString();
            // Names are gathered over all pages and compared with the column list at the end, so a
            // column without a label and a label without a column both fail.
            named.insert(name.toStdString());
        }
    }
    EXPECT_EQ(named,
              std::set<std::string>(observe::CountColumns.begin(), observe::CountColumns.end()));
}

// Two rasters are watched throughout: the live one, with the agents and their tracks in it, and
// the environment, which is the picture being edited. An edit writes to both and its undo has to
// restore both.
TEST_F(LabTest, EditsAndTheirUndoRestoreEveryPixel) {
    window->step(20);
    const std::vector<int32_t> live = window->simulation().World.Pixels;
    const std::vector<int32_t> picture = window->environment().Pixels;
    window->setMaterial(run::Material::Food);
    window->setBrushSize(5);
    // The flag marks the first point of a stroke. The next point continues it, and endStroke
    // closes it into one undo entry, so the whole stroke is undone in one go.
    window->brushAt(QPoint(100, 100), true);
    window->brushAt(QPoint(104, 101), false);
    window->endStroke();
    window->setMaterial(run::Material::Obstacle);
    // A QRect made from two points includes both of them, so this one is 41 pixels wide and 51
    // high.
    window->fillRectangle(QRect(QPoint(300, 180), QPoint(340, 230)));  // over the nest
    window->setMaterial(run::Material::Free);
    window->fillRectangle(QRect(QPoint(0, 0), QPoint(623, 10)));
    EXPECT_EQ(window->simulation().World.Pixel(102, 100), FoodColour);
    EXPECT_EQ(window->environment().Pixel(320, 200), TLabWindow::ObstaclePaint);
    // One brush stroke and two rectangles make three entries, although the brush was applied at
    // two points.
    EXPECT_EQ(window->undoStack()->count(), 3);
    const std::vector<int32_t> painted = window->simulation().World.Pixels;
    while (window->undoStack()->canUndo())
        window->undoStack()->undo();
    // Compared inside EXPECT_TRUE and not with EXPECT_EQ, which keeps the pixel values out of the
    // failure message.
    EXPECT_TRUE(window->simulation().World.Pixels == live);
    EXPECT_TRUE(window->environment().Pixels == picture);
    while (window->undoStack()->canRedo())
        window->undoStack()->redo();
    EXPECT_TRUE(window->simulation().World.Pixels == painted);
    // Painted after the run began, undone and done again at the same tick: the paint
    // controls repeat it.
    EXPECT_TRUE(window->batchCommand());
    EXPECT_TRUE(window->action("copyCommand")->isEnabled());
    // Undone after the run went on: the pixels it gives back are a control of the run, which
    // the command repeats too (the copied commands' tests run it).
    window->step(1);
    // A tick has passed since the redo, so this undo is a change in the middle of the run and is
    // entered in the journal at the tick where it happens.
    window->undoStack()->undo();
    EXPECT_TRUE(window->batchCommand());
    EXPECT_TRUE(window->action("copyCommand")->isEnabled());
    // Checked fatally, because back() on an empty journal would be undefined.
    ASSERT_FALSE(window->currentRun().journal().empty());
    EXPECT_EQ(window->currentRun().journal().back().kind, run::ControlKind::Pixels);
    EXPECT_EQ(window->currentRun().journal().back().tick, window->currentRun().tick());
}

TEST_F(LabTest, SaveWorldRoundTripsTheEnvironment) {
    window->setMaterial(run::Material::Obstacle);
    // Given as x, y, width and height: it covers x 10 to 39 and y 10 to 29, so the pixel (20, 15)
    // looked at below is inside.
    window->fillRectangle(QRect(10, 10, 30, 20));
    window->step(5);  // the live raster moves on; the environment does not
    // Copied now because openWorld further down replaces the raster, and the exported picture has
    // to be compared with this moment.
    const std::vector<int32_t> pixelsBefore = window->simulation().World.Pixels;
    QTemporaryDir dir;
    const QString file = dir.filePath("edited.bmp");
    // The save, load and export calls return an error text or nothing. ASSERT_FALSE therefore
    // means that the call succeeded.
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
    // Opening the exported picture makes the live raster the new environment, with tracks and
    // agents as plain pixels, so the environment is what must equal the earlier live raster.
    ASSERT_TRUE(window->openWorld(dir.filePath("live.png")));
    EXPECT_TRUE(window->environment().Pixels == pixelsBefore);
}

TEST_F(LabTest, AFailedLoadLeavesTheWorldAsItWas) {
    window->step(3);
    const std::string before = Fingerprint(window->simulation());
    QTimer closer;
    // The failed load reports itself in a modal dialog that runs its own event loop inside
    // openWorld. The timer fires within that loop and closes the dialog; without it the test would
    // hang.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(20);
    EXPECT_FALSE(window->openWorld("/no/such/world.bmp"));
    // The three ticks already run must still be there: a failed load may touch neither the raster,
    // the state nor the tick count.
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
    // The caption is looked for among the texts of all labels, so it is enough that some label of
    // the window shows it.
    for (const QLabel* label : window->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Počet mravenců:")));
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Reset prostředí:")));
    EXPECT_NE(window->action("open")->text(), "&Open world...");
    EXPECT_TRUE(window->statusText().startsWith(QString::fromUtf8("Zastaveno")))
        << window->statusText().toStdString();
    // Switched back as well, since returning to English must replace the texts again just as
    // leaving it did.
    window->setLanguage("en");
    EXPECT_EQ(window->action("open")->text(), "&Open world...");
}

// Each row of the settings dock shows the settings table's caption, tip, unit and range,
// in Czech through the lab's translation of the table's English text; both translation
// files hold every text of the table, the Czech one with the table's Czech.
TEST_F(LabTest, TheSettingsDockShowsTheTablesTextsInBothLanguages) {
    // The table's names are string views without a promised terminator, so pointer and length are
    // both handed to Qt.
    const auto text = [](std::string_view v) {
        return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
    };
    for (const QString language : {"cs", "en"}) {
        window->setLanguage(language);
        for (const TSetting& s : Settings) {
            SCOPED_TRACE(std::string(s.Name) + " " + language.toStdString());
            const QString name = text(s.Name);
            const auto* caption = window->findChild<QLabel*>("caption" + name);
            const auto* box = window->findChild<QSpinBox*>("setting" + name);
            const auto* slider = window->findChild<QSlider*>("slider" + name);
            ASSERT_TRUE(caption && box && slider);
            const TSettingText& c = s.Caption;
            const TSettingText& t = s.Tip;
            // The caption, the box and the slider of one row share this one tip, so the expected
            // text is chosen once for all three.
            const std::string tip = language == "cs" ? t.Czech : t.English;
            EXPECT_EQ(caption->text().toStdString(), language == "cs" ? c.Czech : c.English);
            EXPECT_EQ(caption->toolTip().toStdString(), tip);
            EXPECT_EQ(box->toolTip().toStdString(), tip);
            EXPECT_EQ(slider->toolTip().toStdString(), tip);
            // The suffix is trimmed because the box may separate it from the number with a space,
            // while the table holds the bare unit. A setting without a unit has an empty text on
            // both sides.
            EXPECT_EQ(box->suffix().trimmed().toStdString(), s.Unit);
            EXPECT_EQ(box->minimum(), s.Min);
            EXPECT_EQ(box->maximum(), s.Max);
            EXPECT_EQ(slider->maximum(), s.Max);
        }
    }
    for (const char* language : {"cs", "en"}) {
        QFile file(QString(SOTRILKA_LAB_TRANSLATIONS "/sotrilka_lab_") + language + ".ts");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        // Source -> (translation, finished) of the table's context.
        std::map<QString, std::pair<QString, bool>> messages;
        // The file is read as a stream and the last context name and source are remembered. In a
        // .ts file both stand before the translation they belong to, so they are known when the
        // translation element arrives.
        QXmlStreamReader xml(&file);
        QString context, source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"name") context = xml.readElementText();
            if (xml.name() == u"source") source = xml.readElementText();
            if (xml.name() == u"translation" && context == SettingsContext) {
                // A type attribute marks a translation that is not in use as finished. It has to
                // be read first, because readElementText moves the reader on to the end tag, where
                // the attributes are gone.
                const bool finished = xml.attributes().value("type").isEmpty();
                messages[source] = {xml.readElementText(), finished};
            }
        }
        // atEnd is true after a parse error as well, so a broken file would otherwise look like
        // one that merely lacks some entries.
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        for (const TSetting& s : Settings) {
            for (const TSettingText& t : {s.Caption, s.Tip}) {
                const auto found = messages.find(QString::fromUtf8(t.English));
                ASSERT_NE(found, messages.end()) << language << ": " << t.English;
                // The English file only has to list the source texts; for Czech the translation
                // must also be finished and equal to the table's own Czech.
                if (std::string_view(language) == "cs") {
                    EXPECT_TRUE(found->second.second) << t.English;
                    EXPECT_EQ(found->second.first.toStdString(), t.Czech);
                }
            }
        }
    }
}

TEST_F(LabTest, CzechReachesTheChartsLegendAndKeepsTheToolBarInView) {
    window->setLanguage("cs");
    QApplication::processEvents();
    QStringList legend;
    // The labels are searched under the whole panel, so those on pages that are not in front count
    // too; visibility is not asked for here.
    for (const QLabel* label : window->findChild<TChartsPanel*>()->findChildren<QLabel*>())
        if (label->objectName().startsWith("legend_")) legend << label->text();
    ASSERT_EQ(legend.size(), static_cast<qsizetype>(observe::CountColumns.size()));
    EXPECT_TRUE(legend.filter(QString::fromUtf8("&nbsp;hledají")).size() == 1)
        << legend.join('\n').toStdString();
    for (const QString& text : legend) {  // no English name left
        for (const std::string_view column : observe::CountColumns) {
            EXPECT_FALSE(
                text.endsWith("&nbsp;" + QString::fromLatin1(
                                             column.data(), static_cast<qsizetype>(column.size()))))
                << text.toStdString();
        }
    }
    // Every action of the tool bar on it, none in the overflow menu, at the window's size.
    auto* bar = window->findChild<QToolBar*>("mainToolBar");
    ASSERT_NE(bar, nullptr);
    // Checked at two widths, because the tool bar hides the buttons that do not fit, and the Czech
    // texts need not be as wide as the English ones.
    for (const int width : {1000, 1100}) {
        window->resize(width, 700);
        QApplication::processEvents();
        for (QAction* a : bar->actions()) {
            // A separator has no button whose place could matter.
            if (a->isSeparator()) continue;
            const QWidget* w = bar->widgetForAction(a);
            ASSERT_NE(w, nullptr) << a->text().toStdString();
            // A button pushed into the overflow menu is hidden, and one cut off at the edge lies
            // partly outside the bar, so both conditions are needed.
            EXPECT_TRUE(w->isVisible() && bar->rect().contains(w->geometry()))
                << width << ' ' << a->text().toStdString();
        }
    }
    window->setLanguage("en");
    QStringList english;
    for (const QLabel* label : window->findChild<TChartsPanel*>()->findChildren<QLabel*>())
        if (label->objectName().startsWith("legend_")) english << label->text();
    EXPECT_TRUE(english.filter("&nbsp;exploring").size() == 1) << english.join('\n').toStdString();
}

// While the simulation takes what time it can get, input must still be handled within 100 ms,
// painting must stay within the screen's rate, and the run must remain the same run tick for tick.
TEST_F(LabTest, MaximumSpeedStaysResponsiveAndPaintsAtMostAtTheScreenRate) {
    window->setMaximumSpeed(true);
    window->start();
    QTest::qWait(200);
    // An input event waits at most for the running slice.
    QElapsedTimer latency;
    // Minus one stands for "not handled yet"; elapsed() gives zero or more, so the wait below can
    // tell the two apart.
    qint64 handledAfter = -1;
    // The zero timer can only fire once qWaitFor runs the event loop, so starting the clock on the
    // following line is still early enough.
    QTimer::singleShot(0, window.get(), [&] { handledAfter = latency.elapsed(); });
    latency.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handledAfter >= 0; }, 2000));
    EXPECT_LT(handledAfter, 100);
    QElapsedTimer keyLatency;
    keyLatency.start();
    // The key event is delivered inside this call, so whatever Space starts or stops has happened
    // by the time it returns.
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
    // With a frame interval of 16 ms, for example, the rate is 62.5 a second, and one second
    // allows 62.5 + 3 = 65.5 paints. The 3 leaves room for paints at the two ends of the span.
    EXPECT_LE(static_cast<double>(window->view()->paints() - paints), screenRate * seconds + 3);
    // Guards against passing the paint limit by standing still: more than 100 ticks must have run
    // in the same second.
    EXPECT_GT(window->ticksSinceLoad() - ticks, 100u);
    window->stop();
    // However fast, the same run.
    EXPECT_EQ(Fingerprint(window->simulation()),
              Fingerprint(*BatchRun({}, window->ticksSinceLoad())));
}

// The copied command, run by the shell as pasted, ends where the lab stands: the raster of
// its --out picture and the state it writes with --state.
// The labels a value axis shows, as its "%d" format writes them.
QStringList TickLabels(const QValueAxis* axis) {
    QStringList labels;
    // Dynamic ticks stand at the anchor plus whole multiples of the interval, and the first one
    // shown is the first at or above the minimum. With anchor 0, interval 50 and minimum 120,
    // ceil(120 / 50) = 3 gives 150.
    if (axis->tickType() == QValueAxis::TicksDynamic) {
        const double step = axis->tickInterval();
        double v = axis->tickAnchor() + std::ceil((axis->min() - axis->tickAnchor()) / step) * step;
        // The small tolerance keeps the last tick when repeated addition has pushed it a hair
        // above the maximum.
        for (; v <= axis->max() + 1e-9; v += step) {
            // The labels are written as integers, so a tick at 2.5 would be shown under a wrong
            // number. A whole position is therefore demanded here.
            EXPECT_EQ(v, std::round(v));
            labels << QString::number(static_cast<qint64>(v));
        }
    } else {
        // With a fixed number of ticks they are spread evenly from minimum to maximum and cut to
        // integers: 0 to 2 with 5 ticks would give 0, 0, 1, 1, 2, the repetition the caller looks
        // for. QValueAxis has no fewer than two ticks, so the divisor is at least 1.
        for (int i = 0; i < axis->tickCount(); ++i)
            labels << QString::number(static_cast<qint64>(
                axis->min() + (axis->max() - axis->min()) * i / (axis->tickCount() - 1)));
    }
    return labels;
}

// No lab window is needed here, so the test stands outside the fixture and has to create the
// application itself before the first widget.
TEST(ChartsPanelTest, EverySeriesHasItsColourAndTheTicksAreWholeAndDistinct) {
    App();
    TChartsPanel panel;
    const auto check = [&panel](const char* when) {
        for (const QChartView* view : panel.findChildren<QChartView*>()) {
            std::set<QRgb> colours;
            for (const QAbstractSeries* series : view->chart()->series())
                colours.insert(qobject_cast<const QLineSeries*>(series)->color().rgb());
            // A set drops repeated colours, so its size equals the number of series only when no
            // two lines of a chart share one.
            EXPECT_EQ(colours.size(), static_cast<size_t>(view->chart()->series().size()))
                << when << ' ' << view->chart()->title().toStdString();
            for (const QAbstractAxis* axis : view->chart()->axes()) {
                const QStringList labels = TickLabels(qobject_cast<const QValueAxis*>(axis));
                EXPECT_GE(labels.size(), 2) << when;
                // Turning the list into a set drops repeated labels; equal sizes mean that no
                // number stands twice on the axis.
                EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
                    << when << ' ' << labels.join(' ').toStdString();
            }
        }
    };
    // A chart without any sample, and one whose values are all zero, have no range to derive ticks
    // from. These are the cases in which labels would most easily collapse into one.
    check("empty");
    observe::TickCounts counts{};
    for (uint64_t tick = 1; tick <= 3; ++tick)
        panel.add(tick, static_cast<uint16_t>(tick), counts);
    check("three samples of zero");
}

// Closes every message box as it opens, keeping its text.
struct TMessageCatcher {
    // The timer keeps firing inside the event loop of a modal box, which is how a box is closed
    // while the call that opened it is still waiting. The timer is a member, so polling ends with
    // the object and the captured this stays valid. It must exist before the call that may open a
    // box.
    TMessageCatcher() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Other modal dialogs fail this cast and are left open; only message boxes are
            // expected.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Read before closing, since the box may be gone afterwards.
                texts << box->text();
                box->close();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList texts;
};

TEST_F(LabTest, APictureWhoseColoursWouldNotBeExactIsRefused) {
    QTemporaryDir dir;
    const auto filled = [](QImage::Format format, QColor colour) {
        QImage image(40, 30, format);
        image.fill(colour);
        return image;
    };
    QImage onePixel = filled(QImage::Format_ARGB32, QColor(255, 255, 255));
    // Alpha 254 of 255 in a single pixel: one pixel that is almost opaque is enough for the whole
    // picture to be refused.
    onePixel.setPixelColor(7, 9, QColor(0, 128, 0, 254));
    QImage fine = filled(QImage::Format_RGBA64, QColor(0, 128, 0));
    // An 8-bit channel widened to 16 bits repeats its byte, so 0x80 becomes 0x8080. In 0x1234 the
    // two bytes differ, so no 8-bit value could stand for it exactly.
    fine.setPixelColor(3, 3, QColor::fromRgba64(0x1234, 0x8080, 0, 0xffff));
    // As every program reads them: a pixel that is not opaque, and 16 bits a channel that
    // are not 8 bits widened.
    const std::vector<std::pair<const char*, QImage>> refused{
        {"transparent green", filled(QImage::Format_ARGB32, QColor(0, 128, 0, 0))},
        {"one pixel nearly opaque", onePixel},
        {"16 bits a channel", fine},
    };
    window->step(3);
    const std::string before = Fingerprint(window->simulation());
    for (const auto& [name, image] : refused) {
        const QString file = dir.filePath(QString(name) + ".png");
        ASSERT_TRUE(image.save(file, "PNG")) << name;
        TWorld world;
        // The reader is asked directly first, so that its own error text is at hand to be found
        // again at the end of the window's message.
        const auto error = LoadPicture(file.toStdString(), world);
        ASSERT_TRUE(error) << name;
        // Made anew for each picture and before the window opens it, so the count of one below
        // belongs to this picture alone.
        TMessageCatcher catcher;
        EXPECT_FALSE(window->openWorld(file)) << name;
        ASSERT_EQ(catcher.texts.size(), 1) << name;
        // What to do first, then the reader's own words.
        EXPECT_TRUE(catcher.texts.front().contains("Save it again"))
            << name << catcher.texts.front().toStdString();
        EXPECT_TRUE(catcher.texts.front().endsWith(QString::fromStdString("(" + *error + ")")))
            << name;
        // A refused picture must leave the three ticks and their state alone. As nothing changes,
        // the same fingerprint serves for all the cases.
        EXPECT_EQ(Fingerprint(window->simulation()), before) << name;
        EXPECT_EQ(window->ticksSinceLoad(), 3u) << name;
    }
    // Plain, an alpha channel opaque everywhere, 8 bits widened to 16: the colours painted.
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBX64}) {
        const QString plain = dir.filePath("plain.png");
        ASSERT_TRUE(filled(format, QColor(0, 128, 0)).save(plain, "PNG"));
        ASSERT_TRUE(window->openWorld(plain)) << format;
        // These three formats must all come back as the exact food colour, which shows that the
        // refusal depends on the values in the picture and not on its having alpha or 16 bits.
        EXPECT_EQ(window->environment().Pixel(20, 15), FoodColour) << format;
    }
}

TEST_F(LabTest, AFastDragPaintsAContinuousStroke) {
    window->view()->setZoom(1);
    // The brush has to be the active tool, since this test paints through mouse events on the
    // viewport and not through brushAt.
    window->action("toolBrush")->trigger();
    window->setMaterial(run::Material::Obstacle);
    window->setBrushSize(3);
    const std::vector<int32_t> live = window->simulation().World.Pixels;
    const std::vector<int32_t> picture = window->environment().Pixels;
    // Two mouse events 150 pixels apart, one diagonal.
    const QPoint from(60, 40), to(210, 110);
    // The midpoint of the two ends, (60 + 210) / 2 = 135 and (40 + 110) / 2 = 75, so that both lie
    // inside the viewport and can receive the events.
    window->view()->centreOn(QPointF(135, 75));
    QWidget* viewport = window->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, window->view()->viewportPosOf(from));
    // The only move between press and release. Everything between the two points has to be filled
    // in by the window, not by further events.
    QTest::mouseMove(viewport, window->view()->viewportPosOf(to));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, window->view()->viewportPosOf(to));
    // Walks the ideal line, 150 pixels across and 70 down: at i = 75 it looks at x = 135, y = 40 +
    // 35 = 75. The brush is 3 wide, so the stroke may round slightly differently and still cover
    // the point.
    for (int i = 0; i <= 150; ++i) {
        const int x = from.x() + i;
        const int y = from.y() + static_cast<int>(std::lround(70.0 * i / 150));
        ASSERT_EQ(window->environment().Pixel(x, y), TLabWindow::ObstaclePaint) << x << ',' << y;
    }
    // Press, move and release together are one stroke and so one undo entry.
    ASSERT_EQ(window->undoStack()->count(), 1);
    window->undoStack()->undo();
    EXPECT_TRUE(window->simulation().World.Pixels == live);
    EXPECT_TRUE(window->environment().Pixels == picture);
}

TEST_F(LabTest, UndoAfterAResetBringsBackNothingTheResetWiped) {
    window->step(40);
    // A reference on purpose: world shows the raster as it is after each later call, while the two
    // vectors below keep the pixels from before the painting.
    const TWorld& world = window->simulation().World;
    const std::vector<int32_t> live = world.Pixels;
    const std::vector<int32_t> picture = window->environment().Pixels;
    const QRect area(QPoint(250, 140), QPoint(380, 270));  // the nest and the tracks round it
    // Counts the pixels of the area that a reset would clear. If there were none, the case the
    // test is about would not arise, so the assertion below refuses to go on with zero.
    int wipedBefore = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            wipedBefore += IsClearedByReset(live[world.Index(x, y)]);
    ASSERT_GT(wipedBefore, 0);
    window->setMaterial(run::Material::Obstacle);
    window->fillRectangle(area);
    // Both ways of resetting go through the same checks. Each pass expects the rectangle to be
    // painted when it starts; the redo at the end of the first one restores that for the second.
    for (const auto reset : {&TLabWindow::reset, &TLabWindow::applyAndReset}) {
        (window.get()->*reset)();
        // Taken between reset and undo, because the expected result depends on what the reset
        // itself drew over the paint.
        const std::vector<int32_t> afterReset = world.Pixels;
        window->undoStack()->undo();
        EXPECT_TRUE(window->environment().Pixels == picture);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const int32_t old = live[world.Index(x, y)];
                // Three cases. Where the reset drew something over the paint, that stays. Where
                // the paint was still there, undo restores the old pixel, unless it was of a kind
                // a reset clears, and then free ground takes its place. An old track under the
                // paint thus becomes free ground, while old food comes back as food.
                const int32_t expected = afterReset[world.Index(x, y)] != TLabWindow::ObstaclePaint
                                             ? afterReset[world.Index(x, y)]
                                         : IsClearedByReset(old) ? FreeColour
                                                                 : old;
                ASSERT_EQ(world.Pixel(x, y), expected) << x << ',' << y;
            }
        }
        window->undoStack()->redo();
        EXPECT_EQ(world.Pixel(300, 200), TLabWindow::ObstaclePaint);
    }
    // Without a reset in between, undo still gives back every pixel.
    window->step(5);
    // Taken after the extra ticks, so the comparison includes the tracks they left.
    const std::vector<int32_t> before = world.Pixels;
    window->fillRectangle(QRect(10, 10, 20, 20));
    window->undoStack()->undo();
    EXPECT_TRUE(world.Pixels == before);
}

// An ordinary QSpinBox holds an int and ends at 2147483647, so the seed sits in a QDoubleSpinBox.
// A double represents each 32-bit whole number exactly, so nothing is lost on the way.
TEST_F(LabTest, TheSeedControlsTakeEvery32BitSeed) {
    auto* box = window->findChild<QDoubleSpinBox*>("seedBox");
    ASSERT_NE(box, nullptr);
    // Zero, the first value beyond a signed int, one well above that, and the largest 32-bit
    // value.
    for (const uint32_t seed : {0u, 2147483648u, 4000000001u, 4294967295u}) {
        box->setValue(static_cast<double>(seed));
        QTest::mouseClick(window->findChild<QPushButton*>("seedButton"), Qt::LeftButton);
        EXPECT_EQ(window->seed(), seed);
        const auto command = window->batchCommand();
        ASSERT_TRUE(command);
        EXPECT_TRUE(command->contains(QString::number(seed))) << command->toStdString();
        // No tick is run, so this compares the starting states that the seed produces.
        EXPECT_TRUE(Fingerprint(window->simulation()) == Fingerprint(*BatchRun({}, 0, seed)));
    }
    // The other direction: a restart from code must show its seed in the box, written out as plain
    // digits.
    window->restartWithSeed(3000000007u);
    EXPECT_EQ(box->text(), "3000000007");
    box->setValue(4294967296.0);  // beyond the range: held at the largest seed
    EXPECT_EQ(box->value(), 4294967295.0);
}

// A run saved and opened again goes on as it would have; a file that is no whole run is
// refused and the world stays as it was.
TEST_F(LabTest, ARunSavedAndOpenedGoesOnAsItWould) {
    QTemporaryDir dir;
    window->step(60);
    // Saved at tick 60. The run then goes on to 150, is reopened at 60 and run for 90 again, so
    // both paths end at tick 150 and can be compared.
    ASSERT_FALSE(window->saveRun(dir.filePath("a.run")));
    window->step(90);
    const std::string later = Fingerprint(window->simulation());
    ASSERT_TRUE(window->openRun(dir.filePath("a.run")));
    EXPECT_EQ(window->ticksSinceLoad(), 60u);
    window->step(90);
    EXPECT_EQ(Fingerprint(window->simulation()), later);

    QFile bad(dir.filePath("bad.run"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The text begins with a header line but has only words after it, so a check of the beginning
    // alone would not be enough to refuse it.
    bad.write("SOTRILKA RUN\r\n\x1a\nnot a run");
    bad.close();
    const std::string before = Fingerprint(window->simulation());
    TMessageCatcher catcher;
    EXPECT_FALSE(window->openRun(dir.filePath("bad.run")));
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts.front().startsWith("Cannot open the run "))
        << catcher.texts.front().toStdString();
    EXPECT_EQ(Fingerprint(window->simulation()), before);
}

// A run the batch runner saved with a later save still to come writes that save when its
// tick comes, beside the run opened, as the batch runner would have written it.
TEST_F(LabTest, AnOpenedRunsLaterSaveIsWrittenBesideIt) {
    QTemporaryDir dir;
    QProcess batch;
    // The save names on the command line are relative, so the process has to run in the temporary
    // folder for the files to land there.
    batch.setWorkingDirectory(dir.path());
    batch.start(QStringLiteral(SOTRILKA_BATCH_DIR "/sotrilka_batch"),
                {"--world", DefaultWorld, "--ticks", "40", "--at", "20:save=first.run", "--at",
                 "30:save=second.run"});
    ASSERT_TRUE(batch.waitForFinished(60000));
    ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    QFile second(dir.filePath("second.run"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // The bytes of the save made at tick 30 are kept and the file is then deleted. If it exists
    // again later, the lab must have written it.
    const QByteArray unbroken = second.readAll();
    second.close();
    ASSERT_TRUE(second.remove());
    ASSERT_TRUE(window->openRun(dir.filePath("first.run")));
    // From tick 20 to tick 35, past the save due at 30. Going beyond that tick also shows that the
    // file holds the run as it was at 30.
    window->step(15);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(second.readAll() == unbroken);
}

TEST_F(LabTest, SaveWorldOffersTheOpenedPicturesNameAsABitmap) {
    QTemporaryDir dir;
    ASSERT_FALSE(window->exportPicture(dir.filePath("x.png")));
    ASSERT_TRUE(window->openWorld(dir.filePath("x.png")));
    // The suggestion stays in the folder of the opened picture and replaces the extension instead
    // of adding one, which the check for x.png.bmp confirms.
    EXPECT_EQ(window->suggestedWorldName(), QDir(dir.path()).filePath("x.bmp"));
    ASSERT_FALSE(window->saveWorld(window->suggestedWorldName()));
    EXPECT_TRUE(QFile::exists(dir.filePath("x.bmp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.png.bmp")));
}

// One way of using the lab before its command is copied. Name becomes part of the test's name and
// of failure messages; Drive acts on the window and may put files into the temporary folder.
struct TCommandCase {
    const char* Name;
    std::function<void(TLabWindow&, const QTemporaryDir&)> Drive;
};

// Runs ticks one at a time without waiting for the timer, so a script that has called start()
// still gets an exact number of them before its next action.
void Ticks(TLabWindow& w, int n) {
    for (int i = 0; i < n; ++i)
        w.tickOnce();
}

// Each script starts from the fixture's window with the default world loaded, and the state it
// leaves is what the copied command must reproduce. The folder a script is given later becomes the
// shell's working directory. New scripts need names that still differ once punctuation has been
// replaced by underscores.
const TCommandCase CommandCases[] = {
    {"stepped", [](TLabWindow& w, const QTemporaryDir&) { w.step(150); }},
    {"never started", [](TLabWindow&, const QTemporaryDir&) {}},
    {"food refilled while running",
     [](TLabWindow& w, const QTemporaryDir&) {
         w.setSettingValue(TSettingId::AntCount, 200);
         w.start();
         Ticks(w, 600);
         // The food left after 600 ticks, taken just before the refill, so that the next check
         // proves that the refill changed something.
         const uint64_t eaten = observe::countTick(w.simulation()).food;
         w.refillFood();
         EXPECT_GT(observe::countTick(w.simulation()).food, eaten);
         Ticks(w, 50);
     }},
    {"left running",
     [](TLabWindow& w, const QTemporaryDir&) {
         w.start();
         Ticks(w, 120);
     }},
    {"settings changed while running",
     [](TLabWindow& w, const QTemporaryDir&) {
         w.start();
         Ticks(w, 100);
         w.setSettingValue(TSettingId::AntCount, 120);
         w.setSettingValue(TSettingId::TimerInterval, 5);  // the window's pace only
         Ticks(w, 100);
         w.setSettingValue(TSettingId::TurnPercent, 60);
         w.setSettingValue(TSettingId::GuardCount, 2);
         Ticks(w, 80);
         // Fewer ants in the middle of a run: the extra ones stop where they are, and the command
         // has to bring that about at the same tick.
         w.setSettingValue(TSettingId::AntCount, 10);
         Ticks(w, 20);
         w.stop();
     }},
    {"reset, OK, start and stop",
     [](TLabWindow& w, const QTemporaryDir&) {
         w.start();
         Ticks(w, 80);
         w.reset();
         Ticks(w, 40);
         w.stop();
         // Changed while stopped and then applied, so two controls fall on the same tick and their
         // order has to be kept.
         w.setSettingValue(TSettingId::NestRadius, 30);
         w.applyAndReset();
         w.start();
         Ticks(w, 60);
         w.stop();
         w.start();  // at the same tick
         Ticks(w, 10);
         w.stop();
         w.step(5);
         // No tick follows this reset, so the command must still carry out a control that stands
         // at the very end of the run.
         w.reset();  // after the last tick
     }},
    {"settings and OK before the first tick",
     [](TLabWindow& w, const QTemporaryDir&) {
         // Everything up to the step happens at tick 0, and the last setting comes after the
         // reset. The command has to keep settings made before the reset apart from the one made
         // after it.
         w.setSettingValue(TSettingId::AntCount, 70);
         w.setSettingValue(TSettingId::WorldResetPeriod, 150);
         w.applyAndReset();
         w.setSettingValue(TSettingId::PredatorCount, 9);
         w.step(400);  // past two periodic resets
     }},
    {"settings before the load",
     [](TLabWindow& w, const QTemporaryDir&) {
         // Set before the world is opened again, so the values belong to the start of the new run
         // and have to appear in its command all the same.
         w.setSettingValue(TSettingId::AntCount, 30);
         w.setSettingValue(TSettingId::NestRedrawPeriod, 20);
         ASSERT_TRUE(w.openWorld(DefaultWorld));
         w.step(120);
     }},
    {"seed and ants only",
     [](TLabWindow& w, const QTemporaryDir&) {
         // Larger than a signed 32-bit number, so the seed also has to pass through the command's
         // text without being cut or turned negative.
         w.restartWithSeed(4000000000u);
         w.action("antsOnly")->trigger();
         w.step(200);
     }},
    {"edit before the first tick",
     [](TLabWindow& w, const QTemporaryDir&) {
         w.setMaterial(run::Material::Food);
         w.fillRectangle(QRect(20, 20, 30, 25));
         w.setMaterial(run::Material::Obstacle);
         w.setBrushSize(4);
         // An edit made of a rectangle and of a stroke with two points, all before the first tick,
         // so the command has to paint before it runs.
         w.brushAt(QPoint(500, 60), true);
         w.brushAt(QPoint(505, 62), false);
         w.endStroke();
         w.step(250);
     }},
    {"edit saved, then settings while running",
     [](TLabWindow& w, const QTemporaryDir& dir) {
         w.setMaterial(run::Material::Free);
         w.fillRectangle(QRect(0, 0, 200, 40));
         // Saving the edited picture does not change where the run began, so the command still
         // starts from the picture loaded and paints the edit.
         ASSERT_FALSE(w.saveWorld(dir.filePath("edited")));
         w.start();
         Ticks(w, 90);
         w.setSettingValue(TSettingId::AntCount, 90);
         Ticks(w, 90);
     }},
    {"world in a folder with spaces",
     [](TLabWindow& w, const QTemporaryDir& dir) {
         ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8("můj svět")));
         // The path contains a space, letters outside ASCII and an apostrophe. The apostrophe is
         // the hardest for a shell, since it would end a single-quoted string.
         const QString copy = dir.filePath(QString::fromUtf8("můj svět/it's a world.bmp"));
         ASSERT_TRUE(QFile::copy(DefaultWorld, copy));
         ASSERT_TRUE(w.openWorld(copy));
         w.step(60);
     }},
    {"world opened from PNG",
     [](TLabWindow& w, const QTemporaryDir& dir) {
         // The live raster becomes a file and then the world, so the run starts from a PNG that
         // already has the agents in its pixels.
         ASSERT_FALSE(w.exportPicture(dir.filePath("start.png")));
         ASSERT_TRUE(w.openWorld(dir.filePath("start.png")));
         w.step(70);
     }},
    {"painted while running on a PNG world, undone at once and redone",
     [](TLabWindow& w, const QTemporaryDir& dir) {
         ASSERT_FALSE(w.exportPicture(dir.filePath("start.png")));
         ASSERT_TRUE(w.openWorld(dir.filePath("start.png")));
         w.start();
         Ticks(w, 40);
         w.setMaterial(run::Material::Food);
         w.setBrushSize(6);
         // The stroke begins here and is continued three ticks later, so its two parts belong to
         // different ticks of the run though they make one undo entry.
         w.brushAt(QPoint(280, 190), true);  // over the nest's edge and the ants there
         Ticks(w, 3);                        // the stroke goes on while the run does
         w.brushAt(QPoint(340, 220), false);
         w.endStroke();
         Ticks(w, 30);
         w.setMaterial(run::Material::Obstacle);
         w.fillRectangle(QRect(100, 100, 40, 3));
         // Undone and redone at the same tick, so the wall has to stand in the end; the strip
         // painted next is undone for good and must leave nothing behind.
         w.undoStack()->undo();
         w.undoStack()->redo();
         w.setMaterial(run::Material::Free);
         w.fillRectangle(QRect(0, 0, 624, 5));
         w.undoStack()->undo();
         Ticks(w, 50);
         w.stop();
         w.setMaterial(run::Material::Free);
         w.fillRectangle(QRect(600, 400, 100, 100));  // partly outside the world
         w.step(10);
     }},
    {"painted, undone after the run went on, over trails and agents",
     [](TLabWindow& w, const QTemporaryDir&) {
         w.start();
         Ticks(w, 60);
         w.setMaterial(run::Material::Food);
         w.setBrushSize(9);
         w.brushAt(QPoint(300, 190), true);  // from the nest out over the ants about it
         w.brushAt(QPoint(360, 175), false);
         w.endStroke();
         w.setMaterial(run::Material::Obstacle);
         w.fillRectangle(QRect(100, 100, 30, 4));
         Ticks(w, 25);
         // The wall was painted last and so comes off the undo stack first; the food stroke is
         // undone 15 ticks later.
         w.undoStack()->undo();  // the wall, while the run goes on
         Ticks(w, 15);
         w.undoStack()->undo();  // the food, where the ants have not taken it
         Ticks(w, 20);
         // Redoes the last undo, so the food returns to a world that has moved on by 20 ticks
         // since it was taken away.
         w.undoStack()->redo();
         Ticks(w, 10);
     }},
    {"edited, then restarted with another seed",
     [](TLabWindow& w, const QTemporaryDir&) {
         w.step(20);
         w.setMaterial(run::Material::Food);
         w.fillRectangle(QRect(250, 150, 20, 20));
         // The edit was made at tick 20 of the earlier run, and the run to be reproduced begins
         // with this restart under seed 77.
         w.restartWithSeed(77);
         w.step(100);
     }},
    {"a run the batch runner saved, opened and gone on with",
     [](TLabWindow& w, const QTemporaryDir& dir) {
         QProcess batch;
         // The batch program saves at tick 120 while a reset at 200 is still planned, so the saved
         // run carries a control that is yet to come.
         batch.start(QStringLiteral(SOTRILKA_BATCH_DIR "/sotrilka_batch"),
                     {"--world", DefaultWorld, "--ticks", "300", "--set", "AntCount=60", "--at",
                      "120:save=" + dir.filePath("batch.run"), "--at", "200:reset"});
         ASSERT_TRUE(batch.waitForFinished(60000));
         ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
         ASSERT_TRUE(w.openRun(dir.filePath("batch.run")));
         EXPECT_EQ(w.ticksSinceLoad(), 120u);
         w.step(50);  // the reset at 200 still to come is the checkpoint's
         w.setMaterial(run::Material::Food);
         w.fillRectangle(QRect(100, 100, 10, 10));
         // 120 + 50 + 60 = 230, so the planned reset at 200 happens after the rectangle was
         // painted at tick 170.
         w.step(60);
     }},
    {"a run saved in the lab and opened again",
     [](TLabWindow& w, const QTemporaryDir& dir) {
         w.step(80);
         w.setSettingValue(TSettingId::TurnPercent, 40);
         ASSERT_FALSE(w.saveRun(dir.filePath("lab.run")));
         w.step(30);
         // The 30 ticks run after the save are dropped by reopening it. The run stands at tick 80
         // again and ends at 120.
         ASSERT_TRUE(w.openRun(dir.filePath("lab.run")));
         w.step(40);
     }},
};

// GoogleTest finds this function by argument type and uses it to print a parameter. Without it a
// struct is printed as its raw bytes.
void PrintTo(const TCommandCase& c, std::ostream* os) {
    *os << c.Name;
}

// Joins the window fixture with a script as the test's parameter, so SetUp has already loaded the
// default world when a script begins.
class CopiedCommandTest : public LabTest, public ::testing::WithParamInterface<TCommandCase> {};

// Runs the script, takes the window's command, lets a real shell execute it and compares the
// picture and the state text it leaves with the window.
TEST_P(CopiedCommandTest, ReproducesTheRasterAndState) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GetParam().Drive(*window, dir);
    // An ASSERT that fails inside Drive returns from the lambda only, so the failure has to be
    // asked for here to end the test as well.
    if (HasFatalFailure()) return;
    QString why;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Both folders are listed before the command is asked for. Asking must not change either list,
    // or a pasted command would depend on a file made behind the user's back.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
    const QStringList dataBefore = QDir(data).entryList(QDir::Files);
    const std::optional<QString> command = window->batchCommand(&why);
    ASSERT_TRUE(command) << why.toStdString();
    // The command is the run's world and its controls: no copy of any picture is written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    EXPECT_EQ(QDir(data).entryList(QDir::Files), dataBefore);
    ASSERT_TRUE(command->startsWith("sotrilka_batch ")) << command->toStdString();
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.setProcessChannelMode(QProcess::MergedChannels);
    // The first argument after the script text becomes $0 in sh -c, so the folder of the batch
    // program reaches PATH without having to be quoted into the script. The state option is
    // appended to the command, which therefore has to end where another option may follow.
    shell.start("sh", {"-c", "export PATH=\"$0:$PATH\"; " + *command + " --state state.txt",
                       QStringLiteral(SOTRILKA_BATCH_DIR)});
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << command->toStdString() << "\n"
                                   << shell.readAll().toStdString();

    // The command's picture carries the tick count at the end of its name, for example -150.png
    // after 150 ticks. Exactly one such file may exist, so a script must not leave another that
    // fits the pattern.
    const QStringList outs =
        QDir(dir.path()).entryList({QString("*-%1.png").arg(window->ticksSinceLoad())});
    ASSERT_EQ(outs.size(), 1) << outs.join(' ').toStdString();
    const QString out = outs.front();
    QImage image(dir.filePath(out));
    ASSERT_FALSE(image.isNull()) << out.toStdString();
    // One known format, so that pixel() gives plain colours whatever depth or palette the file was
    // written with.
    image = image.convertToFormat(QImage::Format_RGB32);
    const TWorld& world = window->simulation().World;
    ASSERT_EQ(image.width(), world.Width);
    ASSERT_EQ(image.height(), world.Height);
    int differing = 0;
    for (int32_t y = 0; y < world.Height; ++y) {
        for (int32_t x = 0; x < world.Width; ++x) {
            const QRgb c = image.pixel(x, y);
            // Packs the colour as the raster does, with red in the lowest byte: pure red gives
            // 0x0000FF. Differing pixels are counted rather than reported one by one, which leaves
            // a single message for a failed picture.
            differing += (qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)) != world.Pixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0) << command->toStdString();
    QFile state(dir.filePath("state.txt"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // Compared in full, including the line that says whether the simulation is running. A script
    // that ends stopped and one that is left running therefore need commands that end differently.
    EXPECT_EQ(state.readAll().toStdString(), observe::stateText(window->simulation()))
        << command->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lab, CopiedCommandTest, ::testing::ValuesIn(CommandCases),
                         [](const ::testing::TestParamInfo<TCommandCase>& param) {
                             // Test names may contain only letters, digits and underscores, so
                             // "reset, OK, start and stop" becomes "reset__OK__start_and_stop".
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string name;
                             for (const char c : std::string(param.param.Name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// ---- The lab in a lesson ----------------------------------------------------------------

// Answers the next message box with `button`, keeping its text.
struct TMessageAnswer {
    // Polls like TMessageCatcher, but presses a chosen button, so a test can give a definite
    // answer to a question.
    explicit TMessageAnswer(QMessageBox::StandardButton button) {
        QObject::connect(&timer, &QTimer::timeout, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                // button() returns null when the box does not offer that button. It is then
                // closed, so an unexpected box cannot hold up the test.
                if (QAbstractButton* b = box->button(button)) {
                    b->click();
                } else {
                    box->close();
                }
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList texts;
};

// CPU time of this process, in seconds (user and system).
double ProcessCpuSeconds() {
    // Linux only: the kernel gives the figures for the process in one line. It is read whole,
    // since the command name in it may contain spaces.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    // The count starts at 3 because the text was cut just before the third field. Fields 14 and 15
    // are added, and the loop ends there or when the text runs out.
    std::string field;
    double ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n)
        if (n >= 14) ticks += std::stod(field);
    // The kernel counts in clock ticks. At 100 ticks a second, for example, 250 of them are 2.5
    // seconds.
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

TEST_F(LabTest, StoppedFromMaximumSpeedTheWindowIsIdle) {
    QTest::keyClick(window.get(), Qt::Key_M);
    ASSERT_TRUE(window->maximumSpeed());
    window->start();
    QTest::qWait(300);
    QTest::keyClick(window.get(), Qt::Key_Space);
    ASSERT_FALSE(window->running());
    EXPECT_TRUE(window->statusText().contains("Stopped (maximum speed on)"))
        << window->statusText().toStdString();
    QTest::qWait(200);  // the last repaint
    const double before = ProcessCpuSeconds();
    QElapsedTimer span;
    span.start();
    // A long span, because CPU time comes in coarse steps: one percent of ten seconds is 0.1 s,
    // which is 10 steps at 100 a second.
    QTest::qWait(10000);
    const double cpu = ProcessCpuSeconds() - before;
    const double share = cpu / (static_cast<double>(span.elapsed()) / 1000.0);
    EXPECT_LT(share, 0.01) << cpu << " s of CPU in " << span.elapsed() << " ms";
    // Started again, it runs at the maximum speed it was left at.
    const uint64_t ticks = window->ticksSinceLoad();
    // The mode was switched on by the key before the first start and is not set again, so more
    // than 100 ticks in 300 ms show that it outlived the stop.
    window->start();
    QTest::qWait(300);
    EXPECT_GT(window->ticksSinceLoad() - ticks, 100u);
    window->stop();
}

TEST_F(LabTest, UnsavedPaintIsNotLostOnQuitOrOpen) {
    window->setMaterial(run::Material::Obstacle);
    window->fillRectangle(QRect(10, 10, 20, 20));
    EXPECT_TRUE(window->isWindowModified());
    // "[*]" is Qt's placeholder in a window title. It is shown as a mark while the window is
    // modified, so the flag tested above has no visible effect without it.
    EXPECT_TRUE(window->windowTitle().contains("[*]"));
    {
        // Cancelled: the window stays with its world.
        TMessageAnswer answer(QMessageBox::Cancel);
        // close() returns false when the window refuses the close event, which is what Cancel has
        // to bring about.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(window->isVisible());
        // Opening a world dropped on the view asks too.
        emit window->view()->fileDropped(QStringLiteral(SOTRILKA_ASSETS_DIR "/worlds/maze.bmp"));
        EXPECT_EQ(answer.texts.size(), 2);
        // The paint is still in place, so the dropped world was not opened after the question was
        // cancelled.
        EXPECT_EQ(window->environment().Pixel(15, 15), TLabWindow::ObstaclePaint);
    }
    {
        TMessageAnswer answer(QMessageBox::Discard);
        EXPECT_TRUE(window->close());
        EXPECT_EQ(answer.texts.size(), 1);
    }
    // Nothing painted, nothing asked.
    window->show();
    // A closed window is only hidden here and still belongs to the fixture, so it can be shown
    // again and given a fresh world without edits.
    ASSERT_TRUE(window->openWorld(DefaultWorld));
    // Cancel is chosen so that an unwanted question would be noticed twice: its text would be kept
    // and close() would return false.
    TMessageAnswer answer(QMessageBox::Cancel);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(answer.texts.isEmpty());
}

TEST_F(LabTest, TheTitleFollowsSaveAsAndUndo) {
    const QString title = window->windowTitle();
    EXPECT_TRUE(title.contains("prostredi1.bmp")) << title.toStdString();
    window->setMaterial(run::Material::Food);
    window->fillRectangle(QRect(10, 10, 5, 5));
    window->fillRectangle(QRect(30, 10, 5, 5));
    EXPECT_TRUE(window->isWindowModified());
    while (window->undoStack()->canUndo())
        window->undoStack()->undo();
    EXPECT_FALSE(window->isWindowModified());
    // One of the two edits is redone, so the save below happens in the middle of the undo history
    // and there are entries on both sides of it.
    window->undoStack()->redo();
    QTemporaryDir dir;
    ASSERT_FALSE(window->saveWorld(dir.filePath("lesson.bmp")));
    EXPECT_TRUE(window->windowTitle().contains("lesson.bmp"))
        << window->windowTitle().toStdString();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("lesson.bmp"));
    // Undone past the save: unsaved again; done again: saved.
    window->undoStack()->undo();
    EXPECT_TRUE(window->isWindowModified());
    window->undoStack()->redo();
    EXPECT_FALSE(window->isWindowModified());
    ASSERT_FALSE(window->exportPicture(dir.filePath("shown.png")));
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("shown.png"));
    // The run still starts from the picture loaded: the command names it.
    const auto command = window->batchCommand();
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->contains("prostredi1.bmp")) << command->toStdString();
}

TEST_F(LabTest, WhyTheCommandIsMissingShowsInTheStatusBarAndTheMenu) {
    // What an undo says that ran out of memory for the control painting its pixels back.
    window->step(1);
    // The run is marked directly as not reproducible, since actually running out of memory would
    // be hard to arrange in a test.
    window->document().notReproducible("An edit was undone with too little memory.");
    QString why;
    ASSERT_FALSE(window->batchCommand(&why));
    const auto* label = window->findChild<QLabel*>("statusCommand");
    ASSERT_NE(label, nullptr);
    // isHidden asks only whether the label itself was hidden, which does not depend on whether the
    // window around it is on the screen.
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(label->text().contains(why)) << label->text().toStdString();
    QMenu* file = nullptr;
    // The menu is found through the action it contains, so the test does not depend on its title
    // or language.
    for (QMenu* menu : window->findChildren<QMenu*>())
        if (menu->actions().contains(window->action("copyCommand"))) file = menu;
    ASSERT_NE(file, nullptr);
    // A QMenu does not show the tooltips of its actions unless it is told to, so setting the text
    // on the action would not be enough.
    EXPECT_TRUE(file->toolTipsVisible());
    EXPECT_EQ(window->action("copyCommand")->toolTip(), why);
}

TEST(ChartsPanelTest, LongRunsKeepLabelsWholeAndLinesApart) {
    App();
    TChartsPanel panel;
    // Narrow on purpose: the less room the time axis has, the sooner the labels of a long run
    // would collide.
    panel.resize(300, 420);
    panel.show();
    observe::TickCounts counts{};
    // 401 samples from tick 0 to 20000. At the end the food total is 15000 and the resets are 20,
    // values too far apart to be read on one axis.
    for (uint64_t tick = 0; tick <= 20000; tick += 50) {
        counts.guards = 5;
        counts.predators = 5;  // on the guards' line
        counts.totals.FoodDelivered = tick * 3 / 4;
        counts.totals.PeriodicResets = tick / 1000;
        panel.add(tick, static_cast<uint16_t>(tick % 1000), counts);
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* tabs = panel.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->elideMode(), Qt::ElideNone);
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        const QChart* chart = tabs->currentWidget()->findChild<QChartView*>()->chart();
        SCOPED_TRACE(chart->title().toStdString());
        // Every label of the time axis has room for itself.
        const auto* x = qobject_cast<const QValueAxis*>(chart->axes(Qt::Horizontal).front());
        const QStringList labels = TickLabels(x);
        const QFontMetrics metrics(x->labelsFont());
        int widest = 0;
        for (const QString& label : labels)
            widest = std::max(widest, metrics.horizontalAdvance(label));
        // Each label is given the width of the widest one. Five labels of at most 40 pixels, for
        // example, need 200 pixels of plot.
        EXPECT_LE(labels.size() * widest, chart->plotArea().width())
            << labels.join(' ').toStdString();
        // Later lines are drawn thinner over earlier ones: lines that coincide both show.
        const QList<QAbstractSeries*> series = chart->series();
        // Each line has to be strictly thinner than the one before it in drawing order; equal
        // widths would hide the lower of two lines that coincide.
        for (qsizetype k = 1; k < series.size(); ++k)
            EXPECT_LT(qobject_cast<QLineSeries*>(series[k])->pen().widthF(),
                      qobject_cast<QLineSeries*>(series[k - 1])->pen().widthF());
        // The food's totals keep an axis of their own, apart from the resets'.
        QAbstractAxis* foodAxis = nullptr;
        QAbstractAxis* resetsAxis = nullptr;
        for (QAbstractSeries* s : series) {
            // The last attached axis is taken for the series' vertical one. Only when both series
            // are found in the same chart are their axes compared.
            if (s->name() == "food delivered") foodAxis = s->attachedAxes().back();
            if (s->name() == "resets") resetsAxis = s->attachedAxes().back();
        }
        if (foodAxis && resetsAxis) {
            EXPECT_NE(foodAxis, resetsAxis);
        }
    }
}

TEST_F(LabTest, ChartTabsShowTheirWholeTitlesInCzech) {
    window->setLanguage("cs");
    auto* tabs = window->findChild<TChartsPanel*>()->findChild<QTabWidget*>();
    // Lets the new texts take effect on the layout, since the tab widths are measured next.
    QApplication::processEvents();
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect rect = tabs->tabBar()->tabRect(i);
        EXPECT_GE(rect.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
            << tabs->tabText(i).toStdString();
    }
}

TEST_F(LabTest, ColoursAreWrittenAsPaintProgramsWriteThem) {
    // #RRGGBB as a paint program shows it, the raster's 0x00BBGGRR beside it, marked.
    TSimulation& sim = window->simulation();
    // Chosen so that the three bytes differ: 0xFF0001 has red 01, green 00 and blue FF, so an
    // exchange of red and blue would show.
    sim.World.SetPixel(5, 5, GuardColourBase + 1);  // blue on the screen
    window->hoverPixel(QPoint(5, 5));
    EXPECT_TRUE(window->cursorText().startsWith("x 5, y 5: #0100FF (raster 0xFF0001) guard 1"))
        << window->cursorText().toStdString();
    // The image is laid over the raster's own memory without copying it. In this format the bytes
    // are read as red, green, blue and a filler, which for 0xFF0001 on a little-endian machine are
    // 01 00 FF 00. This shows that the # notation is the colour really displayed.
    const QImage screen =
        QImage(reinterpret_cast<const uchar*>(&sim.World.Pixels[sim.World.Index(5, 5)]), 1, 1,
               QImage::Format_RGBX8888);
    EXPECT_EQ(screen.pixelColor(0, 0).name().toUpper(), "#0100FF");
    for (size_t i = 0; i < ColourClassCount; ++i) {
        const QString sentence = SentenceOf(static_cast<TColourClass>(i));
        // Every raster value stands after the word "raster".
        for (const QRegularExpressionMatch& m :
             QRegularExpression("0x[0-9A-F]{6}").globalMatch(sentence)) {
            // Looks at the 20 characters before the number, or at fewer when it stands near the
            // start of the sentence, where the position is held at 0.
            EXPECT_TRUE(
                sentence.mid(std::max<qsizetype>(0, m.capturedStart() - 20), 20).contains("raster"))
                << sentence.toStdString();
        }
    }
    EXPECT_TRUE(SentenceOf(TColourClass::Free).contains("#FFFFFF"));
    EXPECT_TRUE(SentenceOf(TColourClass::Guard).contains("#0000FF"));
}

TEST_F(LabTest, TheLegendSaysWhatWalksThroughObstacles) {
    // Predators walk over obstacles; where one is wiped or killed it leaves free ground.
    const QString obstacle = SentenceOf(TColourClass::Obstacle);
    EXPECT_TRUE(obstacle.contains("predators", Qt::CaseInsensitive)) << obstacle.toStdString();
    EXPECT_FALSE(obstacle.contains("nothing walks")) << obstacle.toStdString();
}

TEST_F(LabTest, APictureWithBlackWallsSaysOnLoadWhatTheResetClears) {
    // The default world has nothing to warn about, so the notice found further down comes from the
    // black pixels alone.
    EXPECT_TRUE(window->loadNotice().isEmpty());
    TWorld picture;
    ASSERT_FALSE(LoadPicture(DefaultWorld.toStdString(), picture));
    // 10 rows of 12 pixels make the 120 that the notice has to name.
    for (int y = 20; y < 30; ++y)
        for (int x = 40; x < 52; ++x)
            picture.SetPixel(x, y, 0x000000);
    QTemporaryDir dir;
    const QString file = dir.filePath("black.bmp");
    ASSERT_FALSE(SavePicture(file.toStdString(), picture));
    ASSERT_TRUE(window->openWorld(file));
    EXPECT_TRUE(window->loadNotice().startsWith("120 pixels"))
        << window->loadNotice().toStdString();
    EXPECT_TRUE(window->loadNotice().contains("reset"));
    // The box is still open although openWorld has returned, so it does not block. That is why no
    // message catcher is needed and the test closes it by hand.
    auto* box = window->findChild<QMessageBox*>("loadNotice");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    box->close();
}

TEST_F(LabTest, SmallThingsOfALesson) {
    // The cursor's read-out goes with the pointer.
    TWorldView* view = window->view();
    QTest::mouseMove(view->viewport(), view->viewportPosOf(QPoint(300, 200)));
    ASSERT_FALSE(window->cursorText().isEmpty());
    // No real pointer leaves the viewport in an offscreen test, so the event that Qt would deliver
    // is sent by hand.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->viewport(), &leave);
    EXPECT_TRUE(window->cursorText().isEmpty());

    // A number typed into a setting is the run's once, when the editing ends.
    auto* ants = window->findChild<QSpinBox*>("settingAntCount");
    ants->setFocus();
    ants->selectAll();
    // The journal's length is remembered so that only what typing adds is looked at. Taking each
    // key on its own would add 6 and then 60; the expected list holds 60 alone.
    const size_t journal = window->currentRun().journal().size();
    QTest::keyClicks(ants, "60");
    QTest::keyClick(ants, Qt::Key_Return);
    std::vector<int> values;
    for (size_t i = journal; i < window->currentRun().journal().size(); ++i)
        values.push_back(window->currentRun().journal()[i].value);
    EXPECT_EQ(values, std::vector<int>{60});

    // Ctrl+Y redoes.
    window->setMaterial(run::Material::Food);
    window->fillRectangle(QRect(10, 10, 5, 5));
    window->undoStack()->undo();
    // A shortcut is matched only in an active window, so the window is activated before the key is
    // sent.
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(window->undoStack()->canRedo());

    // An icon, magnifiers rather than arrows, shortcuts in the tooltips.
    EXPECT_FALSE(window->windowIcon().isNull());
    // The style's own up arrow serves as the picture the zoom icon must not look like; the images
    // are compared pixel by pixel.
    const QImage arrow = window->style()->standardIcon(QStyle::SP_ArrowUp).pixmap(32).toImage();
    EXPECT_NE(window->action("zoomIn")->icon().pixmap(32).toImage(), arrow);
    for (QAction* a : window->findChildren<QAction*>()) {
        // Actions without a shortcut have nothing to mention. The copy command is left out because
        // its tooltip may instead carry the reason why there is no command.
        if (a->shortcut().isEmpty() || a == window->action("copyCommand")) continue;
        EXPECT_TRUE(a->toolTip().contains(a->shortcut().toString(QKeySequence::NativeText)))
            << a->objectName().toStdString() << ": " << a->toolTip().toStdString();
    }
}

TEST_F(LabTest, DevicesAndFifosAreWrittenAsNamed) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // No reader: refused at once, the window not held.
    QElapsedTimer span;
    span.start();
    // Opening a FIFO for writing normally waits until some program opens it for reading. The call
    // has to return with an error instead, and the time limit below would expose a window that was
    // held up.
    const auto error = window->saveWorld(fifo);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("no program reads")) << error->toStdString();
    EXPECT_LT(span.elapsed(), 2000);
    // The name is used as given: no file with an added extension may appear beside the FIFO.
    EXPECT_FALSE(QFile::exists(fifo + ".bmp"));
    // A device as named: nothing beside it.
    QFile::remove("/dev/null.bmp");
    // Writing to the null device succeeds, so no error is returned; what matters is that no
    // ordinary file was created next to it.
    EXPECT_FALSE(window->saveWorld("/dev/null"));
    EXPECT_FALSE(QFile::exists("/dev/null.bmp"));
    EXPECT_FALSE(window->exportPicture("/dev/null"));
    EXPECT_FALSE(QFile::exists("/dev/null.png"));
    QFile::remove("/dev/null.bmp");
    QFile::remove("/dev/null.png");
}

// Out of memory the lab says so and keeps its world. Each case runs in a child of its own
// (a death test, started afresh), its address space limited to `Spare` bytes beyond what
// it uses once the window stands on its world.
TEST(LabMemoryDeathTest, OutOfMemoryLeavesTheWorld) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#endif
    // In this style the child starts the test program afresh and runs this test again up to the
    // death check, instead of continuing from a fork of a process that already has threads. The
    // folder and the picture are therefore made in each child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    // 16384 x 16384 white pixels of 1 bit, some 33 KiB: 1 GiB as a raster.
    const QString big = dir.filePath("big.png");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Made of single-bit pixels, so the file is tiny while the raster it opens into needs 4
        // bytes a pixel.
        const std::string png =
            test::MakePng(16384, 16384, 1, 0, false, [](int, int) { return 1u; });
        file.write(png.data(), static_cast<qint64>(png.size()));
    }
    const QString large = QStringLiteral(SOTRILKA_ASSETS_DIR "/worlds/open2048.bmp");
    // Spare is the address space left for Act; Act is the one operation that has to fail for lack
    // of it.
    struct Case {
        const char* Name;
        uint64_t Spare;
        std::function<void(TLabWindow&)> Act;
    };
    // The big picture needs 16384 x 16384 x 4 bytes = 1 GiB and gets 768 MiB, so it cannot fit. A
    // 2048 x 2048 raster takes 16 MiB, so 96 MiB is room for six of them, which an edit of every
    // pixel has to exceed.
    const Case cases[] = {
        {"open 16384 x 16384", uint64_t{768} << 20, [&](TLabWindow& w) { w.openWorld(big); }},
        {"fill all of 2048 x 2048", uint64_t{96} << 20,
         [](TLabWindow& w) {
             w.setMaterial(run::Material::Obstacle);
             w.fillRectangle(QRect(0, 0, 2048, 2048));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The child passes only if it exits with 0 and its error output matches the pattern. It
        // multiplies the pages in use by the page size, adds Spare and lowers only the soft limit,
        // so that it can raise it again afterwards. The message catcher starts after Act has
        // returned, so the message must not block inside Act.
        EXPECT_EXIT(
            {
                App();
                TLabWindow window(TProgram::Full);
                window.show();
                window.openWorld(large);
                // Painted once before the limit: the painter's threads are there.
                window.grab();
                const std::string before = Fingerprint(window.simulation());
                const std::vector<int32_t> environment = window.environment().Pixels;
                std::ifstream statm("/proc/self/statm");
                uint64_t pages = 0;
                statm >> pages;
                rlimit limit{};
                ::getrlimit(RLIMIT_AS, &limit);
                limit.rlim_cur = pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) + c.Spare;
                ::setrlimit(RLIMIT_AS, &limit);
                c.Act(window);
                // The room back, for the message to be painted.
                limit.rlim_cur = limit.rlim_max;
                ::setrlimit(RLIMIT_AS, &limit);
                TMessageCatcher catcher;
                QTest::qWait(200);
                const bool kept = Fingerprint(window.simulation()) == before &&
                                  window.environment().Pixels == environment;
                std::fprintf(stderr, "%s; %s\n", catcher.texts.join('|').toUtf8().constData(),
                             kept ? "world kept" : "world changed");
                // The child made a folder of its own on its way here: nothing runs its
                // destructor.
                dir.remove();
                std::_Exit(kept ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "Not enough memory.*; world kept");
    }
}

TEST_F(LabTest, TheSpeedSliderSetsTicksASecond) {
    auto* slider = window->findChild<QSlider*>("speedSlider");
    auto* timer = window->findChild<QSpinBox*>("settingTimerInterval");
    ASSERT_NE(slider, nullptr);
    // Position is the slider's step, TicksPerSecond the speed it stands for, and TimerMs the value
    // that the Timer setting has to follow with.
    struct Case {
        int Position;
        int TicksPerSecond;
        int TimerMs;  // the settings panel's Timer
    };
    // At start-up the slider stands at the timer's 40 ms, and can come back to it.
    EXPECT_EQ(window->speed(), 25);
    // Timer and speed are reciprocal: 1000 / 10 = 100 ms and 1000 / 25 = 40 ms. At 10000 ticks a
    // second the Timer is held at 1 ms, so there the speed can no longer be worked out from it.
    for (const Case c : {Case{0, 1, 1000}, Case{3, 10, 100}, Case{7, 100, 10}, Case{10, 1000, 1},
                         Case{13, 10000, 1}, Case{5, 25, 40}}) {
        slider->setValue(c.Position);
        EXPECT_EQ(window->speed(), c.TicksPerSecond);
        EXPECT_EQ(timer->value(), c.TimerMs) << c.TicksPerSecond;
        EXPECT_FALSE(window->maximumSpeed());
    }
    // The Timer setting moves the slider to its speed.
    timer->setValue(200);
    EXPECT_EQ(window->speed(), 5);
    // The right end is the maximum speed, and the status bar says so.
    slider->setValue(slider->maximum());
    EXPECT_TRUE(window->maximumSpeed());
    EXPECT_TRUE(window->action("maximum")->isChecked());
    EXPECT_TRUE(window->statusText().contains("Stopped (maximum speed on)"));
    // The key leaves the maximum speed again, and the slider has to give up its right end as well,
    // so that the two cannot contradict each other.
    QTest::keyClick(window.get(), Qt::Key_M);
    EXPECT_FALSE(window->maximumSpeed());
    EXPECT_LT(slider->value(), slider->maximum());
    // Ten a second, watched for a second and a half.
    slider->setValue(3);
    window->start();
    // Ten a second for 1.5 seconds is about 15 ticks. The lower bound of 8 allows for a slow
    // machine; the upper one of 16 allows a single tick more, because the timer should not run
    // ahead.
    QTest::qWait(1500);
    window->stop();
    EXPECT_GE(window->ticksSinceLoad(), 8u);
    EXPECT_LE(window->ticksSinceLoad(), 16u);
}

TEST_F(LabTest, MarkersAndStrongTrailsAreDrawnOnTheScreenOnly) {
    TSimulation& sim = window->simulation();
    TWorldView* view = window->view();
    EXPECT_FALSE(window->agentMarkers());
    EXPECT_FALSE(window->strongTrails());
    view->setZoom(2);
    const TAnt& ant = sim.Ants[0];
    view->centreOn(QPointF(ant.X, ant.Y));
    // Six pixels away from the ant in both directions. The lesson view turns markers and trails on
    // together, and the trail's pixel must then not be covered by the ant's marker.
    const QPoint trail(ant.X + 6, ant.Y + 6);
    sim.World.SetPixel(trail.x(), trail.y(), 252);
    // Taken after the trail was planted, so any later difference would come from the drawing.
    const std::string before = Fingerprint(sim);
    // Reads a colour as the user would see it: pending repaints are processed first, then the
    // viewport is grabbed at the place where the view says the pixel is.
    const auto shown = [&](QPoint pixel) {
        QApplication::processEvents();
        return view->viewport()->grab().toImage().pixelColor(view->viewportPosOf(pixel));
    };
    // Off: the raster's own colours.
    EXPECT_EQ(shown(trail), QColor(252, 0, 0));
    struct Case {
        std::function<void()> TurnOn;
        QPoint Pixel;
        QColor Seen;
    };
    // The same trail pixel is reached by the single option and by the action that turns both on,
    // and must look the same either way.
    const Case cases[] = {
        {[&] { window->setAgentMarkers(true); }, QPoint(ant.X, ant.Y), MarkerColour(TMarker::Ant)},
        {[&] { window->setStrongTrails(true); }, trail, StrongColourOf(252)},
        {[&] { window->action("lessonView")->trigger(); }, trail, StrongColourOf(252)},
    };
    for (const Case& c : cases) {
        // Clears both options first, so that each case shows the effect of its own switch and not
        // what the case before it left on.
        window->setLessonView(false);
        c.TurnOn();
        EXPECT_EQ(shown(c.Pixel), c.Seen);
        EXPECT_EQ(Fingerprint(sim), before);  // never into the raster
    }
    EXPECT_TRUE(window->agentMarkers() && window->strongTrails());
    // The exported picture is the raster's.
    QTemporaryDir dir;
    ASSERT_FALSE(window->exportPicture(dir.filePath("shown.png")));
    TWorld exported;
    ASSERT_FALSE(LoadPicture(dir.filePath("shown.png").toStdString(), exported));
    EXPECT_TRUE(exported.Pixels == sim.World.Pixels);
    // 40 is above the permitted size and is held at the largest one rather than refused.
    window->setMarkerSize(40);
    EXPECT_EQ(window->markerSize(), MarkerSizeMax);
}

TEST_F(LabTest, PresentationIsOneKeyInAndOut) {
    auto* settings = window->findChild<QDockWidget*>("settingsDock");
    auto* charts = window->findChild<QDockWidget*>("chartsDock");
    // The same key enters and leaves. On the way in, the settings and the tool bar go while the
    // charts stay; on the way out, what was hidden has to be back.
    QTest::keyClick(window.get(), Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(window->presentation());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_FALSE(settings->isVisible());
    EXPECT_FALSE(window->findChild<QToolBar*>("mainToolBar")->isVisible());
    EXPECT_TRUE(charts->isVisible());
    // The tick count in the status bar has to be in large type here, at least 18 points.
    EXPECT_GE(window->statusBar()->findChild<QLabel*>("statusTicks")->font().pointSizeF(), 18);
    QTest::keyClick(window.get(), Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_FALSE(window->presentation());
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(window->findChild<QToolBar*>("mainToolBar")->isVisible());
}

TEST_F(LabTest, SettingsAreKeptAsAnExperimentTheBatchRunnerReads) {
    const std::vector<std::pair<TSettingId, int>> settings{
        {TSettingId::AntCount, 40}, {TSettingId::TurnPercent, 25}, {TSettingId::PredatorCount, 9}};
    for (const auto& [id, value] : settings)
        window->setSettingValue(id, value);
    window->restartWithSeed(77);
    QTemporaryDir dir;
    const QString file = dir.filePath("lesson.txt");
    ASSERT_FALSE(window->saveSettings(file));
    // Every setting and then the seed is moved away from the saved values, so whatever is right
    // after openSettings must have come from the file.
    window->resetSettingsToDefaults();
    for (const TSetting& s : Settings)
        EXPECT_EQ(window->settingValue(s.Id), s.Default);
    window->restartWithSeed(0);
    ASSERT_FALSE(window->openSettings(file));
    EXPECT_EQ(window->seed(), 77u);
    for (const auto& [id, value] : settings)
        EXPECT_EQ(window->settingValue(id), value);
    // Equal to a batch run of 50 ticks from the start, so opening the settings has to begin the
    // run anew and not merely change values in the one under way.
    window->step(50);
    EXPECT_EQ(Fingerprint(window->simulation()), Fingerprint(*BatchRun(settings, 50, 77)));
    // The batch runner takes the file as its experiment.
    QProcess batch;
    batch.start(SOTRILKA_BATCH_DIR "/sotrilka_batch",
                {"--experiment", file, "--ticks", "50", "--state", dir.filePath("state.txt")});
    ASSERT_TRUE(batch.waitForFinished(60000));
    EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    QFile state(dir.filePath("state.txt"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // The batch run is left running; the lab stands stopped.
    std::string batchState = state.readAll().toStdString();
    // The line including its line break is 10 characters long, which is the length replaced below.
    // It is searched for with the 1, so a batch run that had stopped would fail the assertion.
    const size_t running = batchState.find("Running 1\n");
    ASSERT_NE(running, std::string::npos);
    batchState.replace(running, 10, "Running 0\n");
    EXPECT_TRUE(batchState == observe::stateText(window->simulation()));
    // A line out of range: a message, and every setting as it was.
    QFile bad(dir.filePath("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first line is valid and the second is out of range. AntCount must stay at 40 and not
    // become 90, so the file is taken as a whole or not at all.
    bad.write("--set AntCount=90\n--set TurnPercent=400\n");
    bad.close();
    const auto error = window->openSettings(bad.fileName());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("line 2")) << error->toStdString();
    EXPECT_EQ(window->settingValue(TSettingId::AntCount), 40);
}

TEST_F(LabTest, APaintedWorldIsOfferedBackAfterACrash) {
    // A copy left by an earlier test run would otherwise make the check for its existence below
    // pass without anything having been written.
    QFile::remove(window->autosaveFile());
    window->setMaterial(run::Material::Obstacle);
    window->fillRectangle(QRect(50, 60, 10, 10));
    window->autosaveNow();
    ASSERT_TRUE(QFile::exists(window->autosaveFile()));
    // Destroying the window skips its close event: no question is asked and the autosave stays
    // behind, as after a crash.
    window.reset();  // ended without a word
    // The second window opens no world by itself here, so the picture, its name and the edit must
    // all come from the restored copy.
    window = std::make_unique<TLabWindow>(TProgram::Full);
    window->setLanguage("en");
    window->show();
    {
        // Has to exist before offerRestore, which asks its question in a modal box and waits for
        // the answer.
        TMessageAnswer answer(QMessageBox::Yes);
        ASSERT_TRUE(window->offerRestore());
        EXPECT_EQ(answer.texts.size(), 1);
    }
    EXPECT_EQ(window->environment().Pixel(55, 65), TLabWindow::ObstaclePaint);
    EXPECT_EQ(window->simulation().World.Pixel(55, 65), TLabWindow::ObstaclePaint);
    // Restored edits still count as unsaved, since the picture's own file has not received them.
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().contains("prostredi1.bmp"));
    // Its command starts from the picture and paints the edit.
    ASSERT_TRUE(window->batchCommand());
    // Closed with the edits thrown away: its autosave goes with them.
    {
        TMessageAnswer answer(QMessageBox::Discard);
        // Discard is a decision about the edits, so the next start must have nothing left to
        // offer; the missing file below proves it.
        EXPECT_TRUE(window->close());
    }
    EXPECT_FALSE(QFile::exists(window->autosaveFile()));
}

TEST_F(LabTest, ThePupilsHelpShowsEveryColourAndAgentInBothLanguages) {
    for (const QString language : {"en", "cs"}) {
        window->setLanguage(language);
        const QString html = window->pupilsHelpHtml();
        for (size_t i = 0; i < ColourClassCount; ++i)
            EXPECT_TRUE(html.contains(NameOf(static_cast<TColourClass>(i)).toHtmlEscaped()))
                << language.toStdString() << ' ' << i;
        // A picture for every colour and agent, and one of the world.
        EXPECT_GE(html.count("<img src=\"data:image/png;base64,"),
                  static_cast<qsizetype>(ColourClassCount + 4 + 1));
        // A heading that exists only in the English text: present in English and absent in Czech,
        // it shows that the page itself was translated and not only the colour names.
        EXPECT_EQ(html.contains("How the ants find food"), language == "en");
    }
    window->action("pupilsHelp")->trigger();
    // The dialog can be found and tested after trigger() has returned, so it is shown without
    // blocking.
    auto* dialog = window->findChild<QDialog*>("pupilsHelp");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

// Both translation files list every string the lab shows, context by context, and the
// Czech one translates each (the English one may leave a string as its source is).
TEST(LabTranslationTest, BothFilesListEveryStringAndCzechTranslatesEach) {
    // What one file contributes: the keys it lists and, separately, the sources that have no
    // usable translation.
    struct Strings {
        QSet<QString> sources;  // "context / source"
        QStringList untranslated;
    };
    // Used for both files, so the two are judged by the same rules. Its checks are EXPECTs because
    // the lambda has to return a value.
    const auto read = [](const QString& name) {
        Strings strings;
        QFile file(QStringLiteral(SOTRILKA_LAB_TRANSLATIONS "/") + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QXmlStreamReader xml(&file);
        QString context;
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
                // The context is part of the key, since the same source text may occur in several
                // contexts and must then be listed in each of them.
                strings.sources.insert(context + " / " + source);
            } else if (xml.name() == QLatin1String("translation")) {
                // The attribute is read while the reader still stands on the start tag; reading
                // the text moves it past.
                const bool unfinished =
                    xml.attributes().value("type") == QLatin1String("unfinished");
                // A text with plural forms keeps them in child elements. Without this flag the
                // reader would report an error on the first child instead of collecting their
                // text.
                if (xml.readElementText(QXmlStreamReader::IncludeChildElements)
                        .trimmed()
                        .isEmpty() ||
                    unfinished) {
                    strings.untranslated << source;
                }
            }
        }
        EXPECT_FALSE(xml.hasError())
            << name.toStdString() << ": " << xml.errorString().toStdString() << " line "
            << xml.lineNumber();
        return strings;
    };
    const Strings czech = read("sotrilka_lab_cs.ts");
    const Strings english = read("sotrilka_lab_en.ts");
    // Two empty files would agree with each other, so a minimum number of strings is demanded
    // before they are compared.
    EXPECT_GT(czech.sources.size(), 100);
    QStringList onlyCzech = QStringList(czech.sources.begin(), czech.sources.end());
    QStringList onlyEnglish = QStringList(english.sources.begin(), english.sources.end());
    // Removes from each list what the other file has. What remains is exactly the difference in
    // each direction, and the messages can name it.
    onlyCzech.removeIf([&](const QString& s) { return english.sources.contains(s); });
    onlyEnglish.removeIf([&](const QString& s) { return czech.sources.contains(s); });
    EXPECT_TRUE(onlyCzech.isEmpty()) << "not in English: " << onlyCzech.join(" | ").toStdString();
    EXPECT_TRUE(onlyEnglish.isEmpty()) << "not in Czech: " << onlyEnglish.join(" | ").toStdString();
    // Asked of the Czech file only; the English one may leave a string empty, in which case the
    // source text itself is shown.
    EXPECT_TRUE(czech.untranslated.isEmpty()) << czech.untranslated.join(" | ").toStdString();
}

TEST_F(LabTest, CzechIsCompleteAndNoInternalNameShows) {
    // What the window shows: the actions, labels, buttons, docks, menus and help.
    const auto shown = [this] {
        QStringList texts;
        for (const QAction* a : window->findChildren<QAction*>())
            texts << a->text() << a->toolTip();
        for (const QLabel* l : window->findChildren<QLabel*>())
            texts << l->text() << l->toolTip();
        for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
            texts << b->text() << b->toolTip();
        for (const QDockWidget* d : window->findChildren<QDockWidget*>())
            texts << d->windowTitle();
        for (const QMenu* m : window->findChildren<QMenu*>())
            texts << m->title();
        texts << window->statusText() << window->pupilsHelpHtml();
        return texts;
    };
    // A few ticks and a pixel under the cursor, so that the status texts are filled in and are
    // searched along with the rest.
    window->step(3);
    window->hoverPixel(QPoint(300, 200));
    window->setLanguage("en");
    const QStringList english = shown();
    window->setLanguage("cs");
    const QStringList czech = shown();
    // Names from the code that a user should not meet: the setting names and the column names
    // written with underscores. A column that is a plain word without one could rightly appear in
    // a text and is left out.
    QStringList internal{"TickCount"};
    for (const TSetting& s : Settings)
        internal << QString::fromLatin1(s.Name.data(), static_cast<qsizetype>(s.Name.size()));
    for (const std::string_view column : observe::CountColumns)
        if (column.find('_') != std::string_view::npos)
            internal << QString::fromLatin1(column.data(), static_cast<qsizetype>(column.size()));
    for (const QStringList* texts : {&english, &czech}) {
        for (const QString& text : *texts)
            for (const QString& name : internal)
                EXPECT_FALSE(text.contains(name))
                    << name.toStdString() << " in " << text.toStdString();
    }
    // Every action's text is Czech, but for the few that are the same in both languages.
    const QSet<QString> same{"&1:1", "&Reset", "English", QString::fromUtf8("Čeština"),
                             "3",    "5",      "7",       "9",
                             "12",   "Timer:"};
    // The language may change the texts but not their number; a different count would mean that
    // items appeared or vanished with the switch.
    ASSERT_EQ(english.size(), czech.size());
    QStringList untranslated;
    for (const QAction* a : window->findChildren<QAction*>()) {
        if (a->text().isEmpty() || same.contains(a->text())) continue;
        // The window is in Czech at this point, so a text that also occurs in the English list was
        // left as it was. Actions without an object name are passed over, since the widgets of Qt
        // bring some of their own.
        if (english.contains(a->text()) && !a->objectName().isEmpty()) untranslated << a->text();
    }
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(", ").toStdString();
    EXPECT_TRUE(window->statusText().contains(QString::fromUtf8("Proběhlo tiků: 3")))
        << window->statusText().toStdString();
}
}  // namespace
}  // namespace sotrilka::lab
