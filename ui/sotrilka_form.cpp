// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sotrilka_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

#include "picture/picture_file.h"
#include "tick/tick.h"
#include "ui/picture_dialog.h"
#include "ui/window_frame.h"
#include "ui/world_view.h"
#include "world/settings.h"

namespace sotrilka {

namespace {

constexpr QSize ClientSize(625, 418);
constexpr QPoint FormPosition(305, 115);
constexpr QRect PanelGeometry(144, 48, 289, 297);
constexpr QRect OkGeometry(104, 264, 75, 25);
constexpr int DefaultTimerInterval = 40;

// One row of the settings panel, positions inside the group box.
struct TPanelRow {
    int ScrollBar;
    QPoint ScrollBarAt;
    const char* CaptionName;
    const char* Caption;
    QPoint CaptionAt;
    const char* ValueName;
    QPoint ValueAt;
    const char* Suffix;  // after the number in the value label
};

// In the panel's tab order, which the OK button interrupts after the fourth row.
constexpr std::array<TPanelRow, 10> PanelRows{{
    {1, {16, 40}, "Label1", "Počet mravenců:", {16, 24}, "Label2", {104, 24}, ""},
    {2, {16, 88}, "Label3", "Akční radius:", {16, 72}, "Label4", {88, 72}, ""},
    {3, {16, 136}, "Label5", "Pravd. změny směru:", {16, 120}, "Label6", {120, 120}, "%"},
    {4, {16, 184}, "Label7", "Timer:", {16, 168}, "Label8", {64, 168}, " ms"},
    {5, {152, 40}, "Label9", "Počet stráží:", {152, 24}, "Label10", {224, 24}, ""},
    {6, {152, 88}, "Label11", "Počet predátorů:", {152, 72}, "Label12", {240, 72}, ""},
    {7, {152, 136}, "Label13", "Délka souboje:", {152, 120}, "Label14", {232, 120}, ""},
    {8, {152, 184}, "Label15", "Poloměr mraveniště: ", {152, 168}, "Label16", {256, 168}, ""},
    {9, {16, 232}, "Label17", "Překr. mrav.:", {16, 216}, "Label18", {88, 216}, ""},
    {10, {152, 232}, "Label19", "Překr. prostředí:", {152, 216}, "Label20", {240, 216}, ""},
}};

const TPanelRow& RowOfScrollBar(int scrollBar) {
    for (const TPanelRow& row : PanelRows) {
        if (row.ScrollBar == scrollBar) return row;
    }
    return PanelRows[0];
}

// The panel's positions were laid out for an 11-pixel face of the system whose captions
// end short of the values beside them. Where that face is missing, the first face that
// keeps every caption clear of its value stands in: Arial-like faces at 11 pixels touch
// the value of "Pravd. změny směru:", their narrow cuts leave room.
bool CaptionsFit(const QFont& font) {
    const QFontMetrics metrics(font);
    for (const TPanelRow& row : PanelRows) {
        const int end = row.CaptionAt.x() + metrics.horizontalAdvance(QString(row.Caption));
        if (end >= row.ValueAt.x()) return false;
    }
    return true;
}

QFont PanelFont() {
    constexpr int DesignPixels = 11;
    static const char* const Faces[] = {
        "MS Sans Serif",
        "Microsoft Sans Serif",
        "Arial",
        "Liberation Sans",
        "Nimbus Sans",
        "Helvetica",
        "Arial Narrow",
        "Liberation Sans Narrow",
        "Nimbus Sans Narrow",
        "DejaVu Sans Condensed",
    };
    for (const char* face : Faces) {
        if (!QFontDatabase::hasFamily(face)) continue;
        QFont font(face);
        font.setPixelSize(DesignPixels);
        if (CaptionsFit(font)) return font;
    }
    // No such face here: the default face, as large as still fits.
    QFont font;
    for (int pixels = DesignPixels; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (CaptionsFit(font)) break;
    }
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}

}  // namespace

Tsotrilka_form::Tsotrilka_form(TProgram program, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("sotrilka_form");
    m_sim.Program = program;
    setWindowTitle("Sotrilka");
    setFont(PanelFont());

    m_view = new TWorldView(m_sim.World, this);
    m_view->setFixedSize(ClientSize);
    setCentralWidget(m_view);

    buildMenu();
    buildSettingsPanel();

    OpenPictureDialog1 = CreatePictureDialog(this);
    // Until a file is confirmed: the default world where start-up looks for it.
    m_lastPicture = QDir::current().absoluteFilePath("prostredi1.bmp");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(DefaultTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &Tsotrilka_form::Timer1Timer);
    Timer1->start();

    // The client area is fixed; the menu bar comes on top of it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A move before the window exists places its frame; a resize after that, as the layout
    // would make when the window is first shown, places the client area instead. So the
    // layout settles the size first.
    layout()->activate();
    move(FormPosition);
}

Tsotrilka_form::~Tsotrilka_form() = default;

void Tsotrilka_form::showIfAsked() {
    if (m_sim.ShowCount == m_shownAt) return;
    m_shownAt = m_sim.ShowCount;
    m_view->requestShow();
}

void Tsotrilka_form::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    auto add = [&](const char* name, const QString& caption, void (Tsotrilka_form::*handler)()) {
        QAction* action = bar->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    Spus1 = add("Spus1", "Spusť", &Tsotrilka_form::Spus1Click);
    Zastav1 = add("Zastav1", "Zastav", &Tsotrilka_form::Zastav1Click);
    Reset1 = add("Reset1", "Reset", &Tsotrilka_form::Reset1Click);
    Prosted1 = add("Prosted1", "Prostředí", &Tsotrilka_form::Prosted1Click);
    Nastaven1 = add("Nastaven1", "Nastavení", &Tsotrilka_form::Nastaven1Click);
}

void Tsotrilka_form::buildSettingsPanel() {
    Nastaveni = new QGroupBox("Nastavení", m_view);
    Nastaveni->setObjectName("Nastaveni");
    Nastaveni->setGeometry(PanelGeometry);
    Nastaveni->setAutoFillBackground(true);

    using Handler = void (Tsotrilka_form::*)(int);
    constexpr std::array<Handler, 10> handlers{
        &Tsotrilka_form::ScrollBar1Change, &Tsotrilka_form::ScrollBar2Change,
        &Tsotrilka_form::ScrollBar3Change, &Tsotrilka_form::ScrollBar4Change,
        &Tsotrilka_form::ScrollBar5Change, &Tsotrilka_form::ScrollBar6Change,
        &Tsotrilka_form::ScrollBar7Change, &Tsotrilka_form::ScrollBar8Change,
        &Tsotrilka_form::ScrollBar9Change, &Tsotrilka_form::ScrollBar10Change,
    };

    for (const TPanelRow& row : PanelRows) {
        const TSetting& setting = SettingOfScrollBar(row.ScrollBar);
        const size_t i = static_cast<size_t>(row.ScrollBar - 1);
        MakeLabel(Nastaveni, row.CaptionName, row.Caption, row.CaptionAt);
        m_valueLabels[i] = MakeLabel(Nastaveni, row.ValueName,
                                     QString::number(setting.Default) + row.Suffix, row.ValueAt);

        auto* bar = new QScrollBar(Qt::Horizontal, Nastaveni);
        bar->setObjectName(QString("ScrollBar%1").arg(row.ScrollBar));
        bar->setGeometry(QRect(row.ScrollBarAt, QSize(121, row.ScrollBar == 1 ? 17 : 16)));
        bar->setRange(setting.Min, setting.Max);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setValue(setting.Default);
        bar->setFocusPolicy(Qt::StrongFocus);
        // A scroll bar inverts its keys by default, so the left arrow would raise the value.
        bar->setInvertedControls(false);
        // Connected after the design values are set: start-up leaves the controls alone.
        connect(bar, &QScrollBar::valueChanged, this, handlers[i]);
        m_scrollBars[i] = bar;
    }

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", Nastaveni);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(OkGeometry);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &Tsotrilka_form::BitBtn1Click);
    // A push button is a default button only inside a dialog; Enter in the panel presses it.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, Nastaveni);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, BitBtn1, &QPushButton::click);
    }

    QWidget* previous = nullptr;
    auto chain = [&](QWidget* next) {
        if (previous) setTabOrder(previous, next);
        previous = next;
    };
    for (int n = 1; n <= 4; ++n)
        chain(m_scrollBars[static_cast<size_t>(n - 1)]);
    chain(BitBtn1);
    for (int n = 5; n <= 10; ++n)
        chain(m_scrollBars[static_cast<size_t>(n - 1)]);

    Nastaveni->hide();
}

void Tsotrilka_form::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_activationQueued) return;
    // The window exists by now and is not yet on the screen, where the window manager
    // reads what it offers.
    OfferCloseAndMinimiseOnly(*this);
    // Queued until the window is on the screen, so that an error box appears over it.
    m_activationQueued = true;
    QMetaObject::invokeMethod(this, &Tsotrilka_form::FormActivate, Qt::QueuedConnection);
}

void Tsotrilka_form::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
}

bool Tsotrilka_form::loadWorld(const std::string& fileName) {
    if (const auto error = LoadPicture(fileName, m_sim.World, TOpenMessage::NameOnly)) {
        QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(error->c_str()) + '.');
        return false;
    }
    ResetWorld(m_sim);
    showIfAsked();
    return true;
}

void Tsotrilka_form::FormActivate() {
    if (m_activated) return;
    StartUp(m_sim);
    loadWorld("prostredi1.bmp");
    m_activated = true;
}

void Tsotrilka_form::FormClose() {
    // No tick may run on a freed raster.
    Timer1->stop();
    m_sim.World.Clear();
}

void Tsotrilka_form::Spus1Click() {
    m_sim.Params.Running = true;
}

void Tsotrilka_form::Zastav1Click() {
    m_sim.Params.Running = false;
}

void Tsotrilka_form::Reset1Click() {
    ResetWorld(m_sim);
    showIfAsked();
}

void Tsotrilka_form::Prosted1Click() {
    // Whatever a cancelled dialog was left showing, it offers the file last confirmed.
    OpenPictureDialog1->setDirectory(QFileInfo(m_lastPicture).absolutePath());
    OpenPictureDialog1->selectFile(QFileInfo(m_lastPicture).fileName());
    // Timer events go on while the dialog runs, so the simulation keeps moving behind it.
    if (OpenPictureDialog1->exec() != QDialog::Accepted) return;
    const QStringList files = OpenPictureDialog1->selectedFiles();
    if (files.isEmpty()) return;
    m_lastPicture = files.first();
    loadWorld(QFile::encodeName(m_lastPicture).toStdString());
}

void Tsotrilka_form::Nastaven1Click() {
    Nastaveni->show();
}

void Tsotrilka_form::BitBtn1Click() {
    Nastaveni->hide();
    ResetWorld(m_sim);
    showIfAsked();
}

void Tsotrilka_form::settingChanged(int scrollBar, int p) {
    const TPanelRow& row = RowOfScrollBar(scrollBar);
    m_valueLabels[static_cast<size_t>(scrollBar - 1)]->setText(QString::number(p) + row.Suffix);
    m_valueLabels[static_cast<size_t>(scrollBar - 1)]->adjustSize();
    ApplySetting(m_sim.Params, SettingOfScrollBar(scrollBar).Id, p);
}

void Tsotrilka_form::ScrollBar1Change(int p) {
    settingChanged(1, p);
}
void Tsotrilka_form::ScrollBar2Change(int p) {
    settingChanged(2, p);
}
void Tsotrilka_form::ScrollBar3Change(int p) {
    settingChanged(3, p);
}
void Tsotrilka_form::ScrollBar4Change(int p) {
    settingChanged(4, p);
    Timer1->setInterval(p);  // restarts a running timer with the new interval
}
void Tsotrilka_form::ScrollBar5Change(int p) {
    settingChanged(5, p);
}
void Tsotrilka_form::ScrollBar6Change(int p) {
    settingChanged(6, p);
}
void Tsotrilka_form::ScrollBar7Change(int p) {
    settingChanged(7, p);
}
void Tsotrilka_form::ScrollBar8Change(int p) {
    settingChanged(8, p);
}
void Tsotrilka_form::ScrollBar9Change(int p) {
    settingChanged(9, p);
}
void Tsotrilka_form::ScrollBar10Change(int p) {
    settingChanged(10, p);
}

void Tsotrilka_form::Timer1Timer() {
    if (!m_activated) return;
    SimulationTick(m_sim);
    showIfAsked();
}

}  // namespace sotrilka
