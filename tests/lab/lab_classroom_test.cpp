// SPDX-License-Identifier: GPL-3.0-or-later
// The lab as a class uses it: a run handed on in a file with its settings, a window that
// fits the projector, files named so that their dialogs list them, messages that say what
// to do, the lesson view's colours in the charts and the legend.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QProcess>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "lab/agent_markers.h"
#include "lab/charts_panel.h"
#include "lab/lab_window.h"
#include "lab/picture_message.h"
#include "observe/statistics.h"

namespace sotrilka::lab {
namespace {

const QString DefaultWorld = QStringLiteral(SOTRILKA_ASSETS_DIR "/prostredi1.bmp");

QApplication& App() {
    static int argc = 1;
    static char name[] = "lab_classroom_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        QStandardPaths::setTestModeEnabled(true);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Closes every message box as it opens, keeping its text.
struct TMessageCatcher {
    TMessageCatcher() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->close();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList texts;
};

std::unique_ptr<TLabWindow> NewWindow(const QString& language = "en") {
    App();
    auto window = std::make_unique<TLabWindow>(TProgram::Full);
    window->setLanguage(language);
    window->resize(1000, 700);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

class ClassroomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = NewWindow();
        ASSERT_TRUE(window->openWorld(DefaultWorld));
    }
    std::unique_ptr<TLabWindow> window;
};

QString ReadText(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return QString::fromUtf8(f.readAll());
}

// A run saved with its settings and opened in another lab shows them in the panel, and
// the settings saved from there are the run's; files get the suffix their dialogs list.
TEST_F(ClassroomTest, AnOpenedRunShowsItsSettingsAndSavesThem) {
    QTemporaryDir dir;
    window->setSettingValue(TSettingId::AntCount, 50);
    window->setSettingValue(TSettingId::WorldResetPeriod, 4000);
    window->setSpeed(50);
    window->applyAndReset();
    window->step(30);
    ASSERT_FALSE(window->saveRun(dir.filePath("lekce-beh")));
    EXPECT_TRUE(QFile::exists(dir.filePath("lekce-beh.run")));

    auto other = NewWindow();
    ASSERT_TRUE(other->openWorld(DefaultWorld));
    ASSERT_TRUE(other->openRun(dir.filePath("lekce-beh.run")));
    EXPECT_EQ(other->settingValue(TSettingId::AntCount), 50);
    EXPECT_EQ(other->settingValue(TSettingId::WorldResetPeriod), 4000);
    EXPECT_EQ(other->settingValue(TSettingId::ActionRadius), 100);
    // Showing them is no control of the run: its journal holds only what was done.
    const size_t journal = other->currentRun().journal().size();
    QApplication::processEvents();
    EXPECT_EQ(other->currentRun().journal().size(), journal);
    // Going on, it is the run it was.
    window->step(40);
    other->step(40);
    EXPECT_TRUE(other->simulation().World.Pixels == window->simulation().World.Pixels);

    ASSERT_FALSE(other->saveSettings(dir.filePath("lekce")));
    const QString text = ReadText(dir.filePath("lekce.txt"));
    EXPECT_TRUE(text.contains("--set AntCount=50\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("--world")) << text.toStdString();       // a run is no picture
    EXPECT_TRUE(text.contains("lekce-beh.run")) << text.toStdString();  // said in a comment
}

// After painting and saving, a settings file names the saved picture; opened again it
// opens that world and takes its settings.
TEST_F(ClassroomTest, SettingsNameTheSavedPictureAndOpenIt) {
    QTemporaryDir dir;
    window->setMaterial(run::Material::Obstacle);
    window->fillRectangle(QRect(40, 40, 20, 20));
    ASSERT_FALSE(window->saveWorld(dir.filePath("painted.bmp")));
    window->setSettingValue(TSettingId::AntCount, 33);
    ASSERT_FALSE(window->saveSettings(dir.filePath("s")));
    const QString text = ReadText(dir.filePath("s.txt"));
    EXPECT_TRUE(text.contains("--world painted.bmp\n")) << text.toStdString();

    auto other = NewWindow();
    ASSERT_TRUE(other->openWorld(DefaultWorld));
    ASSERT_FALSE(other->openSettings(dir.filePath("s.txt")));
    EXPECT_TRUE(other->windowTitle().contains("painted.bmp")) << other->windowTitle().toStdString();
    EXPECT_EQ(other->settingValue(TSettingId::AntCount), 33);
    EXPECT_EQ(other->environment().Pixel(50, 50), TLabWindow::ObstaclePaint);
    // A world that is not there: the line named, nothing changed.
    QFile bad(dir.filePath("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("--set AntCount=90\n--world nowhere.bmp\n");
    bad.close();
    const auto error = other->openSettings(bad.fileName());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("line 2")) << error->toStdString();
    EXPECT_EQ(other->settingValue(TSettingId::AntCount), 33);
}

TEST(ClassroomFiles, SuffixesAreAddedOnlyWhereMissing) {
    const std::pair<const char*, const char*> cases[] = {
        {"lekce", "lekce.txt"},
        {"lekce.txt", "lekce.txt"},
        {"lekce.experiment", "lekce.experiment"},
        {"a.b/lekce", "a.b/lekce.txt"},
        {"/dev/null", "/dev/null"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(WithSuffix(given, "txt"), expected) << given;
}

// The window's first size fits the screen it opens on, and what it shows at a projector's
// size is whole: the docks, the charts and the status bar.
TEST(ClassroomWindow, TheFirstSizeFitsTheScreen) {
    for (const auto& [screen, expected] : {std::pair{QSize(1024, 768), QSize(1008, 728)},
                                           std::pair{QSize(1280, 800), QSize(1264, 760)},
                                           std::pair{QSize(1920, 1080), QSize(1440, 900)}})
        EXPECT_EQ(DefaultWindowSize(screen), expected) << screen.width();
}

TEST_F(ClassroomTest, AProjectorsScreenShowsEverythingWhole) {
    for (const QString language : {"en", "cs"}) {
        window->setLanguage(language);
        window->resize(DefaultWindowSize(QSize(1024, 768)));
        window->step(5);
        window->hoverPixel(QPoint(300, 200));  // the longest status text
        QApplication::processEvents();
        const QSize minimum = window->minimumSizeHint();
        EXPECT_LE(minimum.width(), 1008) << language.toStdString();
        EXPECT_LE(minimum.height(), 728) << language.toStdString();
        EXPECT_LE(window->width(), 1008);
        auto* charts = window->findChild<TChartsPanel*>();
        EXPECT_TRUE(charts->isVisible());
        EXPECT_GE(charts->findChild<QChartView*>()->height(), 200);
        for (const char* name : {"statusRunning", "statusTicks", "statusRate", "statusZoom"}) {
            const auto* label = window->findChild<QLabel*>(name);
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << language.toStdString() << ' ' << name;
        }
        // The world fills the view, and keeps doing so as the window changes size.
        EXPECT_NEAR(window->view()->zoom(), window->view()->fitZoom(), 1e-9);
        window->resize(DefaultWindowSize(QSize(1280, 800)));
        QApplication::processEvents();
        EXPECT_NEAR(window->view()->zoom(), window->view()->fitZoom(), 1e-9);
        EXPECT_GT(window->view()->zoom(), 0.8);
    }
    // A zoom the user chooses stays.
    window->view()->setZoom(2);
    window->resize(DefaultWindowSize(QSize(1024, 768)));
    QApplication::processEvents();
    EXPECT_EQ(window->view()->zoom(), 2);
}

TEST_F(ClassroomTest, PresentationFitsTheWorldAndShowsTheStatusWhole) {
    window->setLanguage("cs");
    window->view()->setZoom(4);
    window->step(3);
    window->setPresentation(true);
    QApplication::processEvents();
    EXPECT_NEAR(window->view()->zoom(), window->view()->fitZoom(), 1e-9);
    for (const QLabel* label : window->statusBar()->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString();
    }
    const auto* ticks = window->findChild<QLabel*>("statusTicks");
    EXPECT_TRUE(ticks->text().contains("3")) << ticks->text().toStdString();
    window->setPresentation(false);
}

// The picture reader's messages in the lab's language, with what to do, and the reader's
// own words kept at the end.
TEST_F(ClassroomTest, PictureMessagesSayWhatToDoInTheLabsLanguage) {
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("BM not a picture at all");
    junk.close();
    struct TCase {
        QString File;
        const char* Czech;    // the start of the Czech message
        const char* English;  // of the English one
    };
    const TCase cases[] = {
        {dir.filePath("none.bmp"), "Soubor ", "The file "},
        {junk.fileName(), "Soubor není celý obrázek", "The file is not a whole"},
        {dir.path(), "není soubor s obrázkem", "is not a picture file"},
    };
    for (const QString language : {"cs", "en"}) {
        window->setLanguage(language);
        for (const TCase& c : cases) {
            TMessageCatcher catcher;
            EXPECT_FALSE(window->openWorld(c.File));
            ASSERT_EQ(catcher.texts.size(), 1);
            const QString& text = catcher.texts.front();
            EXPECT_TRUE(text.contains(language == "cs" ? QString::fromUtf8(c.Czech) : c.English))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(")")) << text.toStdString();
        }
    }
    EXPECT_EQ(PictureMessage("Something new"), "Something new.");
}

// The lesson view's colours are the charts' colours, and the legend explains what the
// lesson view shows while it is on.
TEST_F(ClassroomTest, TheChartsAndTheLegendSpeakTheLessonViewsColours) {
    auto* panel = window->findChild<TChartsPanel*>();
    QMap<QString, QColor> colours;
    for (const QChartView* view : panel->findChildren<QChartView*>())
        for (const QAbstractSeries* series : view->chart()->series())
            colours[series->name()] = qobject_cast<const QLineSeries*>(series)->color();
    EXPECT_EQ(colours["carrying"], MarkerColour(TMarker::AntWithFood));
    EXPECT_EQ(colours["exploring"], MarkerColour(TMarker::Ant));
    EXPECT_EQ(colours["guards"], MarkerColour(TMarker::Guard));
    EXPECT_EQ(colours["predators"], MarkerColour(TMarker::Predator));
    EXPECT_EQ(colours["trail"], StrongColourOf(TrailMarkFirst));

    const auto shown = [this](const char* name) {
        const auto* label = window->findChild<QLabel*>(name);
        return label && label->isVisibleTo(window.get());
    };
    window->setLessonView(false);
    EXPECT_FALSE(shown("lessonSentence0"));
    EXPECT_TRUE(shown("sentence5"));  // ants and tracks in their raster colours
    window->setLessonView(true);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(shown(qPrintable(QString("lessonSentence%1").arg(i)))) << i;
    EXPECT_FALSE(shown("sentence5"));
    EXPECT_TRUE(shown("sentence1"));  // food is shown as it is
    window->setLanguage("cs");
    EXPECT_TRUE(window->findChild<QLabel*>("lessonSentence5")
                    ->text()
                    .contains(QString::fromUtf8("Stezka")));
}

// Czech terms: a trail is "stezka" everywhere, a track "stopa"; the world "prostředí"; the
// zoom with a decimal comma; the settings' captions say what they set.
TEST_F(ClassroomTest, CzechNamesEachThingOneWay) {
    window->setLanguage("cs");
    window->view()->setZoom(0.723);
    QApplication::processEvents();
    QStringList texts;
    for (const QLabel* l : window->findChildren<QLabel*>())
        texts << l->text() << l->toolTip();
    for (const QAction* a : window->findChildren<QAction*>())
        texts << a->text() << a->toolTip();
    const QString all = texts.join('\n');
    for (const char* wrong :
         {"po stopě", "kladou stopu", "mažou stopu", "Timer:", "Překr. prostředí", "svět"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(wrong))) << wrong;
    EXPECT_TRUE(all.contains(QString::fromUtf8("jdou po stezce")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("Reset prostředí:")));
    EXPECT_TRUE(window->statusText().contains("72,3 %")) << window->statusText().toStdString();
}

TEST_F(ClassroomTest, TheAboutBoxNamesTheVersion) {
    TMessageCatcher catcher;
    window->action("about")->trigger();
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts.front().contains(QRegularExpression("\\d+\\.\\d+")))
        << catcher.texts.front().toStdString();
}

}  // namespace
}  // namespace sotrilka::lab
