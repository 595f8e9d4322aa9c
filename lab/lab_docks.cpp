// SPDX-License-Identifier: GPL-3.0-or-later
// The lab window's docks (settings, charts, legend) and its status bar.
#include <QCoreApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "lab/charts_panel.h"
#include "lab/colour_guide.h"
#include "lab/lab_window.h"

namespace sotrilka {
namespace lab {

namespace {

// The largest 32-bit seed.
constexpr double SeedMax = 4294967295.0;

// A string_view need not end in a zero, so its length is passed along. The result is the table's
// fixed name, used to build object names and not shown to the user.
QString NameOf(TSettingId id) {
    const std::string_view name = SettingOf(id).Name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

// Creates the labels that updateStatus() fills. They are created together, so its test of
// runLabel_ speaks for the others too.
void TLabWindow::buildStatusBar() {
    runLabel_ = new QLabel(this);
    tickLabel_ = new QLabel(this);
    rateLabel_ = new QLabel(this);
    zoomLabel_ = new QLabel(this);
    cursorLabel_ = new QLabel(this);
    commandLabel_ = new QLabel(this);
    runLabel_->setObjectName("statusRunning");
    tickLabel_->setObjectName("statusTicks");
    rateLabel_->setObjectName("statusRate");
    zoomLabel_->setObjectName("statusZoom");
    cursorLabel_->setObjectName("statusCursor");
    commandLabel_->setObjectName("statusCommand");
    commandLabel_->setWordWrap(false);
    // The cursor's and the command's texts can be long: they take the room left and are
    // cut at its end, and never make the window wider than the screen.
    for (QLabel* l : {cursorLabel_, commandLabel_}) {
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setMinimumWidth(0);
    }
    for (QLabel* l : {runLabel_, tickLabel_, rateLabel_, zoomLabel_})
        statusBar()->addWidget(l);
    // The stretch of 1 gives the cursor's text the room that the labels before it leave over.
    statusBar()->addWidget(cursorLabel_, 1);
    // A permanent widget stays visible while a passing message, such as an example world's status
    // tip, covers the labels on the left.
    statusBar()->addPermanentWidget(commandLabel_);
}

// Builds a row of caption, slider and box for each entry of the settings table, then the buttons
// and the seed. The index i is shared by the table, the grid row and the arrays of widgets and
// values, so their order has to stay the same. viewMenu_ has to exist.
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
        caption->setObjectName("caption" + NameOf(s.Id));
        slider->setObjectName("slider" + NameOf(s.Id));
        box->setObjectName("setting" + NameOf(s.Id));
        // Slider and box get the same range, so neither cuts a value that the other hands over.
        slider->setRange(s.Min, s.Max);
        box->setRange(s.Min, s.Max);
        // The defaults are set before the connections are made, so building the dock does not
        // count as an edit and settingEdited() is not called.
        slider->setValue(s.Default);
        box->setValue(s.Default);
        performedSettings_[i] = s.Default;
        // A value typed digit by digit is the run's once the editing ends (Enter, Tab,
        // the focus elsewhere); the arrows and the slider give theirs at once.
        box->setKeyboardTracking(false);
        // After the number as the window writes it: "10%", "40 ms".
        const QString unit =
            QString::fromUtf8(s.Unit.data(), static_cast<qsizetype>(s.Unit.size()));
        box->setSuffix(unit.isEmpty() || unit == "%" ? unit : " " + unit);
        // Slider and box drive each other. The loop ends because setValue() with an unchanged
        // value sends no signal: a slider moved to 30 sets the box to 30, the box sets the slider
        // to 30, and there it stops.
        connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
        connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
        // Hung on the box alone, which also changes when the slider moves, so one change is
        // reported once and not twice.
        connect(box, &QSpinBox::valueChanged, this,
                [this, id = s.Id](int p) { settingEdited(id, p); });
        const int row = static_cast<int>(i);
        grid->addWidget(caption, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(box, row, 2);
        settingCaptions_[i] = caption;
        settingSliders_[i] = slider;
        settingBoxes_[i] = box;
    }
    // The first row below the settings. With 8 settings in rows 0 to 7, the buttons stand in row
    // 8, the seed in row 9, and row 10 takes the spare height.
    const int rows = static_cast<int>(Settings.size());
    okButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), body);
    okButton_->setObjectName("applyButton");
    connect(okButton_, &QPushButton::clicked, this, &TLabWindow::applyAndReset);
    grid->addWidget(okButton_, rows, 0, 1, 2);
    defaultsButton_ = new QPushButton(body);
    defaultsButton_->setObjectName("defaultsButton");
    connect(defaultsButton_, &QPushButton::clicked, this, &TLabWindow::resetSettingsToDefaults);
    grid->addWidget(defaultsButton_, rows, 2);
    seedLabel_ = new QLabel(body);
    // Every 32-bit seed, as the batch runner takes them: a double holds them exactly.
    seedBox_ = new QDoubleSpinBox(body);
    seedBox_->setObjectName("seedBox");
    // No decimals, as a seed is a whole number. A QSpinBox would not do, since its int ends at
    // 2147483647, half of the seed range.
    seedBox_->setDecimals(0);
    seedBox_->setRange(0, SeedMax);
    seedButton_ = new QPushButton(body);
    seedButton_->setObjectName("seedButton");
    // The value is rounded before it is narrowed, as a bare cast would cut a fraction off. The
    // box's range keeps the result within 32 bits.
    connect(seedButton_, &QPushButton::clicked, this,
            [this] { restartWithSeed(static_cast<uint32_t>(std::llround(seedBox_->value()))); });
    grid->addWidget(seedLabel_, rows + 1, 0);
    grid->addWidget(seedBox_, rows + 1, 1);
    grid->addWidget(seedButton_, rows + 1, 2);
    // The empty last row takes the spare height, so the settings stay together at the top of a
    // tall dock.
    grid->setRowStretch(rows + 2, 1);
    settingsDock_->setWidget(body);
    addDockWidget(Qt::LeftDockWidgetArea, settingsDock_);
    // The dock's own action shows and hides it and keeps its check mark right. Its text follows
    // the dock's title, so retranslateDocks() translates the menu item as well.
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
    // The two buttons are not kept as members: retranslateDocks() finds them by these names and
    // uses the result unchecked. A new name has to be changed there too.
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

// Builds a swatch and a sentence for each colour class. It runs after buildChartsDock(), since the
// legend becomes a tab beside the charts dock.
void TLabWindow::buildLegendDock() {
    legendDock_ = new QDockWidget(this);
    legendDock_->setObjectName("legendDock");
    auto* scroll = new QScrollArea(legendDock_);
    auto* body = new QWidget(scroll);
    auto* grid = new QGridLayout(body);
    for (size_t i = 0; i < ColourClassCount; ++i) {
        // The index is the class, so the values of TColourClass have to run from 0 without gaps up
        // to ColourClassCount.
        const auto c = static_cast<TColourClass>(i);
        auto* swatch = new QToolButton(body);
        swatch->setObjectName(QString("swatch%1").arg(i));
        swatch->setCheckable(true);
        QPixmap pixmap(20, 20);
        pixmap.fill(SwatchOf(c));
        swatch->setIcon(QIcon(pixmap));
        // toggled() also comes when code changes the mark, so a swatch switched off by another one
        // runs this too. An exclusive group would not let the user click the chosen swatch off
        // again, so the others are unchecked by hand.
        connect(swatch, &QToolButton::toggled, this, [this, c, swatch](bool on) {
            if (on) {
                for (QToolButton* other : swatches_)
                    if (other != swatch) other->setChecked(false);
                // Going from class 2 to class 5, swatch 2 is unchecked first and clears its
                // highlight, then class 5 is set.
                view_->setHighlight(c);
            } else if (view_->highlight() == c) {
                // A swatch clears the highlight if it is still its own, so it cannot wipe out one
                // set for another class.
                view_->setHighlight(std::nullopt);
            }
        });
        auto* sentence = new QLabel(body);
        sentence->setObjectName(QString("sentence%1").arg(i));
        sentence->setWordWrap(true);
        grid->addWidget(swatch, static_cast<int>(i), 0, Qt::AlignTop);
        grid->addWidget(sentence, static_cast<int>(i), 1);
        // Appended in class order, so that retranslateDocks() can use the class number as the
        // index. Running this method twice would add a second set and break that match.
        swatches_.push_back(swatch);
        sentences_.push_back(sentence);
    }
    addLessonLegend(grid);
    scroll->setWidget(body);
    // The content follows the width of the dock, so the sentences wrap instead of running out to
    // the side.
    scroll->setWidgetResizable(true);
    legendDock_->setWidget(scroll);
    addDockWidget(Qt::RightDockWidgetArea, legendDock_);
    tabifyDockWidget(chartsDock_, legendDock_);
    // The charts and not the legend are the tab in front at the start.
    chartsDock_->raise();
    viewMenu_->addAction(legendDock_->toggleViewAction());
}

void TLabWindow::retranslateDocks() {
    settingsDock_->setWindowTitle(tr("Settings"));
    chartsDock_->setWindowTitle(tr("Charts"));
    legendDock_->setWindowTitle(tr("Legend"));
    for (size_t i = 0; i < Settings.size(); ++i) {
        // The table's English texts are the sources of the translations.
        settingCaptions_[i]->setText(
            QCoreApplication::translate(SettingsContext, Settings[i].Caption.English));
        // The caption, the slider and the box of a setting share one tip, so it shows wherever the
        // mouse rests in the row.
        const QString tip = QCoreApplication::translate(SettingsContext, Settings[i].Tip.English);
        for (QWidget* w :
             {static_cast<QWidget*>(settingCaptions_[i]), static_cast<QWidget*>(settingSliders_[i]),
              static_cast<QWidget*>(settingBoxes_[i])})
            w->setToolTip(tip);
    }
    okButton_->setText(tr("Apply and reset"));
    okButton_->setToolTip(
        tr("Resets the world with the settings, as the settings panel's OK "
           "button does."));
    defaultsButton_->setText(tr("Defaults"));
    defaultsButton_->setToolTip(tr("Every setting back to its start-up value."));
    seedLabel_->setText(tr("Seed:"));
    seedButton_->setText(tr("Restart"));
    seedButton_->setToolTip(tr("Loads the world again with this random seed."));
    chartsDock_->findChild<QPushButton*>("exportCsv")->setText(tr("Export CSV..."));
    chartsDock_->findChild<QPushButton*>("exportPng")->setText(tr("Export PNG..."));
    charts_->retranslate();
    for (size_t i = 0; i < ColourClassCount; ++i) {
        const auto c = static_cast<TColourClass>(i);
        // The bold tags make the label read its text as HTML, so the name and the sentence are
        // escaped; a "<" or "&" in a translation would otherwise be taken for markup. This
        // NameOf() takes a colour class and is not the one for settings above.
        sentences_[i]->setText("<b>" + NameOf(c).toHtmlEscaped() +
                               "</b>: " + SentenceOf(c).toHtmlEscaped());
        swatches_[i]->setToolTip(tr("Highlight these pixels in the view"));
    }
    retranslateLessonLegend();
}

// Refreshes the labels from the state of the run, the view and the document, and measures the
// speed from one call to a later one. The speed is thus as fresh as the calls are frequent.
void TLabWindow::updateStatus() {
    // Allows calls that come before buildStatusBar() has made the labels.
    if (!runLabel_) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A new speed is worked out after at least 400 ms, so that the number does not flicker. With
    // 1000 more ticks after 500 ms it is 1000 * 1000 / 500 = 2000 ticks a second.
    if (rateStamp_ != 0 && now > rateStamp_ && now - rateStamp_ >= 400) {
        ticksPerSecond_ = static_cast<double>(run_.tick() - rateTicks_) * 1000.0 /
                          static_cast<double>(now - rateStamp_);
        rateTicks_ = run_.tick();
        rateStamp_ = now;
    } else if (rateStamp_ == 0 || run_.tick() < rateTicks_) {
        // The first call has nothing to compare with, so it just notes the time and the tick as
        // the start of the measurement.
        rateStamp_ = now;
        rateTicks_ = run_.tick();
    }
    if (running()) {
        runLabel_->setText(maximum_ ? tr("Running at maximum speed") : tr("Running"));
    } else {
        runLabel_->setText(maximum_ ? tr("Stopped (maximum speed on)") : tr("Stopped"));
    }
    // The world's reset counter counts the ticks since the last reset, less one for every
    // raid of a predator on the nest: the reset comes when it passes the period.
    const TParameters& params = run_.sim().Params;
    // With a period of 1000 and the counter at 990, 11 ticks remain, as the counter has to reach
    // 1001. The limit at 0 covers a period set below the count already reached, and 64 bits keep
    // the subtraction from overflowing.
    const int64_t untilReset =
        std::max<int64_t>(0, int64_t{params.WorldResetPeriod} - int64_t{params.TickCount} + 1);
    // In presentation, in large letters, what the class needs: the tick and the next reset.
    tickLabel_->setText(
        presentation_ ? tr("Tick %1, world reset in %2").arg(run_.tick()).arg(untilReset)
                      : tr("Ticks run: %1, since the last reset: %2, next world reset in %3 ticks")
                            .arg(run_.tick())
                            .arg(ticksSinceReset_)
                            .arg(untilReset));
    rateLabel_->setVisible(!presentation_);
    zoomLabel_->setVisible(!presentation_);
    tickLabel_->setToolTip(
        tr("A world reset comes after the world reset period; every raid of a predator on "
           "the nest puts it off by a tick, so it can come later than the period says."));
    // A stopped run shows 0, while ticksPerSecond_ keeps the last measured speed.
    rateLabel_->setText(tr("%1 ticks/s").arg(std::lround(running() ? ticksPerSecond_ : 0)));
    const double z = view_->zoom();
    // The decimal separator of the lab's language: "72,3 %" in Czech.
    QLocale locale(language_ == "cs" ? QLocale::Czech : QLocale::English);
    // Without this, a zoom of 12 would read "1,200" in English and not "1200".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // From 100 % up whole numbers are enough; below that one decimal is kept, so 0.723 reads 72.3
    // in English.
    zoomLabel_->setText(tr("Zoom %1 %")
                            .arg(z >= 1 ? locale.toString(std::lround(z * 100))
                                        : locale.toString(z * 100, 'f', 1)));
    cursorLabel_->setText(cursorText());
    // Where the user looks: why the batch command is not there, as its menu item says.
    commandLabel_->setText(document_->reproducible()
                               ? QString()
                               : tr("No batch command: %1").arg(document_->whyNotReproducible()));
    commandLabel_->setToolTip(document_->whyNotReproducible());
    commandLabel_->setVisible(!document_->reproducible());
}

// Gives the status bar as one line of text. A hidden label still has its text, so the speed and
// the zoom are included in presentation too; the batch command's label is left out.
QString TLabWindow::statusText() const {
    QStringList parts;
    for (const QLabel* l : {runLabel_, tickLabel_, rateLabel_, zoomLabel_, cursorLabel_})
        parts << l->text();
    return parts.join(" | ");
}

}  // namespace lab
}  // namespace sotrilka
