// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window kept busy: the timer at 1 ms while the menu, the settings panel and
// the picture dialog are used, and the window closed in the middle of a run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/window_test_support.h"
#include "tick/tick.h"
#include "ui/sotrilka_form.h"
#include "ui/world_view.h"
#include "world/colours.h"

namespace sotrilka {
namespace {

using test::App;
using test::TModalAnswerer;
using test::WaitFor;

// A user types a name only once the dialog has listed its folder.
void Choose(QFileDialog* dialog, const QString& file) {
    auto* list = dialog->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }));
    QTest::qWait(20);
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(file);
    static_cast<QDialog*>(dialog)->accept();  // protected in QFileDialog
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// White ground with a patch of food: small enough that the largest counts crowd it.
void WriteSmallWorld(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 2; y < 8; ++y) {
        for (int x = 2; x < 8; ++x)
            image.setPixel(x, y, qRgb(0, 0x80, 0));
    }
    ASSERT_TRUE(image.save(path, "BMP")) << path.toStdString();
}

struct TCounts {
    const char* Name;
    int Ants, Guards, Predators;
};
constexpr TCounts DefaultCounts{"default counts", 10, 5, 5};
constexpr TCounts MaximumCounts{"maximum counts", 255, 100, 100};

struct TWithApplication {
    TWithApplication() { App(); }
};

class BusyWindowTest : public testing::Test, private TWithApplication {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ASSERT_TRUE(QFile::copy(SOTRILKA_ASSETS_DIR "/prostredi1.bmp", path("prostredi1.bmp")));
    }
    void TearDown() override {
        form.reset();
        QDir::setCurrent(previousDir);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Starts the window on the default picture with the timer at 1 ms and the given counts
    // seeded through the panel, stopped.
    Tsotrilka_form& start(TProgram program, const TCounts& counts) {
        form = std::make_unique<Tsotrilka_form>(program);
        ticks = 0;
        QObject::connect(timer(), &QTimer::timeout, [this] { ++ticks; });
        form->show();
        EXPECT_TRUE(WaitFor([&] { return form->isActivated(); }));
        EXPECT_TRUE(answerer.Messages.empty());
        EXPECT_EQ(sim().World.Width, 624);
        trigger("Nastaven1");
        bar(4)->setValue(1);
        bar(1)->setValue(counts.Ants);
        bar(5)->setValue(counts.Guards);
        bar(6)->setValue(counts.Predators);
        QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);
        EXPECT_EQ(timer()->interval(), 1);
        return *form;
    }

    TSimulation& sim() { return form->simulation(); }
    template <class T>
    T* child(const char* name) {
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QScrollBar* bar(int n) { return child<QScrollBar>(qPrintable(QString("ScrollBar%1").arg(n))); }
    QTimer* timer() { return child<QTimer>("Timer1"); }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }

    // Lets at least n more timer events run.
    bool runTicks(uint64_t n) {
        const uint64_t until = ticks + n;
        return WaitFor([&] { return ticks >= until; });
    }

    QTemporaryDir dir;
    QString previousDir;
    TModalAnswerer answerer;
    std::unique_ptr<Tsotrilka_form> form;
    uint64_t ticks = 0;  // timer events of the window's timer, each one tick
};

struct TRun {
    TProgram Program;
    TCounts Counts;
};
const TRun Runs[] = {
    {TProgram::Full, DefaultCounts},
    {TProgram::Full, MaximumCounts},
    {TProgram::AntsOnly, DefaultCounts},
    {TProgram::AntsOnly, MaximumCounts},
};

std::string Describe(const TRun& run) {
    return std::string(run.Program == TProgram::Full ? "full, " : "ants only, ") + run.Counts.Name;
}

// The state a tick reads and writes, besides the parameters.
void ExpectSameState(const TSimulation& actual, const TSimulation& expected) {
    EXPECT_EQ(actual.World.Width, expected.World.Width);
    EXPECT_EQ(actual.World.Height, expected.World.Height);
    EXPECT_TRUE(actual.World.Pixels == expected.World.Pixels);
    EXPECT_EQ(actual.RandomState.S, expected.RandomState.S);
    EXPECT_EQ(actual.Params.TickCount, expected.Params.TickCount);
    EXPECT_EQ(actual.ShowCount, expected.ShowCount);
    // Whole arrays at once, so that a difference is one failure rather than hundreds.
    auto places = [](const TSimulation& sim) {
        std::vector<int32_t> v;
        for (const TAnt& ant : sim.Ants)
            v.insert(v.end(), {ant.X, ant.Y, ant.UnderColour});
        for (const TGuard& guard : sim.Guards)
            v.insert(v.end(), {guard.X, guard.Y, guard.UnderColour, guard.Active});
        for (const TPredator& predator : sim.Predators)
            v.insert(v.end(), {predator.X, predator.Y, predator.UnderColour, predator.Active});
        return v;
    };
    EXPECT_TRUE(places(actual) == places(expected));
}

// ---------------------------------------------------------------------------------------
// Menu and panel at full speed

TEST_F(BusyWindowTest, StartStopResetAndOkAtOneMillisecond) {
    for (const TRun& run : Runs) {
        SCOPED_TRACE(Describe(run));
        start(run.Program, run.Counts);
        ASSERT_EQ(sim().Params.AntCount, run.Counts.Ants);
        ASSERT_EQ(sim().Params.GuardLimit, GuardColourBase + run.Counts.Guards);
        ASSERT_EQ(sim().Params.PredatorCount, run.Counts.Predators);

        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(round);
            trigger("Spus1");
            const uint64_t shows = sim().ShowCount;
            ASSERT_TRUE(runTicks(3));
            EXPECT_GT(sim().ShowCount, shows);  // each running tick shows the ants' moves

            if (round % 3 == 1) {
                // Reset while running: Running stays, the run goes on over the new world.
                const uint16_t tickCount = sim().Params.TickCount;
                trigger("Reset1");
                EXPECT_TRUE(sim().Params.Running);
                EXPECT_EQ(sim().Params.TickCount, tickCount);
                ASSERT_TRUE(runTicks(2));
            }
            if (round % 3 == 2) {
                // OK while running hides the panel, reseeds and keeps TickCount.
                trigger("Nastaven1");
                const uint16_t tickCount = sim().Params.TickCount;
                const uint32_t draws = sim().RandomState.S;
                QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);
                EXPECT_FALSE(child<QGroupBox>("Nastaveni")->isVisible());
                EXPECT_NE(sim().RandomState.S, draws);
                EXPECT_EQ(sim().Params.TickCount, tickCount);
                EXPECT_TRUE(sim().Params.Running);
                ASSERT_TRUE(runTicks(2));
            }

            trigger("Zastav1");
            EXPECT_FALSE(sim().Params.Running);
            // The first stopped tick may still repaint the nest or reset; then all is still.
            ASSERT_TRUE(runTicks(1));
            const std::vector<int32_t> still = sim().World.Pixels;
            const uint16_t tickCount = sim().Params.TickCount;
            const uint32_t draws = sim().RandomState.S;
            ASSERT_TRUE(runTicks(5));
            EXPECT_TRUE(sim().World.Pixels == still);
            EXPECT_EQ(sim().Params.TickCount, tickCount);
            EXPECT_EQ(sim().RandomState.S, draws);

            if (round % 4 == 3) {
                // Reset while stopped shows the new world at once, and it stays still.
                const uint64_t resetShows = sim().ShowCount;
                trigger("Reset1");
                EXPECT_EQ(sim().ShowCount, resetShows + 1);
                EXPECT_NE(sim().RandomState.S, draws);
                const std::vector<int32_t> seeded = sim().World.Pixels;
                ASSERT_TRUE(runTicks(3));
                EXPECT_FALSE(sim().Params.Running);
                EXPECT_TRUE(sim().World.Pixels == seeded);
            }
        }
        EXPECT_TRUE(answerer.Messages.empty());
        form.reset();
    }
}

// ---------------------------------------------------------------------------------------
// The picture dialog while the simulation runs

TEST_F(BusyWindowTest, PicturesLoadAndBrokenOnesLeaveTheRunUntouched) {
    WriteSmallWorld(path("small.bmp"), 60, 40);
    const QByteArray good = ReadBytes(path("small.bmp"));
    ASSERT_GT(good.size(), 100);
    WriteBytes(path("text.bmp"), "plain text, no picture");
    WriteBytes(path("signature.bmp"), "BM");
    WriteBytes(path("truncated.bmp"), good.left(good.size() / 2));
    WriteBytes(path("headers.bmp"), good.left(30));

    for (const TRun& run : {Runs[1], Runs[3]}) {
        SCOPED_TRACE(Describe(run));
        start(run.Program, run.Counts);
        trigger("Spus1");
        ASSERT_TRUE(runTicks(5));

        // A good picture replaces the world and the run goes on over it.
        answerer.DialogHandlers.push_back(
            [&](QFileDialog* dialog) { Choose(dialog, path("small.bmp")); });
        trigger("Prosted1");
        EXPECT_TRUE(answerer.Messages.empty());
        EXPECT_EQ(sim().World.Width, 60);
        EXPECT_EQ(sim().World.Height, 40);
        EXPECT_TRUE(sim().Params.Running);
        const uint64_t shows = sim().ShowCount;
        ASSERT_TRUE(runTicks(5));
        EXPECT_GT(sim().ShowCount, shows);

        // A broken one: every tick that ran meanwhile ran on the old world as if the load
        // had never been tried. Replaying the same ticks on a copy must give the same state.
        for (const char* broken : {"text.bmp", "signature.bmp", "truncated.bmp", "headers.bmp"}) {
            SCOPED_TRACE(broken);
            TSimulation replay = sim();
            const uint64_t ticksBefore = ticks;
            const size_t messages = answerer.Messages.size();
            answerer.DialogHandlers.push_back(
                [&](QFileDialog* dialog) { Choose(dialog, path(broken)); });
            trigger("Prosted1");
            ASSERT_EQ(answerer.Messages.size(), messages + 1);
            EXPECT_EQ(answerer.Messages.back().Icon, QMessageBox::Critical);
            EXPECT_TRUE(answerer.Messages.back().Text.endsWith('.'));
            EXPECT_GT(ticks, ticksBefore);  // the dialog and the box did not hold the timer
            for (uint64_t t = ticksBefore; t < ticks; ++t)
                SimulationTick(replay);
            ExpectSameState(sim(), replay);
            EXPECT_TRUE(sim().Params.Running);
            const uint64_t after = sim().ShowCount;
            ASSERT_TRUE(runTicks(3));
            EXPECT_GT(sim().ShowCount, after);
        }
        EXPECT_EQ(answerer.Messages.front().Text, "Bitmap image is not valid.");
        answerer.Messages.clear();
        form.reset();
    }
}

// ---------------------------------------------------------------------------------------
// Every scroll bar, to its ends, while running

struct TBarRow {
    int ScrollBar;
    const char* Label;
    const char* Suffix;
    std::function<int(const TSimulation&, const QTimer&)> Stored;  // the position it holds
};

const TBarRow BarRows[] = {
    {1, "Label2", "", [](auto& s, auto&) { return int{s.Params.AntCount}; }},
    {2, "Label4", "", [](auto& s, auto&) { return int{s.Params.ActionRadius}; }},
    {3, "Label6", "%",
     [](auto& s, auto&) {
         return static_cast<int>(std::lround(double{s.Params.TurnProbability} * 100));
     }},
    {4, "Label8", " ms", [](auto&, auto& t) { return t.interval(); }},
    {5, "Label10", "", [](auto& s, auto&) { return s.Params.GuardLimit - GuardColourBase; }},
    {6, "Label12", "", [](auto& s, auto&) { return int{s.Params.PredatorCount}; }},
    {7, "Label14", "", [](auto& s, auto&) { return int{s.Params.FightLength}; }},
    {8, "Label16", "", [](auto& s, auto&) { return int{s.Params.NestRadius}; }},
    {9, "Label18", "", [](auto& s, auto&) { return int{s.Params.NestRedrawPeriod}; }},
    {10, "Label20", "", [](auto& s, auto&) { return int{s.Params.WorldResetPeriod}; }},
};

TEST_F(BusyWindowTest, EveryScrollBarToItsEndsWhileRunning) {
    for (const TRun& run : {Runs[1], Runs[2]}) {
        SCOPED_TRACE(Describe(run));
        start(run.Program, run.Counts);
        trigger("Nastaven1");
        trigger("Spus1");
        const QTimer& clock = *timer();

        for (const TBarRow& row : BarRows) {
            SCOPED_TRACE(std::string("ScrollBar") + std::to_string(row.ScrollBar));
            QScrollBar* scrollBar = bar(row.ScrollBar);
            auto expectHeld = [&](int p) {
                EXPECT_EQ(scrollBar->value(), p);
                EXPECT_EQ(child<QLabel>(row.Label)->text(), QString::number(p) + row.Suffix);
                EXPECT_EQ(row.Stored(sim(), clock), p);
            };
            const int lo = scrollBar->minimum();
            const int hi = scrollBar->maximum();
            // A slow timer would make the run wait for its next tick.
            const uint64_t settle = row.ScrollBar == 4 ? 0 : 2;

            scrollBar->setValue(lo);
            expectHeld(lo);
            ASSERT_TRUE(runTicks(settle));
            scrollBar->setValue(hi);
            expectHeld(hi);
            ASSERT_TRUE(runTicks(settle));

            // By keys: past either end the position stays at the end.
            QTest::keyClick(scrollBar, Qt::Key_Home);
            expectHeld(lo);
            QTest::keyClick(scrollBar, Qt::Key_Left);
            QTest::keyClick(scrollBar, Qt::Key_PageDown);
            expectHeld(lo);
            QTest::keyClick(scrollBar, Qt::Key_Right);
            expectHeld(lo + 1);
            ASSERT_TRUE(runTicks(settle));
            QTest::keyClick(scrollBar, Qt::Key_End);
            expectHeld(hi);
            QTest::keyClick(scrollBar, Qt::Key_Right);
            QTest::keyClick(scrollBar, Qt::Key_PageUp);
            expectHeld(hi);
            QTest::keyClick(scrollBar, Qt::Key_Left);
            expectHeld(hi - 1);
            ASSERT_TRUE(runTicks(settle));
            if (row.ScrollBar == 4) {
                QTest::keyClick(scrollBar, Qt::Key_Home);
                expectHeld(1);
                ASSERT_TRUE(runTicks(5));
            }
        }

        // Reseed with every setting at one end, then the other, and run on.
        for (const bool toMaximum : {true, false}) {
            SCOPED_TRACE(toMaximum ? "all at maximum" : "all at minimum");
            for (const TBarRow& row : BarRows) {
                QScrollBar* scrollBar = bar(row.ScrollBar);
                if (row.ScrollBar != 4)
                    scrollBar->setValue(toMaximum ? scrollBar->maximum() : scrollBar->minimum());
            }
            QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);
            EXPECT_TRUE(sim().Params.Running);
            ASSERT_TRUE(runTicks(60));
            trigger("Nastaven1");
        }
        EXPECT_TRUE(answerer.Messages.empty());
        form.reset();
    }
}

// ---------------------------------------------------------------------------------------
// Closing in the middle of a run

TEST_F(BusyWindowTest, CloseMidRunStopsTheTimerAndNoTickRunsAfter) {
    for (const TRun& run : Runs) {
        SCOPED_TRACE(Describe(run));
        start(run.Program, run.Counts);
        trigger("Nastaven1");
        trigger("Spus1");
        ASSERT_TRUE(runTicks(20));

        form->close();
        EXPECT_FALSE(timer()->isActive());
        EXPECT_EQ(sim().World.Width, 0);
        EXPECT_TRUE(sim().World.Pixels.empty());
        const uint64_t closedAt = ticks;
        const uint64_t shows = sim().ShowCount;
        const uint16_t tickCount = sim().Params.TickCount;
        const uint64_t paints = form->worldView()->paints();
        QTest::qWait(100);
        EXPECT_EQ(ticks, closedAt);
        EXPECT_EQ(sim().ShowCount, shows);
        EXPECT_EQ(sim().Params.TickCount, tickCount);
        EXPECT_EQ(form->worldView()->paints(), paints);

        // A scroll bar moved after the close must not wake the timer again.
        bar(4)->setValue(2);
        QTest::qWait(30);
        EXPECT_FALSE(timer()->isActive());
        EXPECT_EQ(ticks, closedAt);
        form.reset();
    }
}

TEST_F(BusyWindowTest, CloseWhileThePictureDialogIsOpen) {
    start(TProgram::Full, MaximumCounts);
    trigger("Spus1");
    ASSERT_TRUE(runTicks(5));
    uint64_t closedAt = 0;
    answerer.DialogHandlers.push_back([&](QFileDialog* dialog) {
        QTest::qWait(30);  // the run goes on behind the dialog
        form->close();
        closedAt = ticks;
        QTest::qWait(50);
        dialog->reject();
    });
    trigger("Prosted1");
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(ticks, closedAt);
    EXPECT_EQ(sim().World.Width, 0);
    QTest::qWait(50);
    EXPECT_EQ(ticks, closedAt);
}

TEST_F(BusyWindowTest, DestroyedMidRunWithoutClose) {
    // An application that quits some other way destroys the window with its timer live.
    start(TProgram::Full, MaximumCounts);
    trigger("Spus1");
    ASSERT_TRUE(runTicks(10));
    ASSERT_TRUE(timer()->isActive());
    form.reset();
    QTest::qWait(50);
}

}  // namespace
}  // namespace sotrilka

// ---------------------------------------------------------------------------------------
// Paints at the screen's refresh rate

namespace sotrilka {
namespace {

// Runs the window for `ms` and gives its ticks and paints.
struct TRate {
    double Ticks = 0, Paints = 0;
};

TEST_F(BusyWindowTest, PaintsAtMostOncePerRefreshAndTicksNeverWaitForAPaint) {
    start(TProgram::Full, MaximumCounts);
    TWorldView& view = *form->findChild<TWorldView*>();
    const qint64 frame = view.frameInterval();
    EXPECT_EQ(frame, 16'666'667);  // the offscreen screen refreshes at 60 Hz
    trigger("Spus1");

    auto measure = [&](qint64 frameInterval, int ms) {
        view.setFrameInterval(frameInterval);
        const uint64_t t0 = ticks, p0 = view.paints();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(ms);
        const double s = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        return TRate{static_cast<double>(ticks - t0) / s,
                     static_cast<double>(view.paints() - p0) / s};
    };
    // Alternating blocks, so that both ways see the same load on the machine.
    TRate coalesced, everyRequest;
    for (int block = 0; block < 4; ++block) {
        const TRate a = measure(frame, 250);
        const TRate b = measure(0, 250);
        coalesced.Ticks += a.Ticks / 4;
        coalesced.Paints += a.Paints / 4;
        everyRequest.Ticks += b.Ticks / 4;
        everyRequest.Paints += b.Paints / 4;
        // A block may begin with the paint of the one before.
        EXPECT_LE(a.Paints, 60.0 + 4.0) << "block " << block;
    }
    RecordProperty("coalesced_ticks_per_s", std::to_string(coalesced.Ticks));
    RecordProperty("coalesced_paints_per_s", std::to_string(coalesced.Paints));
    RecordProperty("every_request_ticks_per_s", std::to_string(everyRequest.Ticks));
    RecordProperty("every_request_paints_per_s", std::to_string(everyRequest.Paints));
    // The rates are recorded, not compared: quarter-second blocks on a shared machine (and
    // under the sanitizers) differ too much for a bound; bench/window_load measures them.
    // What can be tested is that a tick never waits for a paint: a burst of timer events
    // with no other event handled between them runs every tick and paints nothing.
    EXPECT_GT(coalesced.Paints, 5.0);  // still a moving picture
    view.setFrameInterval(frame);
    const uint64_t paintsBefore = view.paints();
    const uint64_t showsBefore = form->simulation().ShowCount;
    for (int i = 0; i < 50; ++i)
        form->Timer1Timer();
    EXPECT_EQ(view.paints(), paintsBefore);
    EXPECT_GE(form->simulation().ShowCount, showsBefore + 50);  // every tick shows at least once
    EXPECT_TRUE(view.showPending());
}

TEST_F(BusyWindowTest, TheLastTickBeforeStoppingIsPainted) {
    for (const TRun& run : Runs) {
        SCOPED_TRACE(Describe(run));
        start(run.Program, run.Counts);
        TWorldView& view = *form->findChild<TWorldView*>();
        int awaited = 0;
        for (int round = 0; round < 20; ++round) {
            trigger("Spus1");
            ASSERT_TRUE(runTicks(3 + static_cast<uint64_t>(round % 4)));
            trigger("Zastav1");
            // No agent moves any more; a show asked for within the frame is still painted.
            const bool pending = view.showPending();
            const uint64_t paints = view.paints();
            ASSERT_TRUE(WaitFor([&] { return !view.showPending(); })) << "round " << round;
            if (pending) {
                ++awaited;
                EXPECT_GT(view.paints(), paints) << "round " << round;
            }
        }
        EXPECT_GT(awaited, 0);  // a stop within a frame of the last paint happened
    }
}

}  // namespace
}  // namespace sotrilka
