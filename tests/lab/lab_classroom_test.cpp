// SPDX-License-Identifier: GPL-3.0-or-later
// The lab as a class uses it: a run handed on in a file with its settings, a window that
// fits the projector, files named so that their dialogs list them, messages that say what
// to do, the lesson view's colours in the charts and the legend.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <memory>

#include "lab/charts_panel.h"
#include "lab/class_server.h"
#include "lab/lab_window.h"
#include "lab/picture_message.h"
#include "lab/share_address.h"
#include "lab/share_dialog.h"
#include "markers/agent_markers.h"
#include "observe/statistics.h"
#include "picture/picture_file.h"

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

// ---- a lesson that lasts ----

// However long the run, each pixel column of a chart is drawn once, as the least and the
// greatest value of its samples: a spike between two columns still shows.
TEST(ChartsPanelTest, ALongHistoryIsThinnedToItsPixelColumns) {
    App();
    TChartsPanel panel;
    panel.resize(400, 420);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    observe::TickCounts counts{};
    for (uint64_t tick = 0; tick <= 3000; ++tick) {
        counts.ants[0] = tick == 1234 ? 250 : static_cast<uint32_t>(10 + tick % 7);
        panel.add(tick, static_cast<uint16_t>(tick), counts);
    }
    // Two points a column, for a column of at most two pixels.
    EXPECT_LE(panel.pointsDrawn(), 2 * 400);
    EXPECT_GE(panel.pointsDrawn(), 2 * 200);
    const auto* series = qobject_cast<const QLineSeries*>(
        panel.findChild<QWidget*>("chart0")->findChild<QChartView*>()->chart()->series().front());
    double highest = 0;
    double lowest = 1e9;
    for (const QPointF& p : series->points()) {
        highest = std::max(highest, p.y());
        lowest = std::min(lowest, p.y());
    }
    EXPECT_EQ(highest, 250);
    EXPECT_EQ(lowest, 10);
    // The samples themselves are all kept, for the CSV.
    EXPECT_EQ(panel.samples().size(), 3001u);
}

TEST_F(ClassroomTest, ALessonLastsAndItsChartsShowIt) {
    // A chart of the food on each patch of the picture, in the picture's scan order.
    const std::vector<observe::Patch>& patches = window->foodPatches();
    ASSERT_GT(patches.size(), 0u);
    auto* page = window->findChild<QWidget*>("chartPatches");
    ASSERT_NE(page, nullptr);
    const QChart* chart = page->findChild<QChartView*>()->chart();
    ASSERT_EQ(static_cast<size_t>(chart->series().size()), std::min<size_t>(patches.size(), 12));
    window->setSettingValue(TSettingId::AntCount, 200);
    window->step(800);
    QApplication::processEvents();
    const auto* first = qobject_cast<const QLineSeries*>(chart->series().front());
    ASSERT_GT(first->count(), 0);
    EXPECT_EQ(first->points().back().y(),
              static_cast<double>(observe::patchValues(window->simulation(), patches[0]).Food));
    // The world reset period at hand in the lesson view.
    auto* period = window->findChild<QSpinBox*>("lessonResetPeriod");
    ASSERT_NE(period, nullptr);
    EXPECT_FALSE(period->isVisibleTo(window.get()));
    window->setLessonView(true);
    QApplication::processEvents();
    EXPECT_TRUE(period->isVisibleTo(window.get()));
    period->setValue(6000);
    EXPECT_EQ(window->settingValue(TSettingId::WorldResetPeriod), 6000);
    EXPECT_EQ(window->simulation().Params.WorldResetPeriod, 6000);
    window->setSettingValue(TSettingId::WorldResetPeriod, 2500);
    EXPECT_EQ(period->value(), 2500);
    // The charts on the whole screen with one key, and back.
    auto* panel = window->findChild<TChartsPanel*>();
    QTest::keyClick(window.get(), Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_TRUE(window->chartsFullScreen());
    auto* full = window->findChild<QWidget*>("chartsWindow");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isFullScreen());
    EXPECT_TRUE(full->isAncestorOf(panel));
    QTest::keyClick(full, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(window->chartsFullScreen());
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(window->findChild<QDockWidget*>("chartsDock")->isAncestorOf(panel));
}

// ---- recording the lesson view ----

// What ffprobe reads of a file's video: "codec,width,height,frames", or its complaint.
QString Probe(const QString& file) {
    QProcess probe;
    probe.start("ffprobe",
                {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", file});
    if (!probe.waitForFinished(60000)) return "ffprobe did not finish";
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(probe.readAllStandardError()).trimmed();
}

TEST_F(ClassroomTest, TheLessonViewIsRecordedAsTheClassSawIt) {
    QTemporaryDir dir;
    window->setLessonView(true);
    window->resize(801, 601);  // an odd view: the video keeps an even size
    QApplication::processEvents();
    struct TCase {
        const char* File;
        const char* Codec;
    };
    for (const TCase& c : {TCase{"lesson.webm", "vp9"}, TCase{"lesson.mp4", "h264"},
                           TCase{"lesson.png", "apng"}, TCase{"lesson.gif", "gif"}}) {
        const QString file = dir.filePath(c.File);
        ASSERT_FALSE(window->startRecording(file, 40, 4)) << c.File;
        EXPECT_TRUE(window->recording());
        EXPECT_TRUE(window->findChild<QProgressBar*>("recordProgress")->isVisible());
        window->start();
        for (int i = 0; i < 40; ++i)
            window->tickOnce();
        window->stop();
        // Done at its length: the file is whole, one frame at the start and every fourth tick.
        EXPECT_FALSE(window->recording()) << c.File;
        const QStringList probed = Probe(file).split(',');
        ASSERT_EQ(probed.size(), 4) << Probe(file).toStdString();
        EXPECT_EQ(probed[0], c.Codec);
        if (QString(c.Codec) == "vp9" || QString(c.Codec) == "h264") {
            EXPECT_EQ(probed[1].toInt() % 2, 0) << c.File;
        }
        EXPECT_EQ(probed[3].toInt(), 11) << c.File;
        // Written beside its name until finished, and nothing of that left.
        EXPECT_TRUE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
    }
    // Stopped early: a playable file of the frames so far.
    const QString early = dir.filePath("early.webm");
    ASSERT_FALSE(window->startRecording(early, 100000, 5));
    EXPECT_FALSE(QFile::exists(early));  // not there until finished
    window->start();
    for (int i = 0; i < 25; ++i)
        window->tickOnce();
    ASSERT_FALSE(window->stopRecording());
    EXPECT_TRUE(Probe(early).endsWith(",6")) << Probe(early).toStdString();
    // The markers are in the frames: the recorded view is not the bare raster.
    const QString picture = dir.filePath("frame.png");
    ASSERT_FALSE(window->startRecording(picture, 1, 1));
    window->tickOnce();
    QProcess extract;
    extract.start("ffmpeg", {"-v", "error", "-i", picture, "-frames:v", "1", "-y",
                             dir.filePath("first.bmp")});
    ASSERT_TRUE(extract.waitForFinished(60000));
    const QImage first(dir.filePath("first.bmp"));
    ASSERT_FALSE(first.isNull()) << extract.readAllStandardError().toStdString();
    const QColor marker = MarkerColour(TMarker::Guard);
    bool seen = false;
    for (int y = 0; y < first.height() && !seen; ++y)
        for (int x = 0; x < first.width() && !seen; ++x)
            seen = first.pixelColor(x, y) == marker;
    EXPECT_TRUE(seen) << "no guard marker in the recorded frame";
    // A kind it cannot write: the reason, nothing recorded.
    EXPECT_TRUE(window->startRecording(dir.filePath("lesson.avi"), 10, 1));
    EXPECT_FALSE(window->recording());
}

// ---- help, worksheet, examples, what the lab remembers ----

TEST_F(ClassroomTest, PupilsHelpSpeaksToPupilsAndPrintsAsOnePage) {
    QTemporaryDir dir;
    const QRegularExpression adult("#[0-9A-Fa-f]{6}|0x[0-9A-Fa-f]|[Aa]gent|rastr|raster");
    for (const QString language : {"en", "cs"}) {
        window->setLanguage(language);
        const QString html = window->pupilsHelpHtml();
        const QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
        EXPECT_FALSE(text.contains(adult)) << text.toStdString();
        // The questions of a lesson: walls and tracks, lost ants, vanishing trails, charts.
        EXPECT_GE(html.count("<li>"), 5);
        EXPECT_GE(html.count("<h3>"), 7);
        const QString file = dir.filePath("sheet-" + language);
        ASSERT_FALSE(window->saveWorksheet(file)) << language.toStdString();
        QFile pdf(file + ".pdf");
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                      bytes.count("/Type /Page>") + bytes.count("/Type /Page "),
                  1)
            << language.toStdString();
    }
    EXPECT_TRUE(window->worksheetHtml().contains(QString::fromUtf8("Jméno")));
}

TEST_F(ClassroomTest, ExampleWorldsHaveNamesPicturesAndTheirSettings) {
    window->setLanguage("cs");
    QAction* maze = window->findChild<QAction*>("example_maze");
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(maze->text(), QString::fromUtf8("Bludiště"));
    EXPECT_FALSE(maze->icon().isNull());
    EXPECT_FALSE(maze->toolTip().isEmpty());
    {
        TMessageCatcher refuse;  // closed: the settings stay
        maze->trigger();
    }
    EXPECT_TRUE(window->windowTitle().contains("maze.bmp"));
    EXPECT_EQ(window->settingValue(TSettingId::AntCount), 10);
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    yes.start(20);
    window->findChild<QAction*>("example_river")->trigger();
    yes.stop();
    EXPECT_EQ(window->settingValue(TSettingId::AntCount), 60);
    EXPECT_EQ(window->settingValue(TSettingId::TurnPercent), 2);
    // As the batch runner would start it: the settings are the run's start.
    EXPECT_EQ(window->currentRun().spec().settings.size(), 2u);
}

TEST_F(ClassroomTest, TheLessonViewMarkerSizeAndWorldAreRemembered) {
    // Settings of their own: the other tests, run beside this one, write theirs.
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(application + "_remembered");
    window->setLessonView(true);
    window->setMarkerSize(9);
    ASSERT_TRUE(window->openWorld(QStringLiteral(SOTRILKA_ASSETS_DIR "/worlds/crumbs.bmp")));
    EXPECT_TRUE(window->close());
    auto again = NewWindow();
    EXPECT_TRUE(again->action("lessonView")->isChecked());
    EXPECT_TRUE(again->agentMarkers());
    EXPECT_EQ(again->markerSize(), 9);
    EXPECT_TRUE(QSettings().value("lab/lastWorld").toString().endsWith("worlds/crumbs.bmp"));
    again->setLessonView(false);
    EXPECT_TRUE(again->close());
    QSettings().clear();
    QCoreApplication::setApplicationName(application);
}

// ---- sharing with the class ----

TEST(ShareAddressTest, EveryPartOfTheRunInThePagesParameters) {
    TSharedRun plain;
    plain.World = "maze";
    EXPECT_EQ(ShareAddress("http://10.0.0.2:8080/", plain), "http://10.0.0.2:8080/?world=maze");
    TSharedRun full;
    full.World = "my world.png";
    full.Settings = {{TSettingId::AntCount, 50}, {TSettingId::WorldResetPeriod, 4000}};
    full.Seed = 77;
    full.Lite = true;
    full.Ticks = 300;
    run::Control reset;
    reset.tick = 120;
    reset.kind = run::ControlKind::Reset;
    run::Control paint;
    paint.tick = 200;
    paint.kind = run::ControlKind::Paint;
    paint.paint = {run::Material::Food, 10, 20, 3, 4};
    run::Control setting;
    setting.tick = 250;
    setting.kind = run::ControlKind::Setting;
    setting.setting = TSettingId::TurnPercent;
    setting.value = 30;
    full.Controls = {reset, paint, setting};
    full.Png = QByteArray("\x89PNG\r\n\x1a\n\xfb\xff", 10);
    EXPECT_EQ(ShareAddress("https://example.org/sotrilka/index.html", full),
              "https://example.org/sotrilka/index.html?world=my%20world.png&set=AntCount=50"
              "&set=WorldResetPeriod=4000&seed=77&lite=1&ticks=300&at=120:reset"
              "&at=200:paint=food@10,20,3,4&at=250:TurnPercent=30#png=iVBORw0KGgr7_w");
}

TEST(ShareQrTest, TheCodeHasItsQuietZoneAndScales) {
    App();
    const QImage one = QrImage("http://192.168.1.20:8080/", 1);
    ASSERT_FALSE(one.isNull());
    // Version 2 (25 modules) for an address this long, and four white modules around.
    EXPECT_EQ(one.width(), 25 + 8);
    for (int i = 0; i < one.width(); ++i)
        for (const QPoint p : {QPoint(i, 0), QPoint(i, 3), QPoint(0, i), QPoint(32, i)})
            EXPECT_EQ(one.pixel(p), qRgb(255, 255, 255)) << i;
    EXPECT_EQ(one.pixel(4, 4), qRgb(0, 0, 0));  // the finder pattern's corner
    const QImage big = QrImage("http://192.168.1.20:8080/", 12);
    EXPECT_EQ(big.width(), one.width() * 12);
    EXPECT_EQ(big.pixel(4 * 12 + 5, 4 * 12 + 5), qRgb(0, 0, 0));
}

struct TFetched {
    int Status = 0;
    QByteArray Location;
    QByteArray Type;
    QByteArray Body;
};

TFetched Fetch(const QString& url, const QByteArray& method = "GET", qint64* length = nullptr) {
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // A HEAD as such, so that no body is waited for.
    QNetworkReply* reply =
        method == "HEAD" ? manager.head(request) : manager.sendCustomRequest(request, method);
    EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        << url.toStdString();
    TFetched got;
    got.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    got.Location = reply->rawHeader("Location");
    got.Type = reply->rawHeader("Content-Type");
    got.Body = reply->readAll();
    if (length) *length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    delete reply;
    return got;
}

// The lab serves the page's files and the prepared run on the loopback address: the root
// leads to the run, the page's files are given, nothing else is, and only to GET and HEAD.
TEST_F(ClassroomTest, SharingServesThePageAndTheRunOnly) {
    QTemporaryDir web;
    for (const char* name : {"index.html", "sotrilka.js", "CMakeCache.txt", ".hidden.js"}) {
        QFile f(web.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    QDir(web.path()).mkpath("assets/worlds");
    QFile::copy(DefaultWorld, web.filePath("assets/prostredi1.bmp"));
    QFile::link(QDir::rootPath() + "etc/hostname", web.filePath("outside.html"));
    TClassServer server(web.path(), [] { return QString("/index.html?world=maze"); });
    ASSERT_FALSE(server.start(QHostAddress::LocalHost, 0));
    const QString base = QString("http://127.0.0.1:%1").arg(server.port());

    const TFetched root = Fetch(base + "/");
    EXPECT_EQ(root.Status, 302);
    EXPECT_EQ(root.Location, "/index.html?world=maze");
    const TFetched page = Fetch(base + "/index.html");
    EXPECT_EQ(page.Status, 200);
    EXPECT_EQ(page.Body, "index.html");
    EXPECT_TRUE(page.Type.startsWith("text/html"));
    EXPECT_EQ(Fetch(base + "/assets/prostredi1.bmp").Type, "image/bmp");
    qint64 length = 0;
    const TFetched head = Fetch(base + "/sotrilka.js", "HEAD", &length);
    EXPECT_EQ(head.Status, 200);
    EXPECT_EQ(length, 11);
    EXPECT_TRUE(head.Body.isEmpty());
    for (const char* refused : {"/CMakeCache.txt", "/.hidden.js", "/outside.html", "/nothing.html",
                                "/assets/%2e%2e/%2e%2e/etc/passwd", "/..%2f..%2fetc%2fpasswd",
                                "/assets//prostredi1.bmp", "/assets/prostredi1.bmp%00.html"})
        EXPECT_EQ(Fetch(base + refused).Status, 404) << refused;
    EXPECT_EQ(Fetch(base + "/index.html", "POST").Status, 405);
    EXPECT_EQ(Fetch(base + "/index.html", "PUT").Status, 405);
    EXPECT_EQ(Fetch(base + "/index.html", "DELETE").Status, 405);
    EXPECT_EQ(QFileInfo(web.filePath("index.html")).size(), 10);  // nothing written

    // A request too large is cut off; connections beyond the limit are refused at once.
    QTcpSocket big;
    big.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(QTest::qWaitFor([&big] { return big.state() == QAbstractSocket::ConnectedState; }));
    big.write("GET /index.html HTTP/1.1\r\nX-Big: " +
              QByteArray(TClassServer::MaxRequestBytes * 2, 'a'));
    EXPECT_TRUE(QTest::qWaitFor([&big] { return big.state() == QAbstractSocket::UnconnectedState; },
                                10000));
    std::vector<std::unique_ptr<QTcpSocket>> many;
    for (int i = 0; i <= TClassServer::MaxConnections; ++i) {
        many.push_back(std::make_unique<QTcpSocket>());
        many.back()->connectToHost(QHostAddress::LocalHost, server.port());
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&server] { return server.connections() == TClassServer::MaxConnections; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(server.connections(), TClassServer::MaxConnections);
    int closed = 0;
    for (const auto& socket : many)
        closed += socket->state() == QAbstractSocket::UnconnectedState;
    EXPECT_EQ(closed, 1);
}

// The prepared run as the page gets it: an example world by its name, a painted one as its
// picture (served, and in the link's fragment), the settings it started with and the
// controls after the first tick; and the dialog serves only while it is open.
TEST_F(ClassroomTest, TheSharedRunIsTheRunAsPrepared) {
    QTemporaryDir dir;
    window->setSettingValue(TSettingId::AntCount, 40);
    window->restartWithSeed(9);
    TSharedRun shared = window->sharedRun(true);
    EXPECT_EQ(shared.World, "prostredi1");
    EXPECT_TRUE(shared.Png.isEmpty());
    ASSERT_EQ(shared.Settings.size(), 1u);
    EXPECT_EQ(shared.Settings[0].value, 40);
    EXPECT_EQ(shared.Seed, 9u);
    EXPECT_TRUE(shared.Controls.empty());
    EXPECT_EQ(window->sharedPath(), "/index.html?world=prostredi1&set=AntCount=40&seed=9");

    window->setMaterial(run::Material::Obstacle);
    window->fillRectangle(QRect(30, 30, 5, 5));
    window->step(10);
    window->reset();
    shared = window->sharedRun(true);
    EXPECT_EQ(shared.World, TClassServer::SharedPicture);
    ASSERT_FALSE(shared.Png.isEmpty());
    TWorld picture;
    ASSERT_FALSE(LoadPictureFromBytes(shared.Png.toStdString(), picture));
    EXPECT_EQ(picture.Pixel(32, 32), TLabWindow::ObstaclePaint);
    ASSERT_EQ(shared.Controls.size(), 1u);  // the reset after tick 10
    EXPECT_EQ(run::controlText(shared.Controls[0]), "10:reset");

    QTemporaryDir web;
    QFile index(web.filePath("index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    window->setWebFolder(web.path());
    ASSERT_FALSE(window->startSharing(QHostAddress::LocalHost, 0));
    const QString address = window->shareAddress();
    ASSERT_TRUE(address.startsWith("http://127.0.0.1:")) << address.toStdString();
    const TFetched root = Fetch(address);
    EXPECT_EQ(root.Status, 302);
    EXPECT_TRUE(root.Location.startsWith("/index.html?world=shared.png&set=AntCount=40&seed=9"))
        << root.Location.toStdString();
    EXPECT_TRUE(root.Location.contains("#png=")) << root.Location.toStdString();
    const TFetched png = Fetch(address + "shared.png");
    EXPECT_EQ(png.Status, 200);
    EXPECT_EQ(png.Body, shared.Png);
    // The QR code holds the address, large.
    auto* qr = window->shareDialog()->findChild<QLabel*>("shareQr");
    EXPECT_GE(qr->pixmap().width(), 200);
    // A page elsewhere: the whole run in the link, its picture in the fragment.
    auto* page = window->shareDialog()->findChild<QLineEdit*>("sharePage");
    page->setText("https://example.org/sotrilka/");
    const QString link = window->shareDialog()->pageLink();
    EXPECT_TRUE(link.startsWith("https://example.org/sotrilka/?world=prostredi1.png&"))
        << link.toStdString();
    EXPECT_TRUE(link.contains("#png=iVBORw0KGgo")) << link.toStdString();
    // Closed, it serves no more.
    const auto port = static_cast<quint16>(QUrl(address).port());
    window->shareDialog()->close();
    QApplication::processEvents();
    QTest::qWait(50);
    EXPECT_EQ(window->shareDialog(), nullptr);
    QTcpSocket after;
    after.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(after.waitForConnected(2000));
    // A run opened from a file is shared as its saved world, and the dialog says so.
    ASSERT_FALSE(window->saveRun(dir.filePath("saved.run")));
    QTimer discard;  // the painted world need not be kept
    QObject::connect(&discard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Discard)->click();
    });
    discard.start(20);
    ASSERT_TRUE(window->openRun(dir.filePath("saved.run")));
    discard.stop();
    ASSERT_FALSE(window->startSharing(QHostAddress::LocalHost, 0));
    EXPECT_TRUE(
        window->shareDialog()->findChild<QLabel*>("shareNote")->isVisibleTo(window->shareDialog()));
    window->shareDialog()->close();
}

}  // namespace
}  // namespace sotrilka::lab
