// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window, driven offscreen: layout, menu commands, settings panel, picture
// dialog, start-up errors, the display and the timer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "tests/ui/window_test_support.h"
#include "ui/sotrilka_form.h"
#include "ui/world_view.h"
#include "world/colours.h"

namespace sotrilka {
namespace {

using test::App;
using test::TModalAnswerer;
using test::WaitFor;

// The dialog lists its folder in the background and then selects the file it offers; a
// user only types once the list is there.
void WaitForListing(QFileDialog* dialog) {
    // The view is looked up by the object name that Qt's widget dialog gives it, so this depends
    // on the dialog not being the platform's native one.
    auto* list = dialog->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    // The row count rises above zero once the model has read the folder. A folder with no visible
    // entry never meets this condition, so callers need at least one file in place first.
    ASSERT_TRUE(WaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }));
    // Runs the event loop a little longer, so that the selection that follows the listing is made
    // now and does not overwrite a name the caller enters next.
    QTest::qWait(20);
}

// Chooses a file as a user typing its name would, then confirms.
void Choose(QFileDialog* dialog, const QString& file) {
    WaitForListing(dialog);
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // Replaces the offered name as a whole. setText does not count as typing, so no completion
    // popup opens, and a full path makes the folder on show irrelevant.
    edit->setText(file);
    // The call through the base class is virtual, so QFileDialog's own accept still runs and
    // checks the name entered.
    static_cast<QDialog*>(dialog)->accept();  // protected in QFileDialog
}

// Writes a white picture, changed by the optional callback, as BMP whatever the file's extension.
// The tests give their pictures different sizes and later tell from the world's width which one
// was loaded.
void WritePicture(const QString& path, int width, int height,
                  const std::function<void(QImage&)>& paint = {}) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill has to come before the callback paints
    // single ones.
    image.fill(Qt::white);
    if (paint) paint(image);
    ASSERT_TRUE(image.save(path, "BMP")) << path.toStdString();
}

// Writes the characters without the closing zero. The tests use it to put something other than a
// picture under a .bmp name; the file is closed when the function returns, before a load reads it.
void WriteText(const QString& path, const char* text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text, static_cast<qint64>(std::strlen(text)));
}

// First among the fixture's bases, so that the application exists before any member.
struct TWithApplication {
    TWithApplication() { App(); }
};

// Each test works in a temporary folder of its own, made the current one. Start-up looks for
// prostredi1.bmp there, so a test chooses between a loaded world and an error message by writing
// that file, or not, before it calls start().
class MainWindowTest : public testing::Test, private TWithApplication {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The current folder belongs to the whole process, so it is noted here for TearDown to
        // restore.
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        // The window goes first, while the folder and the answerer still exist. The process then
        // leaves the folder before QTemporaryDir deletes it, since some platforms refuse to remove
        // a current folder.
        form.reset();
        QDir::setCurrent(previousDir);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Shows the window and lets its first activation run the start-up.
    Tsotrilka_form& start(TProgram program = TProgram::Full) {
        form = std::make_unique<Tsotrilka_form>(program);
        form->show();
        // An expectation rather than an assertion, because the function has to return a reference
        // even when the activation does not come.
        EXPECT_TRUE(WaitFor([&] { return form->isActivated(); }));
        // Lets events still queued after the activation, such as a first paint, be handled before
        // a test reads its starting counts.
        QTest::qWait(10);
        return *form;
    }

    // Reads through the form, so it may be used only while one exists: after start() and before a
    // reset of the pointer.
    TSimulation& sim() { return form->simulation(); }
    template <class T>
    T* child(const char* name) {
        // Searches the whole tree below the form by type and object name together; a widget with
        // the right name but another type gives null too. The failure is recorded here and null is
        // still returned, as gtest's fatal assertions need a void function.
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // For "Prosted1" this comes back only after the picture dialog has closed. The handler that
    // answers the dialog must therefore be queued before the call, and results can be checked
    // right after it.
    void trigger(const char* action) { child<QAction>(action)->trigger(); }

    QTemporaryDir dir;
    QString previousDir;
    // Stands in for the user at modal windows: message boxes are recorded in Messages, and a test
    // pushes one entry to DialogHandlers for each picture dialog it opens.
    TModalAnswerer answerer;
    std::unique_ptr<Tsotrilka_form> form;
};

// ---------------------------------------------------------------------------------------
// Layout

struct TRowDesign {
    // The number in the scroll bar's object name, so 9 stands for "ScrollBar9". The rectangles and
    // points of a row are relative to the panel, while Position is the bar's number and Initial
    // the text shown for it, as 40 and "40 ms".
    int ScrollBar;
    QRect Bar;
    const char* Caption;
    QPoint CaptionAt;
    const char* Text;
    const char* Value;
    QPoint ValueAt;
    const char* Initial;
    int Min, Max, Position;
};

// Rows follow their place on the panel, the left column at x = 16 and then the right one at x =
// 152, which is why bar 9 comes after bar 4. Labels come in pairs, an odd number for the caption
// and the next even one for the value.
const TRowDesign RowDesigns[] = {
    {1,
     {16, 40, 121, 17},
     "Label1",
     {16, 24},
     "Počet mravenců:",
     "Label2",
     {104, 24},
     "10",
     1,
     255,
     10},
    {2,
     {16, 88, 121, 16},
     "Label3",
     {16, 72},
     "Akční radius:",
     "Label4",
     {88, 72},
     "100",
     50,
     1000,
     100},
    {3,
     {16, 136, 121, 16},
     "Label5",
     {16, 120},
     "Pravd. změny směru:",
     "Label6",
     {120, 120},
     "10%",
     0,
     100,
     10},
    {4,
     {16, 184, 121, 16},
     "Label7",
     {16, 168},
     "Timer:",
     "Label8",
     {64, 168},
     "40 ms",
     1,
     2000,
     40},
    {9,
     {16, 232, 121, 16},
     "Label17",
     {16, 216},
     "Překr. mrav.:",
     "Label18",
     {88, 216},
     "100",
     50,
     1000,
     100},
    {5,
     {152, 40, 121, 16},
     "Label9",
     {152, 24},
     "Počet stráží:",
     "Label10",
     {224, 24},
     "5",
     2,
     100,
     5},
    {6,
     {152, 88, 121, 16},
     "Label11",
     {152, 72},
     "Počet predátorů:",
     "Label12",
     {240, 72},
     "5",
     1,
     100,
     5},
    {7,
     {152, 136, 121, 16},
     "Label13",
     {152, 120},
     "Délka souboje:",
     "Label14",
     {232, 120},
     "100",
     50,
     500,
     100},
    {8,
     {152, 184, 121, 16},
     "Label15",
     {152, 168},
     "Poloměr mraveniště: ",
     "Label16",
     {256, 168},
     "25",
     10,
     100,
     25},
    {10,
     {152, 232, 121, 16},
     "Label19",
     {152, 216},
     "Překr. prostředí:",
     "Label20",
     {240, 216},
     "1000",
     500,
     10000,
     1000},
};

TEST_F(MainWindowTest, WindowMenuAndPanelAreLaidOutAsDesigned) {
    // Both programs go through the same checks, so a layout change made for one of them alone
    // fails here.
    for (TProgram program : {TProgram::Full, TProgram::AntsOnly}) {
        SCOPED_TRACE(program == TProgram::Full ? "full" : "ants only");
        start(program);
        EXPECT_EQ(sim().Program, program);
        EXPECT_EQ(form->windowTitle(), "Sotrilka");
        // The frame, not the client area, at the design position; the offscreen platform
        // draws a frame of its own, so the two differ here.
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(305, 115));
        EXPECT_NE(form->geometry().topLeft(), QPoint(305, 115));
        EXPECT_EQ(form->centralWidget()->size(), QSize(625, 418));
        // The client area begins right under the menu bar, so its 418 pixels of height do not
        // include the menu.
        EXPECT_EQ(form->centralWidget()->geometry().top(), form->menuBar()->height());
        // Equal limits are what make the window's size fixed.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);

        QMenuBar* bar = child<QMenuBar>("MainMenu1");
        const QList<QAction*> actions = bar->actions();
        const std::vector<std::pair<QString, QString>> menu{{"Spus1", "Spusť"},
                                                            {"Zastav1", "Zastav"},
                                                            {"Reset1", "Reset"},
                                                            {"Prosted1", "Prostředí"},
                                                            {"Nastaven1", "Nastavení"}};
        // Fatal, because the loop below indexes the actions by the position in the expected list.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menu.size()));
        for (size_t i = 0; i < menu.size(); ++i) {
            const QAction* action = actions[static_cast<qsizetype>(i)];
            EXPECT_EQ(action->objectName(), menu[i].first);
            EXPECT_EQ(action->text(), menu[i].second);
            // No submenu: each entry of the bar is itself the command.
            EXPECT_EQ(action->menu(), nullptr);
            EXPECT_TRUE(action->shortcut().isEmpty());
        }

        auto* panel = child<QGroupBox>("Nastaveni");
        EXPECT_EQ(panel->title(), "Nastavení");
        EXPECT_EQ(panel->geometry(), QRect(144, 48, 289, 297));
        EXPECT_EQ(panel->parentWidget(), form->centralWidget());
        EXPECT_FALSE(panel->isVisible());

        for (const TRowDesign& row : RowDesigns) {
            SCOPED_TRACE(row.ScrollBar);
            // The bar's name is built from the row's number. The temporary string behind
            // qPrintable lives until the end of the statement, long enough for the lookup.
            auto* scrollBar =
                child<QScrollBar>(qPrintable(QString("ScrollBar%1").arg(row.ScrollBar)));
            auto* caption = child<QLabel>(row.Caption);
            auto* value = child<QLabel>(row.Value);
            // Stops before the checks below use a missing widget.
            ASSERT_TRUE(scrollBar && caption && value);
            EXPECT_EQ(scrollBar->parentWidget(), panel);
            EXPECT_EQ(scrollBar->orientation(), Qt::Horizontal);
            EXPECT_EQ(scrollBar->geometry(), row.Bar);
            EXPECT_EQ(scrollBar->minimum(), row.Min);
            EXPECT_EQ(scrollBar->maximum(), row.Max);
            EXPECT_EQ(scrollBar->value(), row.Position);
            EXPECT_EQ(scrollBar->singleStep(), 1);
            EXPECT_EQ(scrollBar->pageStep(), 1);
            EXPECT_EQ(caption->text(), QString::fromUtf8(row.Text));
            EXPECT_EQ(caption->pos(), row.CaptionAt);
            EXPECT_EQ(value->text(), row.Initial);
            EXPECT_EQ(value->pos(), row.ValueAt);
            // The caption's text, in the face it is drawn in, ends clear of the value.
            const int captionEnd =
                caption->x() + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
            // Measures the text in the font really in use, so a wider substitute font is caught
            // and named in the message. In the first row the caption starts at 16 and the value at
            // 104, which leaves the text less than 88 pixels.
            EXPECT_LT(captionEnd, value->x()) << QFontInfo(caption->font()).family().toStdString();
            // The same for the label's rectangle, which can be wider than its text and would then
            // cover the value.
            EXPECT_LT(caption->geometry().right(), value->x());
        }

        auto* ok = child<QPushButton>("BitBtn1");
        EXPECT_EQ(ok->geometry(), QRect(104, 264, 75, 25));
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_FALSE(ok->icon().isNull());
        EXPECT_TRUE(ok->isDefault());

        // Tab order among the panel's focusable controls.
        QStringList order;
        // The order is read from the focus chain instead of by sending Tab keys, because the panel
        // is still hidden and its controls cannot take the focus.
        QWidget* w = child<QScrollBar>("ScrollBar1");
        // Ten scroll bars and the OK button make eleven stops.
        for (int i = 0; i < 11; ++i) {
            order << w->objectName();
            do {
                // The chain is a ring through the whole window, so labels and widgets outside the
                // panel are stepped over. Stepping before testing makes the search leave the
                // control it starts from.
                w = w->nextInFocusChain();
            } while (!(w->focusPolicy() & Qt::TabFocus) || w->parentWidget() != panel);
        }
        // The button stands between the fourth and fifth bars, so the order is not simply the bars
        // followed by OK.
        EXPECT_EQ(order.join(' '),
                  "ScrollBar1 ScrollBar2 ScrollBar3 ScrollBar4 BitBtn1 ScrollBar5 ScrollBar6 "
                  "ScrollBar7 ScrollBar8 ScrollBar9 ScrollBar10");

        auto* timer = child<QTimer>("Timer1");
        EXPECT_EQ(timer->interval(), 40);
        EXPECT_TRUE(timer->isActive());
        EXPECT_FALSE(timer->isSingleShot());
        EXPECT_NE(child<QFileDialog>("OpenPictureDialog1"), nullptr);
        // Destroys this window before the next pass. Otherwise start() would build the second one
        // while the first was still alive, because the old form is released only by the
        // assignment.
        form.reset();
    }
    EXPECT_EQ(answerer.Messages.size(), 2u);  // no prostredi1.bmp here
}

// ---------------------------------------------------------------------------------------
// Start-up and picture loading

TEST_F(MainWindowTest, StartUpWithoutPictureShowsErrorAndEmptyWorldThenMenuLoadsOne) {
    start();
    // Fatal, since the next lines read the first message.
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text, "Cannot open file prostredi1.bmp.");
    EXPECT_EQ(answerer.Messages[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(sim().World.Width, 0);
    EXPECT_EQ(sim().World.Height, 0);
    // Start-up moves the count from 0 to 1 even though no picture was loaded;
    // NoTickBeforeStartUpOrAfterClose sees the 0 that comes before.
    EXPECT_EQ(sim().Params.TickCount, 1);
    EXPECT_FALSE(sim().Params.Running);
    EXPECT_EQ(sim().Params.NestRedrawPeriod, 100);
    // Without a picture nothing is seeded: the ant keeps its zero position and is not exploring,
    // and no show is counted.
    EXPECT_EQ(sim().Ants[0].X, 0);
    EXPECT_FALSE(sim().Ants[0].Exploring);
    EXPECT_EQ(sim().ShowCount, 0u);

    // The empty world runs without harm.
    trigger("Spus1");
    // Counting on from 1 to 4 takes several ticks, so the tick code has really been run on a world
    // of 0 by 0.
    EXPECT_TRUE(WaitFor([&] { return sim().Params.TickCount >= 4; }));

    WritePicture(path("world.bmp"), 40, 30);
    answerer.DialogHandlers.push_back(
        [&](QFileDialog* dialog) { Choose(dialog, path("world.bmp")); });
    trigger("Prosted1");
    // Still the one message from start-up; the load added none.
    EXPECT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(sim().World.Width, 40);
    EXPECT_EQ(sim().World.Height, 30);
    // A load from the menu seeds the ants as well, not just the one at start-up.
    EXPECT_TRUE(sim().Ants[0].Exploring);
}

TEST_F(MainWindowTest, StartUpLoadsAndSeedsDefaultPicture) {
    WritePicture(path("prostredi1.bmp"), 120, 90,
                 [](QImage& image) { image.setPixel(2, 3, qRgb(0, 0x80, 0)); });
    start();
    EXPECT_TRUE(answerer.Messages.empty());
    EXPECT_EQ(sim().World.Width, 120);
    EXPECT_EQ(sim().World.Height, 90);
    // The green dot painted into the file is still there, so seeding has kept the picture's own
    // pixels outside the nest.
    EXPECT_EQ(sim().World.Pixel(2, 3), FoodColour);
    // The nest is placed at the middle of the picture: 120 / 2 = 60 and 90 / 2 = 45.
    EXPECT_EQ(sim().World.Pixel(60, 45), NestColour);
    EXPECT_EQ(sim().ShowCount, 1u);
    EXPECT_EQ(sim().Params.TickCount, 1);
    EXPECT_FALSE(sim().Params.Running);
    EXPECT_TRUE(sim().Ants[0].Exploring);
    EXPECT_TRUE(sim().Guards[0].Active);

    // Stopped: the timer runs the tick, but nothing moves.
    QTest::qWait(150);
    EXPECT_EQ(sim().Params.TickCount, 1);
}

TEST_F(MainWindowTest, NonBitmapAtStartUpIsReported) {
    // The file exists but is no bitmap, which has to give a different message from that for a
    // missing file.
    WriteText(path("prostredi1.bmp"), "not a picture");
    start();
    ASSERT_EQ(answerer.Messages.size(), 1u);
    EXPECT_EQ(answerer.Messages[0].Text, "Bitmap image is not valid.");
    EXPECT_EQ(sim().World.Width, 0);
}

TEST_F(MainWindowTest, PictureDialogLoadsRemembersCancelsAndKeepsWorldOnFailure) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    WritePicture(path("other.bmp"), 150, 80,
                 [](QImage& image) { image.setPixel(1, 1, qRgb(0x80, 0x80, 0x80)); });
    WriteText(path("broken.bmp"), "BM but nothing after it");
    WriteText(path("text.bmp"), "plain text");
    start();
    // A value start-up does not produce, so that a load which set the count back to 1 would be
    // noticed below.
    sim().Params.TickCount = 57;

    QString offered;
    answerer.DialogHandlers.push_back([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "OpenPictureDialog1");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Bitmaps (*.bmp)"});
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto* preview = dialog->findChild<QLabel*>("Preview");
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->pixmap().size(), QSize(120, 90));  // the file offered, at once
        WaitForListing(dialog);
        // value(0) gives an empty string when nothing is selected, which makes the check after the
        // trigger fail instead of reading past the list.
        offered = dialog->selectedFiles().value(0);
        Choose(dialog, path("other.bmp"));
    });
    trigger("Prosted1");
    // Compares just the end, so the spelling of the temporary folder's path does not matter; the
    // slash makes sure that the whole file name matches.
    EXPECT_TRUE(offered.endsWith("/prostredi1.bmp")) << offered.toStdString();
    EXPECT_EQ(sim().World.Width, 150);
    EXPECT_EQ(sim().World.Pixel(1, 1), 0x808080);
    // The nest follows the new size: 150 / 2 = 75 and 80 / 2 = 40.
    EXPECT_EQ(sim().World.Pixel(75, 40), NestColour);
    EXPECT_EQ(sim().Params.TickCount, 57);

    // Cancelling changes nothing, not even the file offered next time.
    const std::vector<int32_t> before = sim().World.Pixels;
    const uint64_t shows = sim().ShowCount;
    // The second pass sees what the first cancel left behind, so a cancel that changed the
    // remembered file would show up there.
    for (int i = 0; i < 2; ++i) {
        answerer.DialogHandlers.push_back([&](QFileDialog* dialog) {
            WaitForListing(dialog);
            offered = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        trigger("Prosted1");
        // Compared as files and not as text, so two spellings of one path count as equal.
        EXPECT_EQ(QFileInfo(offered), QFileInfo(path("other.bmp")));
    }
    EXPECT_EQ(sim().World.Pixels, before);
    EXPECT_EQ(sim().ShowCount, shows);

    // Failed loads leave the world as it was.
    for (const char* bad : {"text.bmp", "broken.bmp"}) {
        // Capturing the loop variable by reference is enough, as the handler runs inside the
        // trigger of the same pass.
        answerer.DialogHandlers.push_back([&](QFileDialog* dialog) { Choose(dialog, path(bad)); });
        trigger("Prosted1");
    }
    ASSERT_EQ(answerer.Messages.size(), 2u);
    EXPECT_EQ(answerer.Messages[0].Text, "Bitmap image is not valid.");
    // The wording for the truncated file is left open; the message need only end in a full stop.
    EXPECT_TRUE(answerer.Messages[1].Text.endsWith('.'));
    EXPECT_EQ(sim().World.Width, 150);
    EXPECT_EQ(sim().World.Pixels, before);
    EXPECT_EQ(sim().ShowCount, shows);
}

TEST_F(MainWindowTest, SimulationRunsBehindPictureDialog) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    start(TProgram::AntsOnly);  // predators would lower TickCount
    trigger("Spus1");
    // Both counts are taken inside the handler, while the dialog is open. Read after the trigger
    // instead, they could include ticks from before or after it. At 40 ms, the 250 ms wait covers
    // about six periods.
    uint16_t atOpen = 0, atClose = 0;
    answerer.DialogHandlers.push_back([&](QFileDialog* dialog) {
        atOpen = sim().Params.TickCount;
        QTest::qWait(250);
        atClose = sim().Params.TickCount;
        dialog->reject();
    });
    trigger("Prosted1");
    EXPECT_GT(atClose, atOpen);
}

// Keys go where a keyboard sends them: to an open popup first, else to the focused widget.
void Type(QWidget* focused, const QString& text) {
    for (const QChar c : text) {
        // Looked up again for each character, because the popup may open after the first one and
        // has to receive those that follow.
        QWidget* target = QApplication::activePopupWidget();
        // toLatin1 gives zero for a character outside Latin-1, so the text passed in should keep
        // to that range.
        QTest::keyClick(target ? target : focused, c.toLatin1());
    }
}
// The counterpart of Type for keys that are named rather than typed as text, such as Return.
void Press(QWidget* focused, Qt::Key key) {
    QWidget* target = QApplication::activePopupWidget();
    QTest::keyClick(target ? target : focused, key);
}

TEST_F(MainWindowTest, TypedNameConfirmedWithEnterClosesCompletionPopup) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    WritePicture(path("other.bmp"), 150, 80);
    // Shares "ot" with other.bmp, so the completer has two candidates after two letters. Its width
    // of 60 against 150 would reveal that the wrong one was taken.
    WritePicture(path("otter.bmp"), 60, 50);
    start();

    QWidget* popup = nullptr;
    bool popupShown = false;
    answerer.DialogHandlers.push_back([&](QFileDialog* dialog) {
        WaitForListing(dialog);
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(edit->completer(), nullptr);
        edit->setFocus();
        // Selects the offered name, so that the first key typed replaces it instead of adding to
        // it.
        edit->selectAll();
        Type(edit, "ot");
        // Kept for the checks after the dialog has closed, which works because the dialog belongs
        // to the form and not to the command that opens it.
        popup = edit->completer()->popup();
        // The result is stored, not asserted: leaving the handler here would leave the dialog open
        // with nobody to answer it.
        popupShown = WaitFor([&] { return popup->isVisible(); });
        Type(edit, "her.bmp");
        // Sent to the popup if it is still open, as from a real keyboard, so one Return has to
        // both close it and confirm the dialog.
        Press(edit, Qt::Key_Return);
    });
    trigger("Prosted1");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popupShown);
    QTest::qWait(50);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(sim().World.Width, 150);
}

TEST_F(MainWindowTest, CancelKeepsOfferedNameAndFolder) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    WritePicture(path("sub/other.bmp"), 150, 80);
    start();

    // What a dialog offers on opening: the folder with symbolic links resolved, and the text of
    // the name field.
    struct TOffer {
        QString Folder, Name;
    };
    // Opens the dialog, notes what it offers, then types a name, browses away and cancels.
    auto offerThenCancel = [&](const QString& typed, const QString& browseTo) {
        TOffer offer;
        // The handler fills in the local offer by reference. That is sound because the trigger
        // below runs it before the lambda returns.
        answerer.DialogHandlers.push_back([&, typed, browseTo](QFileDialog* dialog) {
            WaitForListing(dialog);
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            // Resolving links makes the folder comparable with the expected ones, which are
            // resolved in the same way; a temporary folder may be reached through a link.
            offer = {QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
                     edit->text()};
            edit->setText(typed);
            dialog->setDirectory(browseTo);
            QTest::qWait(20);
            dialog->reject();
        });
        trigger("Prosted1");
        return offer;
    };
    // From here on this name hides the fixture's start(), which has already been called.
    const QString start = QFileInfo(dir.path()).canonicalFilePath();
    const QString sub = QFileInfo(path("sub")).canonicalFilePath();

    // Before any file is confirmed: the default world in the start folder, every time.
    for (int i = 0; i < 2; ++i) {
        // Browsing into the subfolder before the cancel would make the second pass offer that
        // folder if the dialog kept its last state.
        const TOffer offer = offerThenCancel("zzz", sub);
        EXPECT_EQ(offer.Folder, start);
        EXPECT_EQ(offer.Name, "prostredi1.bmp");
    }

    answerer.DialogHandlers.push_back(
        [&](QFileDialog* dialog) { Choose(dialog, path("sub/other.bmp")); });
    trigger("Prosted1");
    ASSERT_EQ(sim().World.Width, 150);

    // Then the file confirmed last, however the dialog was left when cancelled.
    for (int i = 0; i < 2; ++i) {
        // Now the browsing goes the other way, to the start folder, while the remembered file lies
        // in the subfolder.
        const TOffer offer = offerThenCancel("zzz", dir.path());
        EXPECT_EQ(offer.Folder, sub);
        EXPECT_EQ(offer.Name, "other.bmp");
    }
    EXPECT_EQ(sim().World.Width, 150);
}

TEST_F(MainWindowTest, PictureDialogSpeaksCzech) {
    start();
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Checked on its own, so that a missing translation file is reported as such and not as a
    // wrong button text below.
    ASSERT_TRUE(QFileInfo::exists(translations + "/qtbase_cs.qm"))
        << "no qtbase_cs.qm in " << translations.toStdString()
        << ": the toolkit's Czech texts are missing (Debian: qt6-translations-l10n)";
    QString cancel, open;
    answerer.DialogHandlers.push_back([&](QFileDialog* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        open = buttons->button(QDialogButtonBox::Open)->text();
        dialog->reject();
    });
    trigger("Prosted1");
    EXPECT_EQ(cancel, "Zrušit");
    // The exact Czech wording is not fixed here; it must merely not be the English one.
    EXPECT_FALSE(open.contains("Open")) << open.toStdString();
}

// ---------------------------------------------------------------------------------------
// Menu commands and the settings panel

TEST_F(MainWindowTest, MenuCommandsStartStopResetAndShowPanel) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    start(TProgram::AntsOnly);  // predators would lower TickCount

    trigger("Spus1");
    EXPECT_TRUE(sim().Params.Running);
    EXPECT_TRUE(WaitFor([&] { return sim().Params.TickCount >= 4; }));

    trigger("Zastav1");
    EXPECT_FALSE(sim().Params.Running);
    // The count at the stop. The wait that follows is longer than three periods of 40 ms, so a
    // tick that still counted would be seen.
    const uint16_t frozen = sim().Params.TickCount;
    QTest::qWait(150);
    EXPECT_EQ(sim().Params.TickCount, frozen);

    // Reset while stopped: a new world is shown at once and stays still.
    sim().World.SetPixel(0, 0, 7);  // an ant's track, cleared by a reset
    // The generator's state, not a number of draws. Seeding a world takes random numbers, so a
    // changed state shows that a reset took place, and an unchanged one that it did not.
    const uint32_t draws = sim().RandomState.S;
    const uint64_t shows = sim().ShowCount;
    trigger("Reset1");
    EXPECT_EQ(sim().World.Pixel(0, 0), FreeColour);
    EXPECT_NE(sim().RandomState.S, draws);
    // Exactly one more, so the reset shows its world once and does not wait for a tick to do it.
    EXPECT_EQ(sim().ShowCount, shows + 1);
    EXPECT_FALSE(sim().Params.Running);
    EXPECT_EQ(sim().Params.TickCount, frozen);

    // Reset while running goes on running.
    trigger("Spus1");
    trigger("Reset1");
    EXPECT_TRUE(sim().Params.Running);

    trigger("Nastaven1");
    EXPECT_TRUE(child<QGroupBox>("Nastaveni")->isVisible());
}

TEST_F(MainWindowTest, EachScrollBarSetsItsLabelThenItsParameter) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    start();
    trigger("Nastaven1");
    const uint32_t draws = sim().RandomState.S;
    const uint64_t shows = sim().ShowCount;

    struct TCase {
        int ScrollBar;
        int Position;  // -1: one step right from the design value
        const char* Label;
        const char* Text;
        // Receives the timer besides the simulation because scroll bar 4 sets the timer's interval
        // and not a parameter.
        std::function<bool(const TSimulation&, const QTimer&)> Stored;
    };
    // The order matters: a -1 entry steps from the design value, so it must precede other entries
    // for its bar. Bar 1 goes from 10 to 11 and then to 255. Percentages are stored as fractions,
    // 37 as 0.37f. The guard limit is 0xFF0000 plus the count, so 100, which is 0x64, gives
    // 0xFF0064.
    const TCase cases[] = {
        {1, -1, "Label2", "11", [](auto& s, auto&) { return s.Params.AntCount == 11; }},
        {1, 255, "Label2", "255", [](auto& s, auto&) { return s.Params.AntCount == 255; }},
        {2, -1, "Label4", "101", [](auto& s, auto&) { return s.Params.ActionRadius == 101; }},
        {3, -1, "Label6", "11%", [](auto& s, auto&) { return s.Params.TurnProbability == 0.11f; }},
        {3, 37, "Label6", "37%", [](auto& s, auto&) { return s.Params.TurnProbability == 0.37f; }},
        {3, 0, "Label6", "0%", [](auto& s, auto&) { return s.Params.TurnProbability == 0.0f; }},
        {3, 100, "Label6", "100%", [](auto& s, auto&) { return s.Params.TurnProbability == 1.0f; }},
        {4, -1, "Label8", "41 ms", [](auto&, auto& t) { return t.interval() == 41; }},
        {5, -1, "Label10", "6", [](auto& s, auto&) { return s.Params.GuardLimit == 0xFF0006; }},
        {5, 100, "Label10", "100", [](auto& s, auto&) { return s.Params.GuardLimit == 0xFF0064; }},
        {6, -1, "Label12", "6", [](auto& s, auto&) { return s.Params.PredatorCount == 6; }},
        {7, -1, "Label14", "101", [](auto& s, auto&) { return s.Params.FightLength == 101; }},
        {8, -1, "Label16", "26", [](auto& s, auto&) { return s.Params.NestRadius == 26; }},
        {9, -1, "Label18", "101", [](auto& s, auto&) { return s.Params.NestRedrawPeriod == 101; }},
        {10, -1, "Label20", "1001",
         [](auto& s, auto&) { return s.Params.WorldResetPeriod == 1001; }},
        {10, 10000, "Label20", "10000",
         [](auto& s, auto&) { return s.Params.WorldResetPeriod == 10000; }},
    };
    const QTimer& timer = *child<QTimer>("Timer1");
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("ScrollBar") + std::to_string(c.ScrollBar) + " -> " + c.Text);
        auto* bar = child<QScrollBar>(qPrintable(QString("ScrollBar%1").arg(c.ScrollBar)));
        if (c.Position < 0) {
            // Acts like a click on the bar's right arrow and adds the single step of 1.
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        } else {
            // Qt signals a change only when the value differs from the present one, so each
            // position in the table differs from the one before it on the same bar.
            bar->setValue(c.Position);
        }
        EXPECT_EQ(child<QLabel>(c.Label)->text(), c.Text);
        EXPECT_TRUE(c.Stored(sim(), timer));
    }

    // The keyboard moves a scroll bar too.
    auto* ants = child<QScrollBar>("ScrollBar1");
    // The table left this bar at 255; back at 10, one press of the left arrow key must give 9.
    ants->setValue(10);
    QTest::keyClick(ants, Qt::Key_Left);
    EXPECT_EQ(sim().Params.AntCount, 9);
    EXPECT_EQ(child<QLabel>("Label2")->text(), "9");

    // Settings wait for a reset: nothing was reseeded or shown.
    EXPECT_EQ(sim().RandomState.S, draws);
    EXPECT_EQ(sim().ShowCount, shows);
}

TEST_F(MainWindowTest, OkHidesPanelAndReseedsKeepingTickCount) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    start();
    trigger("Nastaven1");
    sim().Params.TickCount = 57;
    // Marks a corner pixel, so that its return to the free colour proves the world was reseeded.
    sim().World.SetPixel(0, 0, 7);
    const uint32_t draws = sim().RandomState.S;
    const uint64_t shows = sim().ShowCount;

    // A real click is sent to the widget, which is why the panel was opened first.
    QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(child<QGroupBox>("Nastaveni")->isVisible());
    EXPECT_EQ(sim().World.Pixel(0, 0), FreeColour);
    EXPECT_NE(sim().RandomState.S, draws);
    EXPECT_EQ(sim().ShowCount, shows + 1);
    EXPECT_EQ(sim().Params.TickCount, 57);
    EXPECT_FALSE(sim().Params.Running);
}

TEST_F(MainWindowTest, TimerIntervalChangesAtOnce) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    start(TProgram::AntsOnly);  // predators would lower TickCount
    trigger("Spus1");
    auto* interval = child<QScrollBar>("ScrollBar4");
    const QTimer& timer = *child<QTimer>("Timer1");

    // The longest interval, so no tick is due in the 300 ms below. With the former 40 ms there
    // would be about seven.
    interval->setValue(2000);
    EXPECT_EQ(timer.interval(), 2000);
    EXPECT_TRUE(timer.isActive());
    const uint16_t at = sim().Params.TickCount;
    QTest::qWait(300);
    EXPECT_EQ(sim().Params.TickCount, at);  // the old 40 ms period no longer applies

    interval->setValue(1);
    EXPECT_EQ(timer.interval(), 1);
    QTest::qWait(300);
    // At 1 ms up to 300 ticks would fit. Twenty leaves room for a slow machine, yet is more than
    // the seven or so of a 40 ms interval.
    EXPECT_GE(sim().Params.TickCount, at + 20);
}

// ---------------------------------------------------------------------------------------
// Display

TEST_F(MainWindowTest, PaintsAtMostOncePerBurstOfShows) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    start();
    // Lets paints left over from start-up finish, so they are not counted as part of the burst.
    QTest::qWait(50);
    const TWorldView& view = *form->worldView();
    const uint64_t paints = view.paints();
    const uint64_t shows = sim().ShowCount;

    // The loop does not return to the event loop, so the repaint requests pile up and Qt can merge
    // them into a single paint.
    for (int i = 0; i < 1000; ++i)
        ShowWorld(sim());
    EXPECT_EQ(view.paints(), paints);  // nothing is drawn inside ShowWorld
    QTest::qWait(50);
    EXPECT_EQ(view.paints(), paints + 1);
    EXPECT_EQ(sim().ShowCount, shows + 1000);

    // A running simulation never paints more often than it shows.
    trigger("Spus1");
    const uint64_t paintsBefore = view.paints();
    const uint64_t showsBefore = sim().ShowCount;
    QTest::qWait(300);
    EXPECT_GT(view.paints(), paintsBefore);
    // Compares increases and not totals, since both counters were already above zero. Shows may be
    // merged into fewer paints, but a paint without a show would break this.
    EXPECT_LE(view.paints() - paintsBefore, sim().ShowCount - showsBefore);
}

TEST_F(MainWindowTest, RasterIsDrawnOneToOneAtOneOneAndCutOff) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    start();
    TWorld& world = sim().World;

    // Larger than the client area: the visible part is drawn, the rest cut off.
    std::vector<int32_t> pixels(700 * 500, FreeColour);
    // The vector must hold width times height values, here 350,000. It replaces the former raster,
    // so the marked pixels are set afterwards.
    world.Assign(700, 500, std::move(pixels));
    // Colours have red in the lowest byte: 0x00123456 is red 0x56, green 0x34 and blue 0x12, as
    // the check below expects. The next two pixels would expose swapped red and blue.
    world.SetPixel(0, 0, 0x00123456);
    world.SetPixel(1, 0, 0x00FF0000);
    world.SetPixel(0, 1, 0x000000FF);
    // The raster starts at (1, 1) of the widget, so this pixel lands on (624, 417), the last one
    // of the 625 by 418 area. The next one would land on (625, 418) and is cut off.
    world.SetPixel(623, 416, 0x00008081);
    world.SetPixel(624, 417, 0x00000000);
    ShowWorld(sim());

    // Rendered as onto an opaque screen; around the raster lies the window's background.
    QImage shot(625, 418, QImage::Format_RGB32);
    // Draws the widget straight into the image, without waiting for a paint event.
    form->centralWidget()->render(&shot);
    const QRgb background = form->palette().color(QPalette::Window).rgb();
    EXPECT_EQ(shot.pixel(1, 1), qRgb(0x56, 0x34, 0x12));
    EXPECT_EQ(shot.pixel(2, 1), qRgb(0, 0, 0xFF));
    EXPECT_EQ(shot.pixel(1, 2), qRgb(0xFF, 0, 0));
    EXPECT_EQ(shot.pixel(624, 417), qRgb(0x81, 0x80, 0));
    // The row above the raster and the column to its left keep the background; a raster drawn from
    // (0, 0) would cover them.
    EXPECT_EQ(shot.pixel(0, 0), background);
    EXPECT_EQ(shot.pixel(0, 1), background);
    EXPECT_EQ(shot.pixel(1, 0), background);
}

// ---------------------------------------------------------------------------------------
// Timer lifecycle

TEST_F(MainWindowTest, NoTickBeforeStartUpOrAfterClose) {
    WritePicture(path("prostredi1.bmp"), 120, 90);
    // Built by hand, because start() would show the window, and the state before the first show is
    // what is tested here.
    form = std::make_unique<Tsotrilka_form>(TProgram::AntsOnly);
    // Asks for a run before start-up, so that the count staying at 0 tests more than an idle
    // window.
    form->Spus1Click();
    QTest::qWait(150);
    EXPECT_EQ(sim().Params.TickCount, 0);  // never shown, never started up

    form->show();
    ASSERT_TRUE(WaitFor([&] { return form->isActivated(); }));
    // The other tests find the simulation stopped after start-up, so the command is given again
    // before ticks are awaited.
    trigger("Spus1");
    ASSERT_TRUE(WaitFor([&] { return sim().Params.TickCount >= 3; }));

    // Closing stops the timer and empties the world but does not destroy the form, so its children
    // and its simulation can still be read.
    form->close();
    EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
    EXPECT_EQ(sim().World.Width, 0);
    EXPECT_TRUE(sim().World.Pixels.empty());
    const uint16_t at = sim().Params.TickCount;
    QTest::qWait(150);
    EXPECT_EQ(sim().Params.TickCount, at);
}

}  // namespace
}  // namespace sotrilka
