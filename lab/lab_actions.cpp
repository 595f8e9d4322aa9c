// SPDX-License-Identifier: GPL-3.0-or-later
// The lab window's actions, menus and tool bar, and their texts.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>
#include <functional>

#include "lab/example_worlds.h"
#include "lab/lab_window.h"
#include "markers/agent_markers.h"

namespace sotrilka {
namespace lab {

namespace {

// A small drawn icon, so that every action of the tool bar shows as an icon there and the
// bar keeps its width in every language.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw) {
    // The callbacks draw in a square of 32 by 32 pixels, so their coordinates run from 0 to 32.
    // The fill comes first because a new pixmap's content is undefined; with a transparent one the
    // bar shows through around the drawing.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each drawing starts with this dark pen and the dark brush below, so closed shapes come out
    // filled. A callback that wants outlines sets Qt::NoBrush itself.
    painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(40, 40, 40));
    draw(painter);
    // The painter lets go of the pixmap before the icon takes its copy, so that the icon gets the
    // finished drawing.
    painter.end();
    return QIcon(pixmap);
}

// A magnifier with a plus or a minus in its glass.
void Magnifier(QPainter& p, bool plus) {
    // The glass is an outline from 4 to 22 in both directions. The handle starts at (20, 20),
    // about 9.9 from the centre and so just outside the radius of 9.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.drawLine(20, 20, 29, 29);
    p.drawLine(9, 13, 17, 13);
    if (plus) p.drawLine(13, 9, 13, 17);
}

// "Open world (Ctrl+O)": the action's text without its mnemonic, and its shortcut.
QString TipOf(const QAction* a) {
    QString text = a->text();
    // Drops an ampersand that no second one follows: "&Open" becomes "Open". Of a doubled "&&",
    // which stands for a real ampersand, the first stays and the second goes, so "A&&B" becomes
    // "A&B".
    text.remove(QRegularExpression("&(?!&)"));
    text.remove(QStringLiteral("..."));
    // shortcut() gives the first key of an action that has several, so the redo action's tip names
    // the system's key and not the added one.
    if (a->shortcut().isEmpty()) return text;
    // The two-argument arg() fills both places in one pass, so a percent sign with a digit in the
    // text could not be taken for the shortcut's place.
    return QString("%1 (%2)").arg(text, a->shortcut().toString(QKeySequence::NativeText));
}

}  // namespace

// The search goes through the window's whole object tree, so it also finds actions that belong to
// a menu, such as "markerSize5". The result is null when no action bears the name, and callers
// have to allow for that.
QAction* TLabWindow::action(const QString& name) const {
    for (QAction* a : findChildren<QAction*>(name))
        if (a->objectName() == name) return a;
    return nullptr;
}

// Creates the actions and stores them in actions_, mostly without texts, which
// retranslateActions() sets. buildMenus() and buildToolBar() put these pointers into their bars,
// so this has to run before them. document_ has to exist already, because its undo stack is asked
// for here; view_ is first used when an action fires.
void TLabWindow::buildActions() {
    // The slot's type is left open so that one helper takes both kinds of lambda: those without a
    // parameter, and those of checkable actions, which receive the new checked state as a bool.
    auto add = [this](const char* name, QKeySequence key, auto slot,
                      QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        auto* a = new QAction(this);
        // The object name is the key for action() and does not change with the language, unlike
        // the text.
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        // SP_CustomBase stands for "no standard icon" here; such actions stay without one or get a
        // drawn icon or a swatch later.
        if (icon != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(icon));
        // triggered() comes when the user chooses the action, not when code calls setChecked().
        // The check marks can therefore be set below without running the slots.
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto drawn = [](QAction* a, const std::function<void(QPainter&)>& draw) {
        a->setIcon(DrawnIcon(draw));
    };
    TActions& a = actions_;
    a.open = add(
        "open", QKeySequence::Open,
        [this] {
            // The file dialog opens after maybeKeepChanges() has returned true; on false the
            // current world stays as it is.
            if (maybeKeepChanges()) chooseOpenWorld();
        },
        QStyle::SP_DialogOpenButton);
    a.save = add(
        "save", QKeySequence::Save, [this] { chooseSaveWorld(); }, QStyle::SP_DialogSaveButton);
    a.exportPicture = add("export", QKeySequence("Ctrl+E"), [this] { chooseExportPicture(); });
    a.openSettings = add("openSettings", QKeySequence(), [this] { chooseOpenSettings(); });
    a.saveSettings = add("saveSettings", QKeySequence(), [this] { chooseSaveSettings(); });
    a.openRun = add("openRun", QKeySequence(), [this] { chooseOpenRun(); });
    a.saveRun = add("saveRun", QKeySequence(), [this] { chooseSaveRun(); });
    a.defaults = add("defaults", QKeySequence(), [this] { resetSettingsToDefaults(); });
    a.copyCommand =
        add("copyCommand", QKeySequence("Ctrl+Shift+C"), [this] { copyBatchCommand(); });
    a.share = add("share", QKeySequence(), [this] { chooseShare(); });
    // Quitting goes through the window's close(), so the close event gets its say before the
    // window goes.
    a.quit = add("quit", QKeySequence::Quit, [this] { close(); });
    // One action serves both ways: running() is asked at the moment of the click, so no state is
    // kept in the action itself.
    a.startStop = add(
        "startStop", QKeySequence(Qt::Key_Space), [this] { running() ? stop() : start(); },
        QStyle::SP_MediaPlay);
    a.step = add(
        "step", QKeySequence("S"), [this] { step(1); }, QStyle::SP_MediaSkipForward);
    a.step100 = add(
        "step100", QKeySequence("Shift+S"), [this] { step(100); }, QStyle::SP_MediaSeekForward);
    a.reset = add(
        "reset", QKeySequence("Ctrl+R"), [this] { reset(); }, QStyle::SP_BrowserReload);
    a.refill = add("refill", QKeySequence("F"), [this] { refillFood(); });
    // A green disc for the food with a dark plus at its upper right. The plus is two filled bars,
    // 4 wide and 16 long, that cross at (24, 14); without a pen they keep exactly that size.
    drawn(a.refill, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0x80, 0x00));
        p.drawEllipse(QPointF(12, 18), 8, 8);
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(22, 6, 4, 16);
        p.drawRect(16, 12, 16, 4);
    });
    a.maximum = add("maximum", QKeySequence("M"), [this](bool on) { setMaximumSpeed(on); });
    a.maximum->setCheckable(true);
    // Two triangles side by side, starting at x = 3 and x = 13 with their tips at 15 and 25, and
    // an end bar at 28: the usual sign for going to the end.
    drawn(a.maximum, [](QPainter& p) {
        for (const int x : {3, 13})
            p.drawPolygon(QPolygon({{x, 6}, {x + 12, 16}, {x, 26}}));
        p.drawLine(28, 6, 28, 26);
    });
    // program_ changes before restart() is called, so the new choice is already in place then.
    // Without a world file there is nothing to load again, and the choice just waits in program_.
    a.antsOnly = add("antsOnly", QKeySequence(), [this](bool on) {
        program_ = on ? TProgram::AntsOnly : TProgram::Full;
        if (!document_->worldFile().isEmpty()) restart();
    });
    a.antsOnly->setCheckable(true);
    // The mark shows the program the window starts with. This does not restart anything, as the
    // slot hangs on triggered().
    a.antsOnly->setChecked(program_ == TProgram::AntsOnly);
    a.seed = add("seed", QKeySequence(), [this] { chooseSeed(); });
    // The lambda holds the window and not the view, so view_ is read afresh at each use.
    a.zoomIn = add("zoomIn", QKeySequence::ZoomIn, [this] { view_->zoomIn(); });
    drawn(a.zoomIn, [](QPainter& p) { Magnifier(p, true); });
    a.zoomOut = add("zoomOut", QKeySequence::ZoomOut, [this] { view_->zoomOut(); });
    drawn(a.zoomOut, [](QPainter& p) { Magnifier(p, false); });
    a.zoomFit = add("zoomFit", QKeySequence("Ctrl+0"), [this] { view_->zoomFit(); });
    drawn(a.zoomFit, [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(5, 5, 22, 22);
        p.drawLine(10, 16, 22, 16);
        p.drawLine(16, 10, 16, 22);
    });
    a.zoomOne = add("zoomOne", QKeySequence("Ctrl+1"), [this] { view_->setZoom(1); });
    drawn(a.zoomOne, [](QPainter& p) {
        // The font size is given in pixels and not in points, so "1:1" fits the 32 pixel square
        // whatever the screen's resolution.
        QFont font = p.font();
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "1:1");
    });
    a.lesson = add("lessonView", QKeySequence("L"), [this](bool on) { setLessonView(on); });
    a.lesson->setCheckable(true);
    // The colours come from MarkerColour(), so the icon follows if the colours of the ant and
    // guard markers change.
    drawn(a.lesson, [](QPainter& p) {
        p.setBrush(MarkerColour(TMarker::Ant));
        p.drawEllipse(QPointF(10, 12), 6, 6);
        p.setBrush(MarkerColour(TMarker::Guard));
        p.drawRect(17, 17, 11, 11);
    });
    a.markers = add("agentMarkers", QKeySequence(), [this](bool on) { setAgentMarkers(on); });
    a.markers->setCheckable(true);
    a.strongTrails = add("strongTrails", QKeySequence(), [this](bool on) { setStrongTrails(on); });
    a.strongTrails->setCheckable(true);
    a.presentation =
        add("presentation", QKeySequence(Qt::Key_F5), [this](bool on) { setPresentation(on); });
    a.presentation->setCheckable(true);
    a.chartsFullScreen = add("chartsFullScreen", QKeySequence(Qt::Key_F6),
                             [this](bool on) { setChartsFullScreen(on); });
    a.chartsFullScreen->setCheckable(true);
    // A click flips the check mark before chooseRecording() runs, and the lambda passes no state
    // on. The mark alone therefore does not prove that a recording is under way.
    a.record = add("record", QKeySequence("Ctrl+Shift+R"), [this] { chooseRecording(); });
    a.record->setCheckable(true);
    a.guide = add("guide", QKeySequence(), [this] { showHelp(); });
    a.pupilsHelp = add("pupilsHelp", QKeySequence::HelpContents, [this] { showPupilsHelp(); });
    a.about = add("about", QKeySequence(), [this] { showAbout(); });

    QUndoStack* undo = document_->undoStack();
    // The stack's own actions call undo and redo on it and enable themselves as it has something
    // to undo or redo, so no slot is connected here. They do not pass through add(), hence the
    // names and shortcuts set by hand.
    a.undo = undo->createUndoAction(this);
    a.undo->setObjectName("undo");
    a.undo->setShortcut(QKeySequence::Undo);
    a.redo = undo->createRedoAction(this);
    a.redo->setObjectName("redo");
    // Ctrl+Y as well as the system's redo key, as paint programs take it.
    QList<QKeySequence> redoKeys{QKeySequence(QKeySequence::Redo)};
    // Where the system's redo key is Ctrl+Y already, it is not listed a second time. The system's
    // key stays first in the list, which makes it the primary shortcut.
    if (!redoKeys.contains(QKeySequence("Ctrl+Y"))) redoKeys << QKeySequence("Ctrl+Y");
    a.redo->setShortcuts(redoKeys);
    drawn(a.undo, [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        // drawArc() counts in sixteenths of a degree, from three o'clock and counter-clockwise. So
        // 90 * 16 starts at the top, and the negative span runs 250 degrees clockwise; the
        // arrowhead at the start points left.
        p.drawArc(QRect(6, 8, 20, 18), 90 * 16, -250 * 16);
        p.setBrush(QColor(40, 40, 40));
        p.drawPolygon(QPolygon({{4, 8}, {14, 2}, {14, 14}}));
    });
    drawn(a.redo, [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        // The mirror image of the undo arrow: the same start at the top, a positive span that runs
        // counter-clockwise, and a head that points right.
        p.drawArc(QRect(6, 8, 20, 18), 90 * 16, 250 * 16);
        p.setBrush(QColor(40, 40, 40));
        p.drawPolygon(QPolygon({{28, 8}, {18, 2}, {18, 14}}));
    });

    // An action group is exclusive unless told otherwise, so choosing one tool takes the mark off
    // the other two.
    toolGroup_ = new QActionGroup(this);
    // Each entry carries the address of a field of actions_, which the loop fills. Only the first
    // entry names std::tuple; it fixes the element type, and the others convert to it.
    for (const auto& [slot, name, tool] : {std::tuple{&a.toolPan, "toolPan", TTool::Pan},
                                           {&a.toolBrush, "toolBrush", TTool::Brush},
                                           {&a.toolRectangle, "toolRectangle", TTool::Rectangle}}) {
        *slot = add(name, QKeySequence(), [this, tool = tool] { view_->setTool(tool); });
        (*slot)->setCheckable(true);
        toolGroup_->addAction(*slot);
    }
    // This sets the mark without calling setTool(), so it has to agree with the tool the view
    // starts with. A change of the starting tool needs both places changed.
    a.toolPan->setChecked(true);
    drawn(a.toolPan, [](QPainter& p) {
        p.drawLine(16, 4, 16, 28);
        p.drawLine(4, 16, 28, 16);
        // The four arrowheads sit on the ends of the cross, in the order up, down, left, right.
        p.drawPolygon(QPolygon({{16, 1}, {11, 7}, {21, 7}}));
        p.drawPolygon(QPolygon({{16, 31}, {11, 25}, {21, 25}}));
        p.drawPolygon(QPolygon({{1, 16}, {7, 11}, {7, 21}}));
        p.drawPolygon(QPolygon({{31, 16}, {25, 11}, {25, 21}}));
    });
    drawn(a.toolBrush, [](QPainter& p) { p.drawEllipse(QPointF(16, 16), 10, 10); });
    drawn(a.toolRectangle, [](QPainter& p) { p.drawRect(5, 8, 22, 16); });
    // The materials have a group apart from the tools, so that one tool and one material are
    // chosen at the same time, such as the rectangle with obstacle.
    materialGroup_ = new QActionGroup(this);
    for (const auto& [slot, name, material, colour] :
         {std::tuple{&a.paintFood, "paintFood", run::Material::Food, QColor(0, 128, 0)},
          {&a.paintObstacle, "paintObstacle", run::Material::Obstacle, QColor(128, 128, 128)},
          {&a.paintFree, "paintFree", run::Material::Free, QColor(Qt::white)}}) {
        *slot = add(name, QKeySequence(), [this, m = material] { setMaterial(m); });
        (*slot)->setCheckable(true);
        materialGroup_->addAction(*slot);
        // The icon is a plain square in the material's colour; the white one stands for free
        // ground.
        QPixmap swatch(16, 16);
        swatch.fill(colour);
        (*slot)->setIcon(QIcon(swatch));
    }
    // As with the pan tool, this marks the item without calling setMaterial(), so it has to match
    // the material in force at the start.
    a.paintFood->setChecked(true);
}

// Hangs the actions of buildActions() into the menu bar in the order in which they show. The menus
// get empty titles here and their words in retranslateActions(), so a change of language needs no
// new menus. The dock builders add to viewMenu_, so they have to come after this.
void TLabWindow::buildMenus() {
    const TActions& a = actions_;
    fileMenu_ = menuBar()->addMenu(QString());
    fileMenu_->addAction(a.open);
    examplesMenu_ = fileMenu_->addMenu(QString());
    // The submenu has to exist by now, as populateExamples() fills it in place.
    populateExamples();
    fileMenu_->addAction(a.save);
    fileMenu_->addAction(a.exportPicture);
    fileMenu_->addSeparator();
    fileMenu_->addAction(a.openSettings);
    fileMenu_->addAction(a.saveSettings);
    fileMenu_->addSeparator();
    fileMenu_->addAction(a.openRun);
    fileMenu_->addAction(a.saveRun);
    fileMenu_->addSeparator();
    fileMenu_->addAction(a.copyCommand);
    fileMenu_->addAction(a.share);
    fileMenu_->addAction(a.record);
    fileMenu_->addSeparator();
    fileMenu_->addAction(a.quit);

    editMenu_ = menuBar()->addMenu(QString());
    // Menus and tool bar share the same action objects, so texts, check marks and the enabled
    // state agree in both without further work.
    for (QAction* x : {a.undo, a.redo})
        editMenu_->addAction(x);
    editMenu_->addSeparator();
    for (QAction* x : {a.toolPan, a.toolBrush, a.toolRectangle})
        editMenu_->addAction(x);
    editMenu_->addSeparator();
    for (QAction* x : {a.paintFood, a.paintObstacle, a.paintFree})
        editMenu_->addAction(x);

    simMenu_ = menuBar()->addMenu(QString());
    for (QAction* x : {a.startStop, a.step, a.step100, a.reset, a.refill, a.maximum})
        simMenu_->addAction(x);
    simMenu_->addSeparator();
    simMenu_->addAction(a.antsOnly);
    simMenu_->addAction(a.seed);
    simMenu_->addAction(a.defaults);

    viewMenu_ = menuBar()->addMenu(QString());
    for (QAction* x : {a.zoomIn, a.zoomOut, a.zoomFit, a.zoomOne})
        viewMenu_->addAction(x);
    viewMenu_->addSeparator();
    for (QAction* x : {a.lesson, a.markers, a.strongTrails})
        viewMenu_->addAction(x);
    markerSizeMenu_ = viewMenu_->addMenu(QString());
    auto* sizes = new QActionGroup(this);
    for (const int size : {3, 5, 7, 9, 12}) {
        QAction* s = markerSizeMenu_->addAction(QString::number(size));
        s->setObjectName(QString("markerSize%1").arg(size));
        s->setCheckable(true);
        // If markerSize_ is none of the offered sizes, no item is marked at the start.
        s->setChecked(size == markerSize_);
        sizes->addAction(s);
        // The size is captured by value, as the loop variable is gone by the time the item is
        // chosen.
        connect(s, &QAction::triggered, this, [this, size] { setMarkerSize(size); });
    }
    viewMenu_->addAction(a.presentation);
    viewMenu_->addAction(a.chartsFullScreen);
    viewMenu_->addSeparator();
    languageMenu_ = viewMenu_->addMenu(QString());
    auto* languages = new QActionGroup(this);
    for (const auto& [slot, name, code, label] :
         {std::tuple{&actions_.languageCs, "languageCs", "cs", "Čeština"},
          {&actions_.languageEn, "languageEn", "en", "English"}}) {
        // Each language is written in its own words and stays out of tr(), so that a user can find
        // it whatever language the window speaks. The label is UTF-8 because of the Czech letters.
        auto* l = languageMenu_->addAction(QString::fromUtf8(label));
        l->setObjectName(name);
        l->setCheckable(true);
        languages->addAction(l);
        connect(l, &QAction::triggered, this, [this, c = QString(code)] { setLanguage(c); });
        *slot = l;
    }
    // Ends the fixed part of the View menu; the items that show and hide the docks are added after
    // it by the dock builders.
    viewMenu_->addSeparator();

    helpMenu_ = menuBar()->addMenu(QString());
    for (QAction* x : {a.pupilsHelp, a.guide, a.about})
        helpMenu_->addAction(x);
    // A disabled action's tooltip says why: menus show their actions' tooltips.
    for (QMenu* menu : {fileMenu_, editMenu_, simMenu_, viewMenu_, helpMenu_})
        menu->setToolTipsVisible(true);
}

void TLabWindow::populateExamples() {
    // Clearing deletes the items that belong to the menu, so the list can be built again without
    // doubles.
    examplesMenu_->clear();
    examplesMenu_->setToolTipsVisible(true);
    // Bare file names, without their folders. A name is listed once: the first place that has it
    // wins, and known worlds come before the pictures found in the folders.
    QStringList seen;
    // The known worlds first, by their names, each with a small picture and a sentence;
    // opened, they ask whether to take their suggested settings.
    for (const TExampleWorld& example : ExampleWorlds()) {
        const QString file = FindShipped(example.File);
        // A known world whose file is not found gets no item, rather than one that leads nowhere.
        if (file.isEmpty()) continue;
        seen << QFileInfo(file).fileName();
        // The text stays empty until retranslateExamples() fills it in; that method finds the
        // world again by the file name kept in the action's data.
        QAction* e = examplesMenu_->addAction(QString());
        e->setObjectName("example_" + QFileInfo(file).completeBaseName());
        e->setData(QString::fromLatin1(example.File));
        // The world's own picture serves as its icon. If it cannot be read the item stays, without
        // an icon. Scaling keeps the proportions, so a square world becomes 48 by 48 and not 64 by
        // 48.
        const QImage picture(file);
        if (!picture.isNull())
            e->setIcon(QIcon(QPixmap::fromImage(
                picture.scaled(64, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        // The file name is copied into the lambda, but the example is held by reference. The
        // entries of ExampleWorlds() therefore have to outlive the menu's items.
        connect(e, &QAction::triggered, this, [this, file, &example] {
            if (maybeKeepChanges()) openExample(file, example);
        });
    }
    // Any other picture in the folders, by its file name.
    for (const QString& folder : ExampleFolders()) {
        // Looks in the folder itself and then in its "worlds" subfolder. A folder that does not
        // exist yields an empty list and needs no check.
        for (const QString& sub : {QString(), QString("/worlds")}) {
            const QDir dir(folder + sub);
            for (const QFileInfo& file :
                 dir.entryInfoList({"*.bmp", "*.png"}, QDir::Files, QDir::Name)) {
                if (seen.contains(file.fileName())) continue;
                seen << file.fileName();
                // The file name is the text and no data is set, so these items read the same in
                // each language.
                QAction* e = examplesMenu_->addAction(file.fileName());
                connect(e, &QAction::triggered, this, [this, path = file.absoluteFilePath()] {
                    if (maybeKeepChanges()) openWorld(path);
                });
            }
        }
    }
    // With no world found the submenu is greyed out instead of opening empty.
    examplesMenu_->setEnabled(!seen.isEmpty());
}

void TLabWindow::retranslateExamples() {
    for (QAction* e : examplesMenu_->actions()) {
        const QString file = e->data().toString();
        // Matches by the file name in the data and not by the text, since the text changes with
        // the language.
        for (const TExampleWorld& example : ExampleWorlds()) {
            if (file != QString::fromLatin1(example.File)) continue;
            e->setText(tr(example.Name));
            e->setToolTip(tr(example.Sentence));
            e->setStatusTip(tr(example.Sentence));
        }
    }
}

// Fills two bars with the shared actions and adds the widgets that are not actions. Captions and
// titles come from retranslateActions(), so this has to run before it.
void TLabWindow::buildToolBar() {
    const TActions& a = actions_;
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName("mainToolBar");
    for (QAction* x : {a.startStop, a.step, a.step100, a.reset, a.refill})
        toolBar_->addAction(x);
    toolBar_->addAction(a.maximum);
    toolBar_->addSeparator();
    for (QAction* x : {a.zoomIn, a.zoomOut, a.zoomFit, a.zoomOne, a.lesson})
        toolBar_->addAction(x);
    toolBar_->addSeparator();
    for (QAction* x :
         {a.toolPan, a.toolBrush, a.toolRectangle, a.paintFood, a.paintObstacle, a.paintFree})
        toolBar_->addAction(x);
    brushLabel_ = new QLabel(this);
    toolBar_->addWidget(brushLabel_);
    brushBox_ = new QSpinBox(this);
    brushBox_->setObjectName("brushSize");
    // The range comes before the value, since a spin box cuts a value to its range. Both come
    // before the connection, so brushSize_ is not written while the bar is built.
    brushBox_->setRange(1, 64);
    brushBox_->setValue(brushSize_);
    connect(brushBox_, &QSpinBox::valueChanged, this, [this](int v) { brushSize_ = v; });
    toolBar_->addWidget(brushBox_);
    toolBar_->addSeparator();
    toolBar_->addAction(a.undo);
    toolBar_->addAction(a.redo);

    // The speed in a bar of its own under the tools, so that both keep their width.
    addToolBarBreak();
    speedBar_ = addToolBar(QString());
    speedBar_->setObjectName("speedToolBar");
    speedCaption_ = new QLabel(this);
    speedBar_->addWidget(speedCaption_);
    speedSlider_ = new QSlider(Qt::Horizontal, this);
    speedSlider_->setObjectName("speedSlider");
    // One position more than there are steps: with 5 steps, positions 0 to 4 pick a speed and
    // position 5, the right end, means maximum speed.
    speedSlider_->setRange(0, static_cast<int>(SpeedSteps.size()));
    // A click beside the handle moves by one speed; Qt's default page of 10 would jump over many.
    speedSlider_->setPageStep(1);
    speedSlider_->setTickPosition(QSlider::TicksBelow);
    speedSlider_->setFixedWidth(220);
    speedBar_->addWidget(speedSlider_);
    speedValue_ = new QLabel(this);
    speedValue_->setObjectName("speedValue");
    // Room for the widest text is set aside at once, so the bar does not shift as the number
    // changes.
    speedValue_->setMinimumWidth(speedValue_->fontMetrics().horizontalAdvance("10000/s "));
    speedBar_->addWidget(speedValue_);
    speedBar_->addSeparator()->setVisible(false);
    lessonResetLabel_ = new QLabel(this);
    // A widget in a tool bar is shown and hidden through the action that addWidget() returns.
    // Calling setVisible() on the widget itself would not do.
    speedBar_->addWidget(lessonResetLabel_)->setVisible(false);
    lessonResetBox_ = new QSpinBox(this);
    lessonResetBox_->setObjectName("lessonResetPeriod");
    {
        // Range and default come from the settings table, so this box accepts the same values as
        // the one in the settings dock.
        const TSetting& period = SettingOf(TSettingId::WorldResetPeriod);
        lessonResetBox_->setRange(period.Min, period.Max);
        lessonResetBox_->setValue(period.Default);
        lessonResetBox_->setSingleStep(500);
    }
    // The value is passed on when the editing ends. Otherwise typing 2500 would set the period to
    // 25 and 250 on the way, as far as the range lets them through.
    lessonResetBox_->setKeyboardTracking(false);
    speedBar_->addWidget(lessonResetBox_)->setVisible(false);
    connect(lessonResetBox_, &QSpinBox::valueChanged, this,
            [this](int v) { setSettingValue(TSettingId::WorldResetPeriod, v); });
    connect(speedSlider_, &QSlider::valueChanged, this, [this](int position) {
        // The last position lies one past the end of SpeedSteps, so it has to be caught before the
        // table is read.
        if (position >= static_cast<int>(SpeedSteps.size())) {
            setMaximumSpeed(true);
        } else {
            setSpeed(SpeedSteps[static_cast<size_t>(position)]);
        }
    });
}

// Sets the words of the actions, menus and bars in the current language, and can run again after
// each change of it. Menus and both bars have to be built first, since their pointers are used
// unchecked.
void TLabWindow::retranslateActions() {
    const TActions& a = actions_;
    // QT_TR_NOOP only marks the English text for the translation tools and returns it unchanged;
    // the lookup happens in the loop below. The letters after "&" are the menu keys: within the
    // File menu no two items share one, which a new item there should respect.
    const std::pair<QAction*, const char*> texts[] = {
        {a.open, QT_TR_NOOP("&Open world...")},
        {a.save, QT_TR_NOOP("&Save world...")},
        {a.exportPicture, QT_TR_NOOP("&Export picture...")},
        {a.openSettings, QT_TR_NOOP("Open se&ttings...")},
        {a.saveSettings, QT_TR_NOOP("Save settin&gs...")},
        {a.openRun, QT_TR_NOOP("Open r&un...")},
        {a.saveRun, QT_TR_NOOP("Save ru&n...")},
        {a.defaults, QT_TR_NOOP("Settings to &defaults")},
        {a.copyCommand, QT_TR_NOOP("Copy &batch command")},
        {a.share, QT_TR_NOOP("S&hare with the class...")},
        {a.record, QT_TR_NOOP("Re&cord the view...")},
        {a.quit, QT_TR_NOOP("&Quit")},
        {a.step, QT_TR_NOOP("One &step")},
        {a.step100, QT_TR_NOOP("&100 steps")},
        {a.reset, QT_TR_NOOP("&Reset")},
        {a.refill, QT_TR_NOOP("Re&fill food")},
        {a.maximum, QT_TR_NOOP("&Maximum speed")},
        {a.antsOnly, QT_TR_NOOP("&Ants only")},
        {a.seed, QT_TR_NOOP("S&eed...")},
        {a.zoomIn, QT_TR_NOOP("Zoom &in")},
        {a.zoomOut, QT_TR_NOOP("Zoom &out")},
        {a.zoomFit, QT_TR_NOOP("&Fit")},
        {a.zoomOne, QT_TR_NOOP("&1:1")},
        {a.lesson, QT_TR_NOOP("&Lesson view")},
        {a.markers, QT_TR_NOOP("Agents as &markers")},
        {a.strongTrails, QT_TR_NOOP("&Strong trails and tracks")},
        {a.presentation, QT_TR_NOOP("&Presentation")},
        {a.chartsFullScreen, QT_TR_NOOP("C&harts on the whole screen")},
        {a.guide, QT_TR_NOOP("&Colour guide")},
        {a.pupilsHelp, QT_TR_NOOP("&Help for pupils")},
        {a.about, QT_TR_NOOP("&About")},
        {a.toolPan, QT_TR_NOOP("Look and pan")},
        {a.toolBrush, QT_TR_NOOP("Brush")},
        {a.toolRectangle, QT_TR_NOOP("Filled rectangle")},
        {a.paintFood, QT_TR_NOOP("Paint food")},
        {a.paintObstacle, QT_TR_NOOP("Paint obstacle")},
        {a.paintFree, QT_TR_NOOP("Paint free ground")},
    };
    for (const auto& [x, text] : texts)
        x->setText(tr(text));
    a.undo->setText(tr("&Undo"));
    a.redo->setText(tr("&Redo"));
    fileMenu_->setTitle(tr("&File"));
    examplesMenu_->setTitle(tr("Open e&xample world"));
    retranslateExamples();
    editMenu_->setTitle(tr("&Edit"));
    simMenu_->setTitle(tr("&Simulation"));
    viewMenu_->setTitle(tr("&View"));
    markerSizeMenu_->setTitle(tr("Marker si&ze (screen pixels)"));
    languageMenu_->setTitle(tr("&Language"));
    helpMenu_->setTitle(tr("&Help"));
    toolBar_->setWindowTitle(tr("Tools"));
    speedBar_->setWindowTitle(tr("Speed"));
    // The spaces set the caption off from its neighbours. They stay outside tr(), so translators
    // need not keep them.
    brushLabel_->setText(' ' + tr("Brush size:") + ' ');
    speedCaption_->setText(' ' + tr("Speed:") + ' ');
    lessonResetLabel_->setText(' ' + tr("World reset every") + ' ');
    lessonResetBox_->setSuffix(' ' + tr("ticks"));
    lessonResetBox_->setToolTip(
        tr("The world reset period, as in the settings: a longer "
           "period lets the lesson last."));
    speedSlider_->setToolTip(
        tr("Ticks a second, from 1 to 10000; at the right end, the "
           "maximum speed (ticks back to back)."));
    // Comes last, because the tips are made from the texts set above.
    updateShortcutTips();
}

void TLabWindow::updateShortcutTips() {
    for (QAction* x : findChildren<QAction*>()) {
        // The copyCommand action's tooltip is left alone here. Actions without a text, such as
        // separators, have nothing to show.
        if (x == actions_.copyCommand || x->text().isEmpty()) continue;
        x->setToolTip(TipOf(x));
    }
}

}  // namespace lab
}  // namespace sotrilka
