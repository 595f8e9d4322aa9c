// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner's --at against the window's own controls used at the same ticks: the
// same trace, tick for tick.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/run.h"
#include "observe/trace.h"
#include "tests/ui/window_test_support.h"
#include "ui/sotrilka_form.h"

namespace sotrilka {
namespace {

using test::App;
using test::TModalAnswerer;
using test::WaitFor;

// Runs each case twice inside one temporary directory: first through batch::runBatch, which writes
// a trace file, then through a real Tsotrilka_form whose controls perform() operates. Both runs
// take their actions from the same parsed options, so they follow one schedule. The test calls the
// form's tick itself, collects a trace line after each one and compares the result with the file.
// Dialogs that open on the way are answered by the fixture's TModalAnswerer, which polls from its
// own timer.
struct TActionCase {
    const char* Name;
    bool Lite;
    // Serves both as --ticks and as the bound of the window's loop, so an action scheduled later
    // than this would not be performed in the window.
    uint64_t Ticks;
    std::vector<std::string> At;  // --at values
};

const TActionCase ActionCases[] = {
    {"settings while running, then OK",
     false,
     260,
     {"100:AntCount=50", "150:TurnPercent=30", "150:GuardCount=40", "200:ok"}},
    {"reset, stop and start", false, 200, {"50:reset", "80:stop", "120:start", "120:reset"}},
    {"a picture loaded while running", false, 150, {"60:load=other.bmp", "100:NestRadius=60"}},
    {"before the first tick", false, 120, {"0:PredatorCount=40", "0:ok", "0:stop", "30:start"}},
    {"ants only", true, 200, {"40:AntCount=200", "90:ok", "140:load=other.bmp"}},
};

// GoogleTest finds this by argument-dependent lookup and names the case in its output instead of
// dumping the struct's bytes.
void PrintTo(const TActionCase& c, std::ostream* out) {
    *out << c.Name;
}

// First among the fixture's bases, so that the application exists before any member.
struct TWithApplication {
    TWithApplication() { App(); }
};

class WindowActionsTest : public testing::TestWithParam<TActionCase>, private TWithApplication {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previousDir = QDir::currentPath();
        ASSERT_TRUE(
            QFile::copy(SOTRILKA_ASSETS_DIR "/prostredi1.bmp", dir.filePath("prostredi1.bmp")));
        ASSERT_TRUE(
            QFile::copy(SOTRILKA_ASSETS_DIR "/worlds/crumbs.bmp", dir.filePath("other.bmp")));
        // The relative names used below, batch.trace and other.bmp among them, resolve against
        // this directory in both runs.
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        // The form goes while the case's directory is still current; the directory is then left
        // before dir's destructor removes it.
        form.reset();
        QDir::setCurrent(previousDir);
    }

    // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void.
    template <class T>
    T* child(const char* name) {
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // What a user does in the window for one --at action.
    void perform(const run::Control& a) {
        switch (a.kind) {
            case run::ControlKind::Setting: {
                // The control's name is built from the setting's number: a ScrollBar of 3 gives
                // "ScrollBar3".
                const std::string bar =
                    "ScrollBar" + std::to_string(SettingOf(a.setting).ScrollBar);
                child<QScrollBar>(bar.c_str())->setValue(a.value);
                break;
            }
            case run::ControlKind::Reset:
                child<QAction>("Reset1")->trigger();
                break;
            case run::ControlKind::Ok:
                child<QAction>("Nastaven1")->trigger();
                child<QAbstractButton>("BitBtn1")->click();
                break;
            case run::ControlKind::Start:
                child<QAction>("Spus1")->trigger();
                break;
            case run::ControlKind::Stop:
                child<QAction>("Zastav1")->trigger();
                break;
            case run::ControlKind::Load: {
                const QString file = QString::fromStdString(a.file);
                // Queued before the action is triggered, because the answerer cancels a picture
                // dialog that finds no handler waiting.
                answerer.DialogHandlers.push_back([file](QFileDialog* dialog) {
                    auto* list = dialog->findChild<QListView*>("listView");
                    // The dialog's file model fills in the background, so rows may appear only
                    // after the event loop has run; the answerer's timer is stopped meanwhile, so
                    // poll() is not entered again.
                    WaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; });
                    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
                    // QFileDialog's accept() is protected while QDialog's is public; the call is
                    // virtual, so the file dialog's own version still runs.
                    static_cast<QDialog*>(dialog)->accept();
                });
                child<QAction>("Prosted1")->trigger();
                break;
            }
            case run::ControlKind::Paint:
            case run::ControlKind::Save:
            case run::ControlKind::Pixels:
            case run::ControlKind::Refill:
                ADD_FAILURE() << "the window has no such control";
                break;
        }
    }

    QTemporaryDir dir;
    QString previousDir;
    TModalAnswerer answerer;
    std::unique_ptr<Tsotrilka_form> form;
};

TEST_P(WindowActionsTest, BatchRunnerAtMatchesTheWindowsControls) {
    const TActionCase& c = GetParam();
    std::vector<std::string> args = {
        "--world", "prostredi1.bmp", "--ticks", std::to_string(c.Ticks), "--trace", "batch.trace"};
    if (c.Lite) args.push_back("--lite");
    for (const std::string& at : c.At) {
        args.push_back("--at");
        args.push_back(at);
    }
    // The views point into the strings of args, which must therefore stay unchanged while they are
    // in use.
    const std::vector<std::string_view> views(args.begin(), args.end());
    const batch::ParseResult parsed = batch::parseOptions(views);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(batch::runBatch(parsed.options, out, err), batch::ExitOk) << err.str();
    QFile traceFile("batch.trace");
    ASSERT_TRUE(traceFile.open(QIODevice::ReadOnly));
    const std::string expected = traceFile.readAll().toStdString();

    form = std::make_unique<Tsotrilka_form>(c.Lite ? TProgram::AntsOnly : TProgram::Full);
    form->show();
    ASSERT_TRUE(WaitFor([&] { return form->isActivated(); }));
    // The test is the timer from here on; a tick while stopped changes nothing.
    child<QTimer>("Timer1")->stop();
    child<QAction>("Spus1")->trigger();  // the batch runner starts the run

    auto due = [&](uint64_t tick) {
        for (const batch::TimedAction& a : parsed.options.actions) {
            if (a.control.tick == tick) perform(a.control);
        }
    };
    due(0);
    std::string actual;
    for (uint64_t i = 1; i <= c.Ticks; ++i) {
        form->Timer1Timer();
        actual += observe::traceLine(i, form->simulation());
        due(i);
    }
    // The answerer closes message boxes by itself, so an unexpected one would otherwise pass
    // unnoticed.
    EXPECT_TRUE(answerer.Messages.empty());
    // The first differing line, rather than two long texts.
    std::istringstream a(actual);
    std::istringstream e(expected);
    std::string la;
    std::string le;
    // The batch trace leads: a shorter window trace fails inside the loop, a longer one at the
    // check after it.
    while (std::getline(e, le)) {
        ASSERT_TRUE(std::getline(a, la));
        ASSERT_EQ(la, le);
    }
    EXPECT_FALSE(std::getline(a, la));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowActionsTest, testing::ValuesIn(ActionCases),
                         [](const testing::TestParamInfo<TActionCase>& param) {
                             // Test names allow no spaces or punctuation, so "ants only" becomes
                             // "antsonly"; case names must still differ once stripped.
                             std::string name;
                             for (const char ch : std::string(param.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

}  // namespace
}  // namespace sotrilka
