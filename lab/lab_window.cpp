// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/lab_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "lab/charts_panel.h"
#include "observe/state_text.h"
#include "picture/picture_file.h"
#include "run/command.h"

// The translations are compiled into the static library; its users ask for them here.
static void InitTranslationResources() {
    Q_INIT_RESOURCE(sotrilka_lab_lib_translations);
}

namespace sotrilka {
namespace lab {

namespace {

// A slice of maximum speed, then the events get their turn.
constexpr qint64 SliceMs = 10;
// The largest 32-bit seed.
constexpr double SeedMax = 4294967295.0;

// The settings' captions: the panel's own Czech texts are their translations.
struct TSettingText {
    const char* Caption;
    const char* Tip;
};

constexpr std::array<TSettingText, 10> SettingTexts{{
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Number of ants:"),
     QT_TRANSLATE_NOOP(
         "sotrilka::lab::TLabWindow",
         "How many ants move; fewer ants stand where they were until the next reset.")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Action radius:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "Exploring steps after which an ant walks its track back home.")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Probability of a turn:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "The chance, in percent, that an exploring ant changes its heading.")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Timer:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "Milliseconds between two ticks (unless at maximum speed).")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Nest repaint:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "Nest repaint period: every this many ticks the nest disc is painted "
                       "again over whatever lies on it.")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Number of guards:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Guards that patrol the nest floor.")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Number of predators:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Predators that roam the world.")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Length of a fight:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "Ticks a predator fights a guard before the guard is lost.")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Nest radius:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "Radius of the nest disc; shows at the next nest repaint.")},
    {QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "World reset period:"),
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "World reset period: once TickCount passes it, the world is reset "
                       "(ants, tracks, trails and predators wiped, all agents seeded again).")},
}};

QString NameOf(TSettingId id) {
    const std::string_view name = SettingOf(id).Name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QStringList ExampleFolders() {
    QStringList folders;
    const QString app = QCoreApplication::applicationDirPath();
    // Installed, the worlds are in PREFIX/share/sotrilka; in the build tree, assets/ beside
    // the program links to the source tree's.
    folders << app + "/../share/sotrilka" << app + "/assets";
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dir + "/sotrilka";
    return folders;
}

// A small drawn icon, so that every action of the tool bar shows as an icon there and the
// bar keeps its width in every language.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(40, 40, 40));
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

void SetDrawnIcons(const std::unordered_map<std::string, QAction*>& actions) {
    const std::pair<const char*, std::function<void(QPainter&)>> icons[] = {
        {"maximum",
         [](QPainter& p) {
             for (const int x : {3, 13})
                 p.drawPolygon(QPolygon({{x, 6}, {x + 12, 16}, {x, 26}}));
             p.drawLine(28, 6, 28, 26);
         }},
        {"zoomFit",
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.drawRect(5, 5, 22, 22);
             p.drawLine(10, 16, 22, 16);
             p.drawLine(16, 10, 16, 22);
         }},
        {"zoomOne",
         [](QPainter& p) {
             QFont font = p.font();
             font.setPixelSize(14);
             font.setBold(true);
             p.setFont(font);
             p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "1:1");
         }},
        {"toolPan",
         [](QPainter& p) {
             p.drawLine(16, 4, 16, 28);
             p.drawLine(4, 16, 28, 16);
             p.drawPolygon(QPolygon({{16, 1}, {11, 7}, {21, 7}}));
             p.drawPolygon(QPolygon({{16, 31}, {11, 25}, {21, 25}}));
             p.drawPolygon(QPolygon({{1, 16}, {7, 11}, {7, 21}}));
             p.drawPolygon(QPolygon({{31, 16}, {25, 11}, {25, 21}}));
         }},
        {"toolBrush", [](QPainter& p) { p.drawEllipse(QPointF(16, 16), 10, 10); }},
        {"toolRectangle", [](QPainter& p) { p.drawRect(5, 8, 22, 16); }},
        {"undo",
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRect(6, 8, 20, 18), 90 * 16, -250 * 16);
             p.setBrush(QColor(40, 40, 40));
             p.drawPolygon(QPolygon({{4, 8}, {14, 2}, {14, 14}}));
         }},
        {"redo",
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRect(6, 8, 20, 18), 90 * 16, 250 * 16);
             p.setBrush(QColor(40, 40, 40));
             p.drawPolygon(QPolygon({{28, 8}, {18, 2}, {18, 14}}));
         }},
    };
    for (const auto& [name, draw] : icons)
        actions.at(name)->setIcon(DrawnIcon(draw));
}

QString BatchProgram() {
    const QString app = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {app + "/sotrilka_batch", app + "/../batch/sotrilka_batch"}) {
        if (QFileInfo(candidate).isExecutable()) return QFileInfo(candidate).canonicalFilePath();
    }
    return "sotrilka_batch";
}

}  // namespace

// One paint edit: the pixels it covered, with the environment's and the live raster's
// values before it. Undo gives the environment back exactly; the live raster gets its old
// value back where the paint still lies (an agent may have moved over it since). After a
// reset the old value is what that reset left of it: the agents' paint, tracks and trails
// it wiped do not come back.
class TPaintCommand : public QUndoCommand {
  public:
    TPaintCommand(TLabWindow& window, run::Material material,
                  std::unordered_map<size_t, std::pair<int32_t, int32_t>> before, size_t controls,
                  const QString& text)
        : window_(window),
          material_(material),
          colour_(run::materialColour(material)),
          before_(std::move(before)),
          resets_(window.resets_),
          controls_(controls),
          tick_(window.run_.tick()),
          journalEnd_(window.run_.journal().size()) {
        setText(text);
    }
    void undo() override {
        // Undone before anything else happened, the edit is as if never made; later, the
        // pixels it covered hold what the run made of them since, which no control says.
        TWorld& raster = window_.run_.sim().World;
        if (window_.run_.tick() == tick_ && window_.run_.journal().size() == journalEnd_) {
            window_.run_.withdraw(controls_);
        } else {
            window_.notReproducible(TLabWindow::tr(
                "An edit was undone after the run went on: no batch run can repeat the "
                "pixels it gave back."));
        }
        for (const auto& [index, old] : before_) {
            window_.environment_.Pixels[index] = old.first;
            const int32_t x = static_cast<int32_t>(index % window_.environment_.Width);
            const int32_t y = static_cast<int32_t>(index / window_.environment_.Width);
            if (raster.Pixel(x, y) != colour_) continue;
            const bool wiped = window_.resets_ != resets_ && IsClearedByReset(old.second);
            raster.SetPixel(x, y, wiped ? FreeColour : old.second);
        }
        window_.editsChanged();
    }
    void redo() override {
        if (first_) {  // painted while the stroke went on
            first_ = false;
            return;
        }
        std::vector<QPoint> pixels;
        for (const auto& [index, old] : before_) {
            window_.environment_.Pixels[index] = colour_;
            pixels.emplace_back(static_cast<int>(index % window_.environment_.Width),
                                static_cast<int>(index / window_.environment_.Width));
        }
        controls_ = window_.paintPixels(pixels, material_);
        tick_ = window_.run_.tick();
        journalEnd_ = window_.run_.journal().size();
        window_.editsChanged();
    }

  private:
    TLabWindow& window_;
    run::Material material_;
    int32_t colour_;
    std::unordered_map<size_t, std::pair<int32_t, int32_t>> before_;
    uint64_t resets_;    // the window's resets when it was painted
    size_t controls_;    // the paint controls it made
    uint64_t tick_;      // when it was made or last redone
    size_t journalEnd_;  // the run's journal then
    bool first_ = true;
};

TLabWindow::TLabWindow(TProgram program, QWidget* parent) : QMainWindow(parent) {
    setObjectName("labWindow");
    InitTranslationResources();
    program_ = program;
    StartUp(run_.sim());
    setAcceptDrops(true);

    view_ = new TWorldView(run_.sim().World, this);
    setCentralWidget(view_);
    run_.sim().OnShow = &TWorldView::showHook;
    run_.sim().OnShowContext = view_;

    undo_ = new QUndoStack(this);
    timer_ = new QTimer(this);
    timer_->setObjectName("tickTimer");
    connect(timer_, &QTimer::timeout, this, [this] {
        if (running()) tickOnce();
    });
    maxTimer_ = new QTimer(this);
    maxTimer_->setInterval(0);
    connect(maxTimer_, &QTimer::timeout, this, &TLabWindow::maximumSlice);
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(500);
    connect(statusTimer_, &QTimer::timeout, this, &TLabWindow::updateStatus);
    statusTimer_->start();

    buildActions();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildSettingsDock();
    buildChartsDock();
    buildLegendDock();

    connect(view_, &TWorldView::painted, this, &TLabWindow::sampleCharts);
    connect(view_, &TWorldView::hovered, this, &TLabWindow::hoverPixel);
    connect(view_, &TWorldView::zoomChanged, this, [this] { updateStatus(); });
    connect(view_, &TWorldView::brushAt, this, &TLabWindow::brushAt);
    connect(view_, &TWorldView::strokeEnded, this, &TLabWindow::endStroke);
    connect(view_, &TWorldView::rectangleChosen, this, &TLabWindow::fillRectangle);
    connect(view_, &TWorldView::fileDropped, this, [this](const QString& f) { openWorld(f); });

    const QString system = QLocale::system().language() == QLocale::Czech ? "cs" : "en";
    setLanguage(system);

    QSettings settings;
    if (!restoreGeometry(settings.value("lab/geometry").toByteArray())) resize(1100, 760);
    restoreState(settings.value("lab/state").toByteArray());

    updateTimer();
    updateRunActions();
}

TLabWindow::~TLabWindow() {
    run_.sim().OnShow = nullptr;
    run_.sim().OnShowContext = nullptr;
}

QAction* TLabWindow::action(const QString& name) const {
    const auto it = actions_.find(name.toStdString());
    return it == actions_.end() ? nullptr : it->second;
}

void TLabWindow::buildActions() {
    auto add = [this](const char* name, QKeySequence key, auto slot,
                      QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        if (icon != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(icon));
        connect(a, &QAction::triggered, this, slot);
        actions_[name] = a;
        return a;
    };
    add(
        "open", QKeySequence::Open, [this] { chooseOpenWorld(); }, QStyle::SP_DialogOpenButton);
    add(
        "save", QKeySequence::Save, [this] { chooseSaveWorld(); }, QStyle::SP_DialogSaveButton);
    add("export", QKeySequence("Ctrl+E"), [this] { chooseExportPicture(); });
    add("copyCommand", QKeySequence("Ctrl+Shift+C"), [this] { copyBatchCommand(); });
    add("quit", QKeySequence::Quit, [this] { close(); });
    add(
        "startStop", QKeySequence(Qt::Key_Space), [this] { running() ? stop() : start(); },
        QStyle::SP_MediaPlay);
    add(
        "step", QKeySequence("S"), [this] { step(1); }, QStyle::SP_MediaSkipForward);
    add(
        "step100", QKeySequence("Shift+S"), [this] { step(100); }, QStyle::SP_MediaSeekForward);
    add(
        "reset", QKeySequence("Ctrl+R"), [this] { reset(); }, QStyle::SP_BrowserReload);
    QAction* max = add("maximum", QKeySequence("M"), [this](bool on) { setMaximumSpeed(on); });
    max->setCheckable(true);
    QAction* lite = add("antsOnly", QKeySequence(), [this](bool on) {
        program_ = on ? TProgram::AntsOnly : TProgram::Full;
        if (!worldFile_.isEmpty()) restart();
    });
    lite->setCheckable(true);
    lite->setChecked(program_ == TProgram::AntsOnly);
    add("seed", QKeySequence(), [this] { chooseSeed(); });
    add(
        "zoomIn", QKeySequence::ZoomIn, [this] { view_->zoomIn(); }, QStyle::SP_ArrowUp);
    add(
        "zoomOut", QKeySequence::ZoomOut, [this] { view_->zoomOut(); }, QStyle::SP_ArrowDown);
    add("zoomFit", QKeySequence("Ctrl+0"), [this] { view_->zoomFit(); });
    add("zoomOne", QKeySequence("Ctrl+1"), [this] { view_->setZoom(1); });
    add("guide", QKeySequence::HelpContents, [this] { showHelp(); });
    add("about", QKeySequence(), [this] { showAbout(); });

    QAction* undo = undo_->createUndoAction(this);
    undo->setObjectName("undo");
    undo->setShortcut(QKeySequence::Undo);
    actions_["undo"] = undo;
    QAction* redo = undo_->createRedoAction(this);
    redo->setObjectName("redo");
    redo->setShortcut(QKeySequence::Redo);
    actions_["redo"] = redo;

    toolGroup_ = new QActionGroup(this);
    for (const auto& [name, tool] : {std::pair{"toolPan", TTool::Pan},
                                     {"toolBrush", TTool::Brush},
                                     {"toolRectangle", TTool::Rectangle}}) {
        QAction* a = add(name, QKeySequence(), [this, tool = tool] { view_->setTool(tool); });
        a->setCheckable(true);
        toolGroup_->addAction(a);
    }
    actions_["toolPan"]->setChecked(true);
    materialGroup_ = new QActionGroup(this);
    for (const auto& [name, material] : {std::pair{"paintFood", run::Material::Food},
                                         {"paintObstacle", run::Material::Obstacle},
                                         {"paintFree", run::Material::Free}}) {
        QAction* a = add(name, QKeySequence(), [this, m = material] { setMaterial(m); });
        a->setCheckable(true);
        materialGroup_->addAction(a);
        QPixmap swatch(16, 16);
        swatch.fill(material == run::Material::Food       ? QColor(0, 128, 0)
                    : material == run::Material::Obstacle ? QColor(128, 128, 128)
                                                          : QColor(Qt::white));
        a->setIcon(QIcon(swatch));
    }
    actions_["paintFood"]->setChecked(true);
    SetDrawnIcons(actions_);
}

void TLabWindow::buildMenus() {
    fileMenu_ = menuBar()->addMenu(QString());
    fileMenu_->addAction(actions_["open"]);
    examplesMenu_ = fileMenu_->addMenu(QString());
    populateExamples();
    fileMenu_->addAction(actions_["save"]);
    fileMenu_->addAction(actions_["export"]);
    fileMenu_->addSeparator();
    fileMenu_->addAction(actions_["copyCommand"]);
    fileMenu_->addSeparator();
    fileMenu_->addAction(actions_["quit"]);

    editMenu_ = menuBar()->addMenu(QString());
    editMenu_->addAction(actions_["undo"]);
    editMenu_->addAction(actions_["redo"]);
    editMenu_->addSeparator();
    for (const char* name : {"toolPan", "toolBrush", "toolRectangle"})
        editMenu_->addAction(actions_[name]);
    editMenu_->addSeparator();
    for (const char* name : {"paintFood", "paintObstacle", "paintFree"})
        editMenu_->addAction(actions_[name]);

    simMenu_ = menuBar()->addMenu(QString());
    for (const char* name : {"startStop", "step", "step100", "reset", "maximum"})
        simMenu_->addAction(actions_[name]);
    simMenu_->addSeparator();
    simMenu_->addAction(actions_["antsOnly"]);
    simMenu_->addAction(actions_["seed"]);

    viewMenu_ = menuBar()->addMenu(QString());
    for (const char* name : {"zoomIn", "zoomOut", "zoomFit", "zoomOne"})
        viewMenu_->addAction(actions_[name]);
    viewMenu_->addSeparator();
    languageMenu_ = viewMenu_->addMenu(QString());
    auto* languages = new QActionGroup(this);
    for (const auto& [name, code, label] :
         {std::tuple{"languageCs", "cs", "Čeština"}, {"languageEn", "en", "English"}}) {
        auto* a = languageMenu_->addAction(QString::fromUtf8(label));
        a->setObjectName(name);
        a->setCheckable(true);
        languages->addAction(a);
        connect(a, &QAction::triggered, this, [this, c = QString(code)] { setLanguage(c); });
        actions_[name] = a;
    }
    viewMenu_->addSeparator();

    helpMenu_ = menuBar()->addMenu(QString());
    helpMenu_->addAction(actions_["guide"]);
    helpMenu_->addAction(actions_["about"]);
}

void TLabWindow::populateExamples() {
    examplesMenu_->clear();
    QStringList seen;
    for (const QString& folder : ExampleFolders()) {
        for (const QString& sub : {QString(), QString("/worlds")}) {
            const QDir dir(folder + sub);
            for (const QFileInfo& file :
                 dir.entryInfoList({"*.bmp", "*.png"}, QDir::Files, QDir::Name)) {
                if (seen.contains(file.fileName())) continue;
                seen << file.fileName();
                QAction* a = examplesMenu_->addAction(file.fileName());
                connect(a, &QAction::triggered, this,
                        [this, path = file.absoluteFilePath()] { openWorld(path); });
            }
        }
    }
    examplesMenu_->setEnabled(!seen.isEmpty());
}

void TLabWindow::buildToolBar() {
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName("mainToolBar");
    for (const char* name : {"startStop", "step", "step100", "reset"})
        toolBar_->addAction(actions_[name]);
    toolBar_->addAction(actions_["maximum"]);
    toolBar_->addSeparator();
    for (const char* name : {"zoomIn", "zoomOut", "zoomFit", "zoomOne"})
        toolBar_->addAction(actions_[name]);
    toolBar_->addSeparator();
    for (const char* name :
         {"toolPan", "toolBrush", "toolRectangle", "paintFood", "paintObstacle", "paintFree"})
        toolBar_->addAction(actions_[name]);
    brushLabel_ = new QLabel(this);
    toolBar_->addWidget(brushLabel_);
    brushBox_ = new QSpinBox(this);
    brushBox_->setObjectName("brushSize");
    brushBox_->setRange(1, 64);
    brushBox_->setValue(brushSize_);
    connect(brushBox_, &QSpinBox::valueChanged, this, [this](int v) { brushSize_ = v; });
    toolBar_->addWidget(brushBox_);
    toolBar_->addSeparator();
    toolBar_->addAction(actions_["undo"]);
    toolBar_->addAction(actions_["redo"]);
}

void TLabWindow::buildStatusBar() {
    runLabel_ = new QLabel(this);
    tickLabel_ = new QLabel(this);
    rateLabel_ = new QLabel(this);
    zoomLabel_ = new QLabel(this);
    cursorLabel_ = new QLabel(this);
    runLabel_->setObjectName("statusRunning");
    tickLabel_->setObjectName("statusTicks");
    rateLabel_->setObjectName("statusRate");
    zoomLabel_->setObjectName("statusZoom");
    cursorLabel_->setObjectName("statusCursor");
    statusBar()->addWidget(runLabel_);
    statusBar()->addWidget(tickLabel_);
    statusBar()->addWidget(rateLabel_);
    statusBar()->addWidget(zoomLabel_);
    statusBar()->addWidget(cursorLabel_, 1);
}

void TLabWindow::buildSettingsDock() {
    settingsDock_ = new QDockWidget(this);
    settingsDock_->setObjectName("settingsDock");
    auto* body = new QWidget(settingsDock_);
    auto* grid = new QGridLayout(body);
    for (size_t i = 0; i < Settings.size(); ++i) {
        const TSetting& s = Settings[i];
        auto* caption = new QLabel(body);
        auto* slider = new QSlider(Qt::Horizontal, body);
        auto* box = new QSpinBox(body);
        slider->setObjectName("slider" + NameOf(s.Id));
        box->setObjectName("setting" + NameOf(s.Id));
        for (auto* w : {static_cast<QAbstractSlider*>(slider)})
            w->setRange(s.Min, s.Max);
        box->setRange(s.Min, s.Max);
        slider->setValue(s.Default);
        box->setValue(s.Default);
        if (s.Id == TSettingId::TurnPercent) box->setSuffix("%");
        if (s.Id == TSettingId::TimerInterval) box->setSuffix(" ms");
        connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
        connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
        connect(box, &QSpinBox::valueChanged, this, [this, id = s.Id](int p) {
            if (id == TSettingId::TimerInterval) {
                // The timer steers the window, not the run.
                timerInterval_ = p;
                updateTimer();
            } else {
                run::Control c;
                c.kind = run::ControlKind::Setting;
                c.setting = id;
                c.value = p;
                run_.perform(c);
            }
        });
        const int row = static_cast<int>(i);
        grid->addWidget(caption, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(box, row, 2);
        settingCaptions_[i] = caption;
        settingSliders_[i] = slider;
        settingBoxes_[i] = box;
    }
    const int rows = static_cast<int>(Settings.size());
    okButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), body);
    okButton_->setObjectName("applyButton");
    connect(okButton_, &QPushButton::clicked, this, &TLabWindow::applyAndReset);
    grid->addWidget(okButton_, rows, 0, 1, 3);
    seedLabel_ = new QLabel(body);
    // Every 32-bit seed, as the batch runner takes them: a double holds them exactly.
    seedBox_ = new QDoubleSpinBox(body);
    seedBox_->setObjectName("seedBox");
    seedBox_->setDecimals(0);
    seedBox_->setRange(0, SeedMax);
    seedButton_ = new QPushButton(body);
    seedButton_->setObjectName("seedButton");
    connect(seedButton_, &QPushButton::clicked, this,
            [this] { restartWithSeed(static_cast<uint32_t>(std::llround(seedBox_->value()))); });
    grid->addWidget(seedLabel_, rows + 1, 0);
    grid->addWidget(seedBox_, rows + 1, 1);
    grid->addWidget(seedButton_, rows + 1, 2);
    grid->setRowStretch(rows + 2, 1);
    settingsDock_->setWidget(body);
    addDockWidget(Qt::LeftDockWidgetArea, settingsDock_);
    viewMenu_->addAction(settingsDock_->toggleViewAction());
}

void TLabWindow::buildChartsDock() {
    chartsDock_ = new QDockWidget(this);
    chartsDock_->setObjectName("chartsDock");
    auto* body = new QWidget(chartsDock_);
    auto* layout = new QVBoxLayout(body);
    charts_ = new TChartsPanel(body);
    layout->addWidget(charts_);
    auto* buttons = new QHBoxLayout;
    auto* csv = new QPushButton(body);
    csv->setObjectName("exportCsv");
    auto* png = new QPushButton(body);
    png->setObjectName("exportPng");
    connect(csv, &QPushButton::clicked, this, &TLabWindow::exportChartsCsv);
    connect(png, &QPushButton::clicked, this, &TLabWindow::exportChartsPng);
    buttons->addWidget(csv);
    buttons->addWidget(png);
    layout->addLayout(buttons);
    chartsDock_->setWidget(body);
    addDockWidget(Qt::RightDockWidgetArea, chartsDock_);
    viewMenu_->addAction(chartsDock_->toggleViewAction());
}

void TLabWindow::buildLegendDock() {
    legendDock_ = new QDockWidget(this);
    legendDock_->setObjectName("legendDock");
    auto* scroll = new QScrollArea(legendDock_);
    auto* body = new QWidget(scroll);
    auto* grid = new QGridLayout(body);
    for (size_t i = 0; i < ColourClassCount; ++i) {
        const auto c = static_cast<TColourClass>(i);
        auto* swatch = new QToolButton(body);
        swatch->setObjectName(QString("swatch%1").arg(i));
        swatch->setCheckable(true);
        QPixmap pixmap(20, 20);
        pixmap.fill(SwatchOf(c));
        swatch->setIcon(QIcon(pixmap));
        connect(swatch, &QToolButton::toggled, this, [this, c, swatch](bool on) {
            if (on) {
                for (QToolButton* other : swatches_)
                    if (other != swatch) other->setChecked(false);
                view_->setHighlight(c);
            } else if (view_->highlight() == c) {
                view_->setHighlight(std::nullopt);
            }
        });
        auto* sentence = new QLabel(body);
        sentence->setWordWrap(true);
        grid->addWidget(swatch, static_cast<int>(i), 0, Qt::AlignTop);
        grid->addWidget(sentence, static_cast<int>(i), 1);
        swatches_.push_back(swatch);
        sentences_.push_back(sentence);
    }
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    legendDock_->setWidget(scroll);
    addDockWidget(Qt::RightDockWidgetArea, legendDock_);
    tabifyDockWidget(chartsDock_, legendDock_);
    chartsDock_->raise();
    viewMenu_->addAction(legendDock_->toggleViewAction());
}

void TLabWindow::retranslate() {
    const std::pair<const char*, const char*> texts[] = {
        {"open", QT_TR_NOOP("&Open world...")},
        {"save", QT_TR_NOOP("&Save world...")},
        {"export", QT_TR_NOOP("&Export picture...")},
        {"copyCommand", QT_TR_NOOP("Copy &batch command")},
        {"quit", QT_TR_NOOP("&Quit")},
        {"step", QT_TR_NOOP("One &step")},
        {"step100", QT_TR_NOOP("&100 steps")},
        {"reset", QT_TR_NOOP("&Reset")},
        {"maximum", QT_TR_NOOP("&Maximum speed")},
        {"antsOnly", QT_TR_NOOP("&Ants only")},
        {"seed", QT_TR_NOOP("S&eed...")},
        {"zoomIn", QT_TR_NOOP("Zoom &in")},
        {"zoomOut", QT_TR_NOOP("Zoom &out")},
        {"zoomFit", QT_TR_NOOP("&Fit")},
        {"zoomOne", QT_TR_NOOP("&1:1")},
        {"guide", QT_TR_NOOP("&Colour guide")},
        {"about", QT_TR_NOOP("&About")},
        {"toolPan", QT_TR_NOOP("Look and pan")},
        {"toolBrush", QT_TR_NOOP("Brush")},
        {"toolRectangle", QT_TR_NOOP("Filled rectangle")},
        {"paintFood", QT_TR_NOOP("Paint food")},
        {"paintObstacle", QT_TR_NOOP("Paint obstacle")},
        {"paintFree", QT_TR_NOOP("Paint free ground")},
    };
    for (const auto& [name, text] : texts)
        actions_[name]->setText(tr(text));
    undo_->setUndoLimit(0);
    actions_["undo"]->setText(tr("&Undo"));
    actions_["redo"]->setText(tr("&Redo"));
    fileMenu_->setTitle(tr("&File"));
    examplesMenu_->setTitle(tr("Open e&xample world"));
    editMenu_->setTitle(tr("&Edit"));
    simMenu_->setTitle(tr("&Simulation"));
    viewMenu_->setTitle(tr("&View"));
    languageMenu_->setTitle(tr("&Language"));
    helpMenu_->setTitle(tr("&Help"));
    toolBar_->setWindowTitle(tr("Tools"));
    brushLabel_->setText(' ' + tr("Brush size:") + ' ');
    settingsDock_->setWindowTitle(tr("Settings"));
    chartsDock_->setWindowTitle(tr("Charts"));
    legendDock_->setWindowTitle(tr("Legend"));
    for (size_t i = 0; i < Settings.size(); ++i) {
        settingCaptions_[i]->setText(tr(SettingTexts[i].Caption));
        const QString tip = tr(SettingTexts[i].Tip);
        for (QWidget* w :
             {static_cast<QWidget*>(settingCaptions_[i]), static_cast<QWidget*>(settingSliders_[i]),
              static_cast<QWidget*>(settingBoxes_[i])})
            w->setToolTip(tip);
    }
    okButton_->setText(tr("Apply and reset"));
    okButton_->setToolTip(
        tr("Resets the world with the settings, as the settings panel's OK "
           "button does."));
    seedLabel_->setText(tr("Seed:"));
    seedButton_->setText(tr("Restart"));
    seedButton_->setToolTip(tr("Loads the world again with this random seed."));
    chartsDock_->findChild<QPushButton*>("exportCsv")->setText(tr("Export CSV..."));
    chartsDock_->findChild<QPushButton*>("exportPng")->setText(tr("Export PNG..."));
    charts_->retranslate();
    for (size_t i = 0; i < ColourClassCount; ++i) {
        const auto c = static_cast<TColourClass>(i);
        sentences_[i]->setText("<b>" + NameOf(c).toHtmlEscaped() +
                               "</b>: " + SentenceOf(c).toHtmlEscaped());
        swatches_[i]->setToolTip(tr("Highlight these pixels in the view"));
    }
    updateRunActions();
    updateTitle();
    updateStatus();
}

void TLabWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMainWindow::changeEvent(event);
}

void TLabWindow::setLanguage(const QString& code) {
    for (QTranslator*& t : {std::ref(labTranslator_), std::ref(qtTranslator_)}) {
        if (t) {
            QCoreApplication::removeTranslator(t);
            delete t;
            t = nullptr;
        }
    }
    language_ = code == "cs" ? "cs" : "en";
    if (language_ == "cs") {
        labTranslator_ = new QTranslator(this);
        if (labTranslator_->load(":/i18n/sotrilka_lab_cs.qm"))
            QCoreApplication::installTranslator(labTranslator_);
        qtTranslator_ = new QTranslator(this);
        if (qtTranslator_->load("qtbase_cs", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTranslator_);
    }
    if (QAction* a = action(language_ == "cs" ? "languageCs" : "languageEn")) a->setChecked(true);
    retranslate();
}

void TLabWindow::updateTitle() {
    const QString world = worldFile_.isEmpty() ? QString() : QFileInfo(worldFile_).fileName();
    QString title = tr("Sotrilka lab");
    if (!world.isEmpty()) title += QString::fromUtf8(" – ") + world;
    if (edited_) title += " *";
    setWindowTitle(title);
}

void TLabWindow::updateRunActions() {
    QAction* a = actions_["startStop"];
    a->setText(running() ? tr("S&top") : tr("S&tart"));
    a->setIcon(style()->standardIcon(running() ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const bool can = reproducible_;
    actions_["copyCommand"]->setEnabled(can);
    actions_["copyCommand"]->setToolTip(
        can ? tr("Puts the batch runner's command that repeats this view on the clipboard.")
            : whyNot_);
    updateStatus();
}

void TLabWindow::updateTimer() {
    timer_->setInterval(timerInterval_);
    if (maximum_) {
        timer_->stop();
        if (!maxTimer_->isActive()) maxTimer_->start();
    } else {
        maxTimer_->stop();
        if (!timer_->isActive()) timer_->start();
    }
}

void TLabWindow::setMaximumSpeed(bool on) {
    maximum_ = on;
    actions_["maximum"]->setChecked(on);
    updateTimer();
}

void TLabWindow::maximumSlice() {
    if (!running()) return;
    QElapsedTimer slice;
    slice.start();
    // The clock is read every few ticks: on a short tick it costs as much as a tenth of one.
    for (unsigned n = 1;; ++n) {
        tickOnce();
        if (!running() || (n % 8 == 0 && slice.elapsed() >= SliceMs)) break;
    }
}

void TLabWindow::tickOnce() {
    run_.step();
    ++ticksSinceReset_;
    if (run_.sim().Totals.PeriodicResets != lastPeriodicResets_) {
        lastPeriodicResets_ = run_.sim().Totals.PeriodicResets;
        ticksSinceReset_ = 1;
        ++resets_;
    }
}

void TLabWindow::start() {
    if (running()) return;
    run_.perform(run::ControlKind::Start);
    updateRunActions();
}

void TLabWindow::stop() {
    if (!running()) return;
    run_.perform(run::ControlKind::Stop);
    updateRunActions();
}

void TLabWindow::step(int ticks) {
    stop();
    start();
    for (int i = 0; i < ticks; ++i)
        tickOnce();
    stop();
}

void TLabWindow::reset() {
    run_.perform(run::ControlKind::Reset);
    ticksSinceReset_ = 0;
    ++resets_;
    updateStatus();
}

void TLabWindow::applyAndReset() {
    run_.perform(run::ControlKind::Ok);
    ticksSinceReset_ = 0;
    ++resets_;
    updateStatus();
}

void TLabWindow::setSettingValue(TSettingId id, int value) {
    settingBoxes_[static_cast<size_t>(id)]->setValue(value);
}

int TLabWindow::settingValue(TSettingId id) const {
    return settingBoxes_[static_cast<size_t>(id)]->value();
}

std::vector<std::pair<TSettingId, int>> TLabWindow::startSettings() const {
    std::vector<std::pair<TSettingId, int>> out;
    for (const TSetting& s : Settings) {
        if (s.Id == TSettingId::TimerInterval) continue;
        const int v = settingValue(s.Id);
        if (v != s.Default) out.emplace_back(s.Id, v);
    }
    return out;
}

// A new run as the batch runner starts one: the seed, start-up, the picture and a reset,
// then the settings that differ from the defaults with one more reset. The edits made to
// the picture since it was loaded are painted before the first tick, so that the run is
// the batch runner's run with those paint controls.
void TLabWindow::restart() {
    run::RunSpec spec;
    spec.picture = picture_;
    spec.program = program_;
    for (const auto& [id, value] : startSettings())
        spec.settings.push_back({id, value});
    spec.seed = seed_;
    spec.stopped = true;
    run_.start(spec);
    std::vector<QPoint> edits[3];
    const run::Material materials[3] = {run::Material::Food, run::Material::Obstacle,
                                        run::Material::Free};
    for (int32_t y = 0; y < environment_.Height; ++y) {
        for (int32_t x = 0; x < environment_.Width; ++x) {
            const int32_t v = environment_.Pixels[environment_.Index(x, y)];
            if (v == picture_->Pixels[picture_->Index(x, y)]) continue;
            for (size_t m = 0; m < 3; ++m)
                if (v == run::materialColour(materials[m])) edits[m].emplace_back(x, y);
        }
    }
    for (size_t m = 0; m < 3; ++m)
        if (!edits[m].empty()) paintPixels(edits[m], materials[m]);
    ticksSinceReset_ = 0;
    lastPeriodicResets_ = 0;
    reproducible_ = true;
    whyNot_.clear();
    stroke_.clear();
    undo_->clear();
    charts_->clear();
    view_->worldResized();
    view_->requestShow();
    updateRunActions();
    updateTitle();
}

void TLabWindow::notReproducible(const QString& why) {
    if (!reproducible_) return;
    reproducible_ = false;
    whyNot_ = why;
    updateRunActions();
}

namespace {

// A BMP or a PNG, read exactly as every program reads it.
std::optional<QString> LoadWorld(const QString& fileName, TWorld& world) {
    if (const auto error = LoadPicture(QFile::encodeName(fileName).toStdString(), world))
        return QString::fromStdString(*error);
    return std::nullopt;
}

}  // namespace

bool TLabWindow::openWorld(const QString& fileName) {
    auto picture = std::make_shared<TWorld>();
    if (const auto error = LoadWorld(fileName, *picture)) {
        QMessageBox::critical(this, windowTitle(), *error + '.');
        return false;
    }
    worldFile_ = QFileInfo(fileName).absoluteFilePath();
    picture_ = std::move(picture);
    environment_ = *picture_;
    edited_ = false;
    restart();
    const TWorld& world = run_.sim().World;
    view_->setZoom(std::min(1.0, view_->fitZoom()) < 1 ? view_->fitZoom() : 1.0);
    view_->centreOn(QPointF(world.Width / 2.0, world.Height / 2.0));
    return true;
}

void TLabWindow::restartWithSeed(uint32_t seed) {
    seed_ = seed;
    seedBox_->setValue(static_cast<double>(seed));
    if (!worldFile_.isEmpty()) restart();
}

std::optional<QString> TLabWindow::saveWorld(const QString& fileName) {
    QString name = fileName;
    if (!name.endsWith(".bmp", Qt::CaseInsensitive)) name += ".bmp";
    if (const auto error = SavePicture(QFile::encodeName(name).toStdString(), environment_))
        return QString::fromStdString(*error);
    edited_ = false;
    updateTitle();
    return std::nullopt;
}

std::optional<QString> TLabWindow::exportPicture(const QString& fileName) {
    QString name = fileName;
    if (!name.endsWith(".png", Qt::CaseInsensitive)) name += ".png";
    if (const auto error = SavePicture(QFile::encodeName(name).toStdString(), run_.sim().World))
        return QString::fromStdString(*error);
    return std::nullopt;
}

void TLabWindow::setMaterial(run::Material material) {
    material_ = material;
    const char* name = material == run::Material::Food       ? "paintFood"
                       : material == run::Material::Obstacle ? "paintObstacle"
                                                             : "paintFree";
    actions_[name]->setChecked(true);
}

void TLabWindow::setBrushSize(int size) {
    brushBox_->setValue(size);
}

size_t TLabWindow::paintRows(const std::vector<std::pair<QPoint, int>>& rows,
                             run::Material material) {
    const int32_t colour = run::materialColour(material);
    TWorld& raster = run_.sim().World;
    size_t controls = 0;
    for (const auto& [start, width] : rows) {
        // The part of the row inside the world.
        const int x0 = std::max(start.x(), 0);
        const int x1 = std::min(start.x() + width, environment_.Width);
        if (start.y() < 0 || start.y() >= environment_.Height || x0 >= x1) continue;
        for (int x = x0; x < x1; ++x) {
            const size_t index = environment_.Index(x, start.y());
            stroke_.try_emplace(index, environment_.Pixels[index], raster.Pixels[index]);
            environment_.Pixels[index] = colour;
        }
        run::Control c;
        c.kind = run::ControlKind::Paint;
        c.paint = {material, x0, start.y(), x1 - x0, 1};
        run_.perform(c);
        ++controls;
    }
    if (controls != 0) strokeControls_ += controls;
    return controls;
}

size_t TLabWindow::paintPixels(std::vector<QPoint> pixels, run::Material material) {
    // Row by row, each run of neighbouring pixels one rectangle.
    std::sort(pixels.begin(), pixels.end(),
              [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
    std::vector<std::pair<QPoint, int>> rows;
    for (const QPoint p : pixels) {
        if (!rows.empty() && rows.back().first.y() == p.y() &&
            rows.back().first.x() + rows.back().second == p.x()) {
            ++rows.back().second;
        } else if (rows.empty() || rows.back().first.y() != p.y() ||
                   rows.back().first.x() + rows.back().second < p.x()) {
            rows.emplace_back(p, 1);
        }
    }
    const size_t controls = paintRows(rows, material);
    stroke_.clear();
    strokeControls_ = 0;
    return controls;
}

void TLabWindow::brushAt(QPoint pixel, bool first) {
    // A fast drag reports points far apart: stamps at every pixel of the line from the
    // last one fill the gap between them.
    const QPoint from = first || !lastBrush_ ? pixel : *lastBrush_;
    const QPoint d = pixel - from;
    const int n = std::max(std::abs(d.x()), std::abs(d.y()));
    for (int i = n == 0 ? 0 : 1; i <= n; ++i) {
        stamp(QPoint(from.x() + static_cast<int>(std::lround(d.x() * double(i) / n)),
                     from.y() + static_cast<int>(std::lround(d.y() * double(i) / n))));
    }
    lastBrush_ = pixel;
    view_->requestShow();
}

void TLabWindow::stamp(QPoint pixel) {
    // A disc of the brush's diameter around the pixel, a row at a time.
    const double r = brushSize_ / 2.0;
    const int reach = (brushSize_ - 1) / 2 + 1;
    std::vector<std::pair<QPoint, int>> rows;
    for (int dy = -reach; dy <= reach; ++dy) {
        int first = 0;
        int width = 0;
        for (int dx = -reach; dx <= reach; ++dx) {
            if (brushSize_ == 1 ? (dx != 0 || dy != 0) : dx * dx + dy * dy > r * r) continue;
            if (width == 0) first = dx;
            ++width;
        }
        if (width != 0) rows.emplace_back(QPoint(pixel.x() + first, pixel.y() + dy), width);
    }
    paintRows(rows, material_);
}

void TLabWindow::endStroke() {
    lastBrush_.reset();
    finishEdit(tr("Brush"));
}

void TLabWindow::fillRectangle(QRect pixels) {
    std::vector<std::pair<QPoint, int>> rows;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        rows.emplace_back(QPoint(pixels.left(), y), pixels.width());
    paintRows(rows, material_);
    view_->requestShow();
    finishEdit(tr("Filled rectangle"));
}

void TLabWindow::finishEdit(const QString& text) {
    if (stroke_.empty()) return;
    undo_->push(new TPaintCommand(*this, material_, std::move(stroke_), strokeControls_, text));
    stroke_.clear();
    strokeControls_ = 0;
    editsChanged();
}

void TLabWindow::editsChanged() {
    edited_ = environment_.Pixels != picture_->Pixels;
    view_->requestShow();
    updateRunActions();
    updateTitle();
}

std::optional<QString> TLabWindow::batchCommand(QString* why) {
    if (!reproducible_) {
        if (why) *why = whyNot_;
        return std::nullopt;
    }
    const QString out =
        QFileInfo(worldFile_).completeBaseName() + '-' + QString::number(run_.tick()) + ".png";
    const std::vector<std::string> args =
        run::commandArguments(QFile::encodeName(worldFile_).toStdString(), run_.spec(),
                              run_.journal(), run_.tick(), QFile::encodeName(out).toStdString());
    return QString::fromLocal8Bit(run::commandLine(BatchProgram().toStdString(), args));
}

void TLabWindow::copyBatchCommand() {
    QString why;
    if (const auto command = batchCommand(&why)) {
        QApplication::clipboard()->setText(*command);
        statusBar()->showMessage(tr("Batch command copied."), 3000);
    } else {
        QMessageBox::warning(this, windowTitle(), why);
    }
}

void TLabWindow::sampleCharts() {
    if (worldFile_.isEmpty()) return;
    if (!charts_->empty() && charts_->lastTick() == run_.tick()) return;
    // A sample counts the whole raster. While the run goes, one waits until 40 times the last
    // count's time has passed, so that on a large world counting takes at most a fortieth
    // of the time, whatever the frame rate; a stopped run is sampled at once.
    if (running() && sinceSample_.isValid() && sinceSample_.nsecsElapsed() < 40 * lastCountNs_)
        return;
    QElapsedTimer count;
    count.start();
    charts_->add(run_.tick(), run_.sim().Params.TickCount, observe::countTick(run_.sim()));
    lastCountNs_ = count.nsecsElapsed();
    sinceSample_.start();
}

const std::vector<std::pair<uint64_t, observe::TickCounts>>& TLabWindow::samples() const {
    return charts_->samples();
}

void TLabWindow::hoverPixel(std::optional<QPoint> pixel) {
    hovered_ = pixel;
    cursorLabel_->setText(cursorText());
}

QString TLabWindow::cursorText() const {
    if (!hovered_) return {};
    return DescribePixel(run_.sim(), hovered_->x(), hovered_->y());
}

void TLabWindow::updateStatus() {
    if (!runLabel_) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (rateStamp_ != 0 && now > rateStamp_ && now - rateStamp_ >= 400) {
        ticksPerSecond_ = static_cast<double>(run_.tick() - rateTicks_) * 1000.0 /
                          static_cast<double>(now - rateStamp_);
        rateTicks_ = run_.tick();
        rateStamp_ = now;
    } else if (rateStamp_ == 0 || run_.tick() < rateTicks_) {
        rateStamp_ = now;
        rateTicks_ = run_.tick();
    }
    runLabel_->setText(running() ? tr("Running") : tr("Stopped"));
    tickLabel_->setText(tr("Ticks since reset: %1, TickCount: %2")
                            .arg(ticksSinceReset_)
                            .arg(run_.sim().Params.TickCount));
    rateLabel_->setText(tr("%1 ticks/s").arg(std::lround(running() ? ticksPerSecond_ : 0)));
    const double z = view_->zoom();
    zoomLabel_->setText(tr("Zoom %1 %")
                            .arg(z >= 1 ? QString::number(std::lround(z * 100))
                                        : QString::number(z * 100, 'f', 1)));
    cursorLabel_->setText(cursorText());
}

QString TLabWindow::statusText() const {
    QStringList parts;
    for (const QLabel* l : {runLabel_, tickLabel_, rateLabel_, zoomLabel_, cursorLabel_})
        parts << l->text();
    return parts.join(" | ");
}

void TLabWindow::chooseOpenWorld() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open world"), QFileInfo(worldFile_).absolutePath(), tr("Pictures (*.bmp *.png)"));
    if (!file.isEmpty()) openWorld(file);
}

QString TLabWindow::suggestedWorldName() const {
    // A bitmap beside the picture, named after it.
    if (worldFile_.isEmpty()) return {};
    const QFileInfo world(worldFile_);
    return world.dir().filePath(world.completeBaseName() + ".bmp");
}

void TLabWindow::chooseSaveWorld() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Save world"), suggestedWorldName(),
                                                      tr("Bitmaps (*.bmp)"));
    if (file.isEmpty()) return;
    if (const auto error = saveWorld(file))
        QMessageBox::critical(this, windowTitle(), *error + '.');
    updateRunActions();
}

void TLabWindow::chooseExportPicture() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Export picture"), QString(),
                                                      tr("PNG pictures (*.png)"));
    if (file.isEmpty()) return;
    if (const auto error = exportPicture(file))
        QMessageBox::critical(this, windowTitle(), *error + '.');
}

void TLabWindow::chooseSeed() {
    bool ok = false;
    const double seed =
        QInputDialog::getDouble(this, tr("Seed"), tr("Random seed (the world is loaded again):"),
                                static_cast<double>(seed_), 0, SeedMax, 0, &ok);
    if (ok) restartWithSeed(static_cast<uint32_t>(std::llround(seed)));
}

void TLabWindow::exportChartsCsv() {
    const QString file =
        QFileDialog::getSaveFileName(this, tr("Export CSV"), QString(), tr("CSV files (*.csv)"));
    if (file.isEmpty()) return;
    if (const auto error = charts_->saveCsv(file))
        QMessageBox::critical(this, windowTitle(), *error + '.');
}

void TLabWindow::exportChartsPng() {
    const QString file =
        QFileDialog::getSaveFileName(this, tr("Export PNG"), QString(), tr("PNG pictures (*.png)"));
    if (file.isEmpty()) return;
    if (const auto error = charts_->savePng(file))
        QMessageBox::critical(this, windowTitle(), *error + '.');
}

void TLabWindow::showHelp() {
    QString text = "<table>";
    for (size_t i = 0; i < ColourClassCount; ++i) {
        const auto c = static_cast<TColourClass>(i);
        text +=
            QString(
                "<tr><td style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</td><td><b>%2</b>: "
                "%3</td></tr>")
                .arg(SwatchOf(c).name(), NameOf(c).toHtmlEscaped(), SentenceOf(c).toHtmlEscaped());
    }
    text += "</table>";
    QMessageBox::information(this, tr("Colour guide"), text);
}

void TLabWindow::showAbout() {
    QMessageBox::about(this, tr("About Sotrilka lab"),
                       tr("Sotrilka lab: the ant colony simulation to watch, steer and paint. "
                          "A run started from a load or a reset without edits is the batch "
                          "runner's run, tick for tick."));
}

void TLabWindow::closeEvent(QCloseEvent* event) {
    timer_->stop();
    maxTimer_->stop();
    QSettings settings;
    settings.setValue("lab/geometry", saveGeometry());
    settings.setValue("lab/state", saveState());
    QMainWindow::closeEvent(event);
}

}  // namespace lab
}  // namespace sotrilka
