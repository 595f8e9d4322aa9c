// SPDX-License-Identifier: GPL-3.0-or-later
// What a lesson needs of the lab: the lesson view's overlays, presentation, settings kept
// as experiment files, the question before unsaved edits are lost, the autosave, and the
// pupils' help page.
#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>
#include <csignal>
#include <new>

#include "lab/charts_panel.h"
#include "lab/colour_guide.h"
#include "lab/lab_window.h"
#include "markers/agent_markers.h"
#include "picture/picture_file.h"

namespace sotrilka {
namespace lab {

namespace {

// Drives the classroom side of the lab window through flags, files and generated pages. The marker
// and strong-trail flags decide what the legend shows, and setLessonView() switches both together.
// Settings travel as text: saveSettings() writes options that openSettings() parses whole, then
// applies and ends with a restart when a world is loaded. A painted world is kept by claiming an
// autosave name, writing the picture with a sidecar beside it, and offering it again from
// offerRestore() once its owner is gone. The help page and the worksheet are HTML strings with
// embedded images, built from the current view and shared text tables.
QString NameOf(TSettingId id) {
    const std::string_view name = SettingOf(id).Name;
    // A string_view promises no terminating null, so its length is passed along with the pointer.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// A picture of the help page as a data URL, so that the page carries its pictures.
QString DataUrl(const QImage& image) {
    // The buffer writes straight into this array, so the array is declared first and outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(bytes.toBase64());
}

// Draws one mark centred in a 24 by 24 white tile, the same size as Swatch() makes, so marks and
// colours line up in the legend and in the help tables.
QImage MarkerPicture(TMarker marker) {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawMarker(painter, QPointF(12, 12), 14, marker);
    return image;
}

QImage Swatch(const QColor& colour) {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    // An outline drawn with a one-pixel pen reaches one pixel past the given width and height: 23
    // covers columns 0 to 23, the whole edge of the 24-pixel tile. With 24 the right and bottom
    // lines would fall outside it.
    painter.drawRect(0, 0, 23, 23);
    return image;
}

}  // namespace

// The flag is set first because updateLegendForLesson() reads it. Setting the action to the state
// it already has emits no toggle, so a call that came from the action does not start another
// round.
void TLabWindow::setAgentMarkers(bool on) {
    markers_ = on;
    actions_.markers->setChecked(on);
    updateLegendForLesson();
    view_->viewport()->update();
}

void TLabWindow::setMarkerSize(int pixels) {
    // Out-of-range sizes are pulled to the nearest limit instead of being refused, so the action
    // looked up next is named after the clamped size, not the requested one.
    markerSize_ = std::clamp(pixels, MarkerSizeMin, MarkerSizeMax);
    // The action is found by its object name, the prefix followed by the size. A size without such
    // an action still takes effect, and the checked entry then stays as it was.
    if (QAction* a = action(QString("markerSize%1").arg(markerSize_))) a->setChecked(true);
    view_->viewport()->update();
}

void TLabWindow::setStrongTrails(bool on) {
    strongTrails_ = on;
    actions_.strongTrails->setChecked(on);
    updateLegendForLesson();
    view_->viewport()->update();
}

// Overrides whatever the two overlay switches were set to: leaving the lesson view turns both off,
// even if one had been on before it was entered.
void TLabWindow::setLessonView(bool on) {
    actions_.lesson->setChecked(on);
    setAgentMarkers(on);
    setStrongTrails(on);
    // The lesson's length at hand: how long until the world starts again.
    const QList<QAction*> bar = speedBar_->actions();
    // The tool bar gives no direct way from a widget to its action, so the actions are searched
    // for the one that holds the label. Its neighbours are then reached by position, which ties
    // this loop to the order in which the bar was filled: separator, caption, box.
    for (qsizetype i = 0; i < bar.size(); ++i)
        if (speedBar_->widgetForAction(bar[i]) == lessonResetLabel_) {
            // A widget in a QToolBar is shown and hidden through its action; the bar's layout
            // would override a call on the widget itself.
            for (qsizetype k = i - 1; k <= i + 1 && k < bar.size(); ++k)
                bar[k]->setVisible(on);  // its separator, the caption and the box
        }
}

void TLabWindow::setChartsFullScreen(bool on) {
    // Besides saving work, this keeps the two moves paired: the way back takes the panel out of
    // the window's layout and needs it to be there. The flag also changes before the action is
    // checked, so a call coming back through the action ends here.
    if (on == chartsFullScreen_) return;
    chartsFullScreen_ = on;
    actions_.chartsFullScreen->setChecked(on);
    // Built on first use and afterwards hidden, not destroyed, so the shortcuts are connected
    // once. They belong to this window and therefore act while it has the focus.
    if (!chartsWindow_) {
        // A window of their own, so that any desktop gives them the whole screen; the
        // same keys bring them back.
        chartsWindow_ = new QWidget(this, Qt::Window);
        chartsWindow_->setObjectName("chartsWindow");
        chartsWindow_->setLayout(new QVBoxLayout);
        for (const QKeySequence& key : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::Key_Escape)})
            connect(new QShortcut(key, chartsWindow_), &QShortcut::activated, this,
                    [this] { setChartsFullScreen(false); });
    }
    if (on) {
        // The title is copied on each entry, so a dock title changed in the meantime shows up here
        // too.
        chartsWindow_->setWindowTitle(chartsDock_->windowTitle());
        QWidget* body = chartsDock_->widget();
        // Adding the panel to this layout takes it away from the dock, since a widget has one
        // parent. Changing the parent hides a widget, hence the show() that follows.
        chartsWindow_->layout()->addWidget(body);
        body->show();
        chartsWindow_->showFullScreen();
        chartsWindow_->raise();
        chartsWindow_->activateWindow();
    } else {
        // The panel is the layout's one item. Its pointer is fetched before the removal, which
        // drops the layout item but leaves the widget alive, still a child of this window until
        // the dock takes it back.
        QWidget* body = chartsWindow_->layout()->itemAt(0)->widget();
        chartsWindow_->layout()->removeWidget(body);
        chartsDock_->setWidget(body);
        chartsWindow_->hide();
        activateWindow();
    }
}

namespace {

// The legend's rows for what the lesson view draws in place of the raster's colours.
struct TLessonLegendRow {
    std::optional<TMarker> Marker;  // or a strong colour of this raster value
    // Read only for rows without a marker, to pick the strong colour; the marker rows carry 0 as a
    // filler.
    int32_t Value;
    TColourClass Replaces;  // the raster's row it stands for
    const char* Text;
};

// The position in this table is the key shared with lessonPictures_ and lessonSentences_: text and
// visibility are looked up by the same index. The strings are only marked for translation here;
// tr() fetches them when the labels are filled.
const std::array<TLessonLegendRow, 7> LessonLegendRows{{
    {TMarker::Ant, 0, TColourClass::AntOrTrack,
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "<b>Ant</b>: looks for food, goes home along its track, follows trails.")},
    {TMarker::AntWithFood, 0, TColourClass::AntOrTrack,
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "<b>Ant with food</b>: carries it home and lays a trail on the way.")},
    {TMarker::Guard, 0, TColourClass::Guard,
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "<b>Guard</b>: walks on the nest and fights predators.")},
    {TMarker::Predator, 0, TColourClass::Predator,
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "<b>Predator</b>: roams everywhere, even over walls.")},
    {std::nullopt, 1, TColourClass::AntOrTrack,
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "<b>Track</b> (orange): the way an ant walked; only that ant uses it, to "
                       "go home.")},
    {std::nullopt, TrailMarkFirst, TColourClass::TrailMark,
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "<b>Trail</b> (crimson): the scent from food to the nest; every ant that "
                       "finds it follows it to the food.")},
    {std::nullopt, TrailHead, TColourClass::TrailHead,
     QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                       "<b>Trail head</b> (gold): where the food was taken.")},
}};

}  // namespace

// Appends one picture and one sentence for each table row, in table order. It must run once for a
// window: a second call would make the label vectors longer than the table that
// retranslateLessonLegend() indexes with them. The sentences stay without text until that method
// runs.
void TLabWindow::addLessonLegend(QGridLayout* grid) {
    for (const TLessonLegendRow& row : LessonLegendRows) {
        auto* picture = new QLabel(grid->parentWidget());
        QImage image = row.Marker ? MarkerPicture(*row.Marker) : Swatch(StrongColourOf(row.Value));
        picture->setPixmap(QPixmap::fromImage(image));
        auto* sentence = new QLabel(grid->parentWidget());
        // Numbered from the vector's size before the push, so the names run from lessonSentence0
        // to lessonSentence6.
        sentence->setObjectName(QString("lessonSentence%1").arg(lessonSentences_.size()));
        sentence->setWordWrap(true);
        // The row count is taken anew for each pair and before either widget is added, so both
        // land in the same fresh row beneath what the grid already holds.
        const int r = grid->rowCount();
        grid->addWidget(picture, r, 0, Qt::AlignTop | Qt::AlignHCenter);
        grid->addWidget(sentence, r, 1);
        lessonPictures_.push_back(picture);
        lessonSentences_.push_back(sentence);
    }
    updateLegendForLesson();
}

// Kept apart from building the rows so that it can be repeated after a change of language without
// creating new labels.
void TLabWindow::retranslateLessonLegend() {
    for (size_t i = 0; i < lessonSentences_.size(); ++i)
        lessonSentences_[i]->setText(tr(LessonLegendRows[i].Text));
}

// Works everything out anew from markers_ and strongTrails_, so it may be called at any time and
// in any order. With markers on and strong trails off, the guard and predator colour rows
// disappear, while the ant-or-track row stays because tracks are still drawn in the raster's own
// colour.
void TLabWindow::updateLegendForLesson() {
    // The legend explains what the view shows: the lesson view's marks while they are
    // drawn, in place of the raster colours they cover.
    std::array<bool, ColourClassCount> covered{};
    for (size_t i = 0; i < LessonLegendRows.size(); ++i) {
        const bool on = LessonLegendRows[i].Marker ? markers_ : strongTrails_;
        // The overlay setters may run before addLessonLegend() has made the labels; the covered
        // classes are still worked out then.
        if (i < lessonSentences_.size()) {
            lessonSentences_[i]->setVisible(on);
            lessonPictures_[i]->setVisible(on);
        }
        // Several rows may name the same class, so a row that is on sets the flag and a row that
        // is off leaves it alone. Assigning the state directly would let a later row undo an
        // earlier one.
        if (on) covered[static_cast<size_t>(LessonLegendRows[i].Replaces)] = true;
    }
    // An ant and its track share a raster class: it goes once both are covered.
    covered[static_cast<size_t>(TColourClass::AntOrTrack)] = markers_ && strongTrails_;
    // Here the index is the numeric value of the colour class, so swatches_ and sentences_ have to
    // be filled in the order of that enum.
    for (size_t c = 0; c < swatches_.size(); ++c) {
        swatches_[c]->setVisible(!covered[c]);
        sentences_[c]->setVisible(!covered[c]);
    }
}

void TLabWindow::setPresentation(bool on) {
    if (on == presentation_) return;
    presentation_ = on;
    actions_.presentation->setChecked(on);
    if (on) {
        // Layout and maximized state are recorded before anything is hidden or moved. The early
        // return above protects them: a repeated switch-on would otherwise record the
        // presentation's own layout as the one to go back to.
        beforePresentation_ = saveState();
        wasMaximized_ = isMaximized();
        for (QWidget* w : {static_cast<QWidget*>(toolBar_), static_cast<QWidget*>(speedBar_),
                           static_cast<QWidget*>(settingsDock_), static_cast<QWidget*>(legendDock_),
                           static_cast<QWidget*>(menuBar())})
            w->hide();
        // A floating dock takes no part in the main window's layout, so it is docked before it is
        // given a width.
        chartsDock_->setFloating(false);
        chartsDock_->show();
        chartsDock_->raise();
        // A third of the window, but at least 420 pixels: a width of 1200 would give 400 and is
        // raised to 420, a width of 1800 gives 600. The width is the one from before the window
        // goes full screen.
        resizeDocks({chartsDock_}, {std::max(420, width() / 3)}, Qt::Horizontal);
        statusBar()->setObjectName("presentationStatus");
        statusBar()->setStyleSheet("QLabel { font-size: 20pt; font-weight: bold; }");
        showFullScreen();
        view_->zoomFit();  // and kept fitted as the window takes the screen
        updateStatus();
    } else {
        statusBar()->setStyleSheet(QString());
        // saveState() covers tool bars and dock widgets but not the menu bar, which is therefore
        // shown by hand.
        menuBar()->show();
        restoreState(beforePresentation_);
        // Both bars are shown after the layout is restored, so they come back even if the recorded
        // state had them hidden.
        toolBar_->show();
        speedBar_->show();
        if (wasMaximized_) {
            showMaximized();
        } else {
            showNormal();
        }
        updateStatus();
    }
}

// Changes the setting values alone: the seed, the choice of program and the loaded world stay, and
// the world is not started again here.
void TLabWindow::resetSettingsToDefaults() {
    for (const TSetting& s : Settings)
        setSettingValue(s.Id, s.Default);
    statusBar()->showMessage(tr("Every setting is at its start-up value; Apply and reset "
                                "to start the world with them."),
                             5000);
}

QString TLabWindow::settingsWorldFile() const {
    // The picture as saved when it holds the edits, else the picture the run started from;
    // a run's raster is no picture the batch runner reads.
    const auto picture = [](const QString& file) {
        // The suffix is lowered first, so "World.BMP" counts as a picture just as "world.bmp"
        // does.
        const QString suffix = QFileInfo(file).suffix().toLower();
        return !file.isEmpty() && (suffix == "bmp" || suffix == "png");
    };
    // With unsaved edits the document's file no longer matches the environment, so the starting
    // picture is named instead and the edits are not part of the settings. An empty result means
    // neither file is a picture, and saveSettings() then writes no --world line.
    if (!document_->modified() && picture(document_->documentFile()))
        return document_->documentFile();
    return picture(document_->worldFile()) ? document_->worldFile() : QString();
}

// Returns nothing on success and the message to show on failure, like openSettings() and
// saveWorksheet().
std::optional<QString> TLabWindow::saveSettings(const QString& given) {
    const QString fileName = WithSuffix(given, "txt");
    // An experiment file of the batch runner: one option a line.
    QString text;
    text += "# " + tr("Settings of the Sotrilka lab") + '\n';
    const QString worldFile = settingsWorldFile();
    if (!worldFile.isEmpty()) {
        // Relative to the settings file's own folder, which is how openSettings() resolves it, so
        // both files can be moved together. Settings in /a/s.txt with a world /a/maps/w.bmp give
        // "maps/w.bmp".
        const QString world = QFileInfo(fileName).absoluteDir().relativeFilePath(worldFile);
        text += "--world " + world + '\n';
    } else if (!document_->worldFile().isEmpty()) {
        // Written as a comment line, which openSettings() skips; on reading, the world that is
        // open then stays.
        text += "# " +
                tr("The world is the run %1, no picture: save it as a picture to name it here.")
                    .arg(QFileInfo(document_->worldFile()).fileName()) +
                '\n';
    }
    if (program_ == TProgram::AntsOnly) text += "--lite\n";
    text += QString("--seed %1\n").arg(seed_);
    // Settings are written out even at their default value, so the file gives the same result if a
    // default changes later.
    for (const TSetting& s : Settings)
        text += QString("--set %1=%2\n").arg(NameOf(s.Id)).arg(settingValue(s.Id));
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed or short
    // write leaves an earlier file of that name as it was.
    QSaveFile file(fileName);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return tr("Cannot write %1: %2").arg(fileName, file.errorString());
    statusBar()->showMessage(tr("Settings saved as %1.").arg(QDir::toNativeSeparators(fileName)),
                             5000);
    return std::nullopt;
}

std::optional<QString> TLabWindow::openSettings(const QString& fileName) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return tr("Cannot read %1: %2").arg(fileName, file.errorString());
    // The limit is 1048576 bytes; a file of exactly that size is still read. It is checked before
    // readAll() takes the contents into memory.
    if (file.size() > (1 << 20)) return tr("%1 is over 1 MiB: no settings file").arg(fileName);
    // Read whole before anything changes: a bad line leaves every setting as it was.
    std::vector<std::pair<TSettingId, int>> values;
    std::optional<uint32_t> seed;
    QString world;
    bool lite = false;
    int line = 0;
    int ignored = 0;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
        ++line;
        const QString text = raw.trimmed();
        if (text.isEmpty() || text.startsWith('#')) continue;
        // Split at the first space only, so a value may contain spaces: "--world my maps/a.bmp"
        // gives the option --world and the path "my maps/a.bmp".
        const QString option = text.section(' ', 0, 0);
        const QString value = text.section(' ', 1).trimmed();
        if (option == "--set") {
            const QString name = value.section('=', 0, 0);
            bool ok = false;
            // Takes all that follows the first equals sign, so "5=6" or an empty value fails the
            // conversion and is reported instead of being cut down to a number.
            const int v = value.section('=', 1).toInt(&ok);
            const TSetting* s = FindSetting(name.toStdString());
            if (!s || !ok || v < s->Min || v > s->Max)
                return tr("%1 line %2: no setting %3 in its range")
                    .arg(fileName)
                    .arg(line)
                    .arg(value);
            // Collected in file order and applied in that order, so when a setting is named twice
            // the later line wins. Both lines must still be in range.
            values.emplace_back(s->Id, v);
        } else if (option == "--seed") {
            bool ok = false;
            const qulonglong v = value.toULongLong(&ok);
            // Parsed as 64 bits so that a number too large for the seed is noticed instead of
            // wrapping: 4294967295 is accepted, 4294967296 is refused.
            if (!ok || v > 4294967295ULL)
                return tr("%1 line %2: no 32-bit seed %3").arg(fileName).arg(line).arg(value);
            seed = static_cast<uint32_t>(v);
        } else if (option == "--world" && !value.isEmpty()) {
            // As the batch runner takes it: relative to the file.
            world = QFileInfo(fileName).absoluteDir().absoluteFilePath(value);
            if (!QFileInfo(world).isFile())
                return tr("%1 line %2: no world %3").arg(fileName).arg(line).arg(value);
        } else if (option == "--lite" && value.isEmpty()) {
            lite = true;
        } else {
            // Known options of the wrong shape end up here as well, such as --world without a path
            // or --lite with a value: they are counted, not reported as errors.
            ++ignored;  // the batch runner's own options: ticks, outputs
        }
    }
    // Canonical paths resolve links and relative parts, so the same picture reached by another
    // spelling is not loaded again and no question about unsaved edits is asked.
    if (!world.isEmpty() && QFileInfo(world).canonicalFilePath() !=
                                QFileInfo(document_->worldFile()).canonicalFilePath()) {
        // Cancelling is not an error: the caller gets no message, and since nothing has been
        // applied yet the settings are untouched. This step and the opening of the world come
        // first because they are the ones that can still stop the whole operation.
        if (!maybeKeepChanges()) return std::nullopt;
        if (!openWorld(world)) return tr("%1: the world %2 cannot be opened").arg(fileName, world);
    }
    // A file without --lite asks for the full program, so this switches in both directions.
    if (lite != (program_ == TProgram::AntsOnly)) {
        program_ = lite ? TProgram::AntsOnly : TProgram::Full;
        // Keeps the action's toggle from reaching its handlers while the box is brought in line:
        // program_ is already set, and the restart has to wait until settings and seed are in
        // place too.
        const QSignalBlocker block(actions_.antsOnly);
        actions_.antsOnly->setChecked(lite);
    }
    for (const auto& [id, v] : values)
        setSettingValue(id, v);
    if (seed) {
        seed_ = *seed;
        // A double holds any 32-bit whole number exactly, so the box shows the seed without
        // rounding.
        seedBox_->setValue(static_cast<double>(*seed));
    }
    if (!document_->worldFile().isEmpty()) restart();
    statusBar()->showMessage(
        ignored == 0 ? tr("Settings read from %1; the world starts again with them.")
                           .arg(QDir::toNativeSeparators(fileName))
                     : tr("Settings read from %1; the world starts again with them. %n line(s) "
                          "of the batch runner's other options left to it.",
                          nullptr, ignored)
                           .arg(QDir::toNativeSeparators(fileName)),
        8000);
    return std::nullopt;
}

void TLabWindow::chooseOpenSettings() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open settings"), QString(), tr("Experiment files (*.txt);;All files (*)"));
    if (file.isEmpty()) return;
    // No message means success or a cancelled question about unsaved edits; neither opens a box.
    // The messages come without a closing full stop, which is added here.
    if (const auto error = openSettings(file))
        QMessageBox::critical(this, windowTitle(), *error + '.');
}

void TLabWindow::chooseSaveSettings() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Save settings"), QString(),
                                                      tr("Experiment files (*.txt)"));
    if (file.isEmpty()) return;
    if (const auto error = saveSettings(file))
        QMessageBox::critical(this, windowTitle(), *error + '.');
}

// Tells the caller whether it may replace the current world. True means there was nothing to lose,
// the edits were saved, or the user gave them up. Cancelling either dialog or failing to save
// gives false, so the edits remain open.
bool TLabWindow::maybeKeepChanges() {
    if (!document_->modified()) return true;
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, windowTitle(), tr("The world has painted changes that are not saved. Save them?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Discard) return true;
    const QString file = QFileDialog::getSaveFileName(this, tr("Save world"), suggestedWorldName(),
                                                      tr("Bitmaps (*.bmp)"));
    if (file.isEmpty()) return false;
    if (const auto error = saveWorld(file)) {
        QMessageBox::critical(this, windowTitle(), *error + '.');
        return false;
    }
    return true;
}

namespace {

// The autosaves of this process's windows that are open: not offered to another.
QSet<QString>& LiveAutosaves() {
    static QSet<QString> files;
    return files;
}

QString AutosaveFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// "autosave-PID-N.bmp": the lab that writes it, and which of its windows.
QString NewAutosaveName() {
    // Counts up for the life of the process and is never wound back, so a new window does not
    // reuse the name of one already closed, whose file may still be waiting. Process 4711 names
    // its second file autosave-4711-2.bmp.
    static int windows = 0;
    return AutosaveFolder() +
           QString("/autosave-%1-%2.bmp").arg(QCoreApplication::applicationPid()).arg(++windows);
}

// An autosave left by a lab that is no longer running, or by a window of this one that
// is gone.
bool Abandoned(const QFileInfo& file) {
    // Paths are compared as text. The names claimed and the files listed by offerRestore() both
    // start from AutosaveFolder(), which gives them the same spelling.
    if (LiveAutosaves().contains(file.absoluteFilePath())) return false;
    // The second dash-separated part is the process number: "autosave-4711-2" gives 4711. A part
    // that is no number gives 0.
    const qint64 pid = file.completeBaseName().section('-', 1, 1).toLongLong();
    // The file is not in the live list, so it belongs to a closed window of this process or to an
    // earlier process that had the same number.
    if (pid == QCoreApplication::applicationPid()) return true;
    // Signal 0 sends nothing and just tests whether the process exists. Only ESRCH counts as gone:
    // a refusal for lack of permission means that a process is there. Numbers of 0 or less are
    // settled first, because kill() would take them as process groups.
    return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

QString SidecarOf(const QString& autosave) {
    return QFileInfo(autosave).path() + '/' + QFileInfo(autosave).completeBaseName() + ".ini";
}

}  // namespace

// Has to come before the first autosaveNow(), which writes to this name. Listing it at once,
// before any file exists, keeps other windows of the process from offering it as left behind.
void TLabWindow::claimAutosave() {
    autosaveFile_ = NewAutosaveName();
    LiveAutosaves().insert(autosaveFile_);
}

void TLabWindow::releaseAutosave() {
    // Removes the name from the list but leaves the files on disk. If any remain, Abandoned()
    // reports them from now on, even to windows of this same process.
    LiveAutosaves().remove(autosaveFile_);
}

QString TLabWindow::autosaveFile() const {
    return autosaveFile_;
}

void TLabWindow::autosaveNow() {
    // With nothing unsaved no file is written, and one written earlier is left alone; deleting it
    // is the task of removeAutosave().
    if (!document_->modified()) return;
    QDir().mkpath(AutosaveFolder());
    // When the picture could not be written, the sidecar is not touched either.
    if (SavePicture(QFile::encodeName(autosaveFile_).toStdString(), document_->environment()))
        return;
    QSettings sidecar(SidecarOf(autosaveFile_), QSettings::IniFormat);
    // Two names because they serve different ends: offerRestore() lays the edits over the first
    // one and uses the second in its question.
    sidecar.setValue("picture", document_->worldFile());
    sidecar.setValue("document", document_->documentFile());
}

void TLabWindow::removeAutosave() {
    QFile::remove(autosaveFile_);
    QFile::remove(SidecarOf(autosaveFile_));
}

bool TLabWindow::offerRestore() {
    QString file;
    // Sorted by time with the newest first, so the loop stops at the latest abandoned file. Older
    // ones stay in the folder and can be offered by a later call.
    for (const QFileInfo& found :
         QDir(AutosaveFolder()).entryInfoList({"autosave-*.bmp"}, QDir::Files, QDir::Time)) {
        if (Abandoned(found)) {
            file = found.absoluteFilePath();
            break;
        }
    }
    if (file.isEmpty()) return false;
    QString picture;
    QString documentName;
    {
        // The block closes the settings object before forget() can delete its file. A missing
        // sidecar yields two empty names, which are dealt with below.
        const QSettings sidecar(SidecarOf(file), QSettings::IniFormat);
        picture = sidecar.value("picture").toString();
        documentName = sidecar.value("document").toString();
    }
    const auto forget = [&file] {
        QFile::remove(file);
        QFile::remove(SidecarOf(file));
    };
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, windowTitle(),
        tr("The lab ended without saving a painted world (%1). Restore it?")
            .arg(QFileInfo(documentName.isEmpty() ? file : documentName).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Any answer but Yes deletes the autosave for good, so it is not offered again.
    if (answer != QMessageBox::Yes) {
        forget();
        return false;
    }
    TWorld saved;
    // If the autosave cannot be read, or the world cannot be opened further down, the method
    // returns without forget() and the files stay on disk.
    if (LoadPicture(QFile::encodeName(file).toStdString(), saved)) return false;
    // On its picture, as edits of it, so that the run and its command start from the
    // picture; without the picture, the autosave itself is the picture.
    TWorld original;
    // The load call yields a value on failure, hence the negation. The sizes must match because
    // restoreEnvironment() ignores an environment of another size, which would silently lose the
    // edits.
    const bool onPicture = !picture.isEmpty() &&
                           !LoadPicture(QFile::encodeName(picture).toStdString(), original) &&
                           original.Width == saved.Width && original.Height == saved.Height;
    if (!openWorld(onPicture ? picture : file)) return false;
    if (onPicture) document_->restoreEnvironment(saved);
    // A world opened from the autosave itself would count as unchanged. Without this mark
    // autosaveNow() below would write nothing, although forget() has just removed the old copy.
    if (!onPicture) document_->markModified();
    restart();
    forget();  // this window's own autosave keeps it from now on
    autosaveNow();
    statusBar()->showMessage(tr("The painted world is back; save it to keep it."), 8000);
    return true;
}

namespace {

// The colours as a pupil meets them, in the order of the colour classes.
constexpr std::array<const char*, ColourClassCount> PupilColourTexts{{
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "free ground: everyone walks on it."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "food. An ant that finds it takes one crumb and carries it home."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "a wall. Ants and guards cannot go through it, predators can."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "the nest. The ants bring the food here; the guards walk here."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "the alarm: rings the guards draw round a predator they see."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "an ant and its track, the way it walked. Only that ant uses the track."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "the scent trail from food to the nest. Other ants follow it."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "where an ant took food: the far end of a trail."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "a guard."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "a predator."),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "dark walls that last only until the world starts again."),
}};

// Questions and things to try, for the help page and the worksheet.
constexpr std::array<const char*, 5> PupilTasks{{
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "Start the ants. How many steps pass before the first ant brings food "
                      "home? (Chart \"Running totals\", line \"food delivered\".)"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "Watch one trail from the moment it appears. Why does it grow, and why "
                      "does it vanish once its food is gone?"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "Paint a wall between the nest and a patch of food. What do the ants do "
                      "now? How long until they bring food again?"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "Try 10 ants and then 50 ants. Which patch is empty first? (Chart \"Food "
                      "per patch\".) Why?"),
    QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                      "Find a lost ant in the chart \"Ants by state\". What did it lose, and "
                      "how does it find its way home?"),
}};

}  // namespace

QString TLabWindow::pupilsHelpHtml() const {
    QString html = "<h2>" + tr("How the ants find food") + "</h2>";
    html += "<p>" +
            tr("The world is a picture. Each colour means something: food, walls, the nest. "
               "The ants walk over it one step at a time and look for food. Press Space to "
               "start them and Space again to stop.") +
            "</p>";
    // A piece of the world as the program shows it.
    if (!view_->size().isEmpty()) {
        // The view as it looks at this moment, zoom and overlays included; a view without a size
        // has nothing to grab and the page goes without the picture.
        const QImage shot = view_->viewport()->grab().toImage();
        // A 220 by 150 piece around the middle: in a shot of 800 by 600 the centre is (399, 299),
        // so the piece starts at (289, 224). The intersection below trims it when the view is
        // smaller, and the page then stretches it to the stated size.
        const QRect piece =
            QRect(0, 0, 220, 150).translated(shot.rect().center() - QPoint(110, 75));
        html += QString("<p><img src=\"%1\" width=\"220\" height=\"150\"></p>")
                    .arg(DataUrl(shot.copy(piece.intersected(shot.rect()))));
    }
    html += "<h3>" + tr("Who lives here") + "</h3><table cellpadding=\"4\">";
    const std::pair<TMarker, const char*> agents[] = {
        {TMarker::Ant,
         QT_TR_NOOP("An ant looks for food. It walks straight and now and then turns at random. "
                    "After a while it walks its own track back home.")},
        {TMarker::AntWithFood,
         QT_TR_NOOP("An ant carrying food home. On the way it lays a scent trail, and other "
                    "ants that find the trail follow it to the food.")},
        {TMarker::Guard,
         QT_TR_NOOP("A guard walks on the nest floor. When it sees a predator it paints alarm "
                    "rings and goes to fight it.")},
        {TMarker::Predator,
         QT_TR_NOOP("A predator roams everywhere, even over walls. It fights the guards; two "
                    "guards beside it beat it.")},
    };
    // The translated texts are escaped, so a "<" or "&" in a translation appears as a character
    // and does not break the table.
    for (const auto& [marker, text] : agents)
        html += QString("<tr><td><img src=\"%1\"></td><td>%2</td></tr>")
                    .arg(DataUrl(MarkerPicture(marker)), tr(text).toHtmlEscaped());
    html += "</table><p>" +
            tr("In the lesson view (key L) the animals are drawn as these marks, the tracks "
               "orange, the trails crimson and the places where food was taken gold.") +
            "</p>";
    html += "<h3>" + tr("Why does an ant stop at a wall, or at another ant's track?") + "</h3><p>" +
            tr("An ant cannot walk through a wall. It does not step on another ant's track "
               "either: every ant keeps its own track to find the way home, and a track of "
               "someone else is in its way like a wall. So it turns and tries another "
               "direction.") +
            "</p>";
    html += "<h3>" + tr("What does \"lost\" mean?") + "</h3><p>" +
            tr("An ant that follows a trail to food can lose it, when the trail ends or is "
               "broken. It is then lost: it turns back and goes home along the trail, and "
               "starts looking for food again there.") +
            "</p>";
    html += "<h3>" + tr("Why do trails vanish?") + "</h3><p>" +
            tr("A trail leads to food. When an ant comes to its end and finds the food gone, "
               "it rubs the trail out on its way back, so that nobody follows it in vain. "
               "When the world starts again (a reset) all tracks and trails are wiped.") +
            "</p>";
    html += "<h3>" + tr("How to read the charts") + "</h3><p>" +
            tr("Time runs to the right, in steps. \"Ants by state\" shows how many ants look "
               "for food, carry it, follow a trail or are lost. \"Food and trail\" shows how "
               "much food is left and how long the trails are. \"Food per patch\" has a line "
               "for every patch of food. \"Running totals\" count the food brought home. F6 "
               "shows the charts on the whole screen.") +
            "</p>";
    html += "<h3>" + tr("What the colours mean") + "</h3><table cellpadding=\"4\">";
    // The class number also picks the text, so PupilColourTexts must follow the order of the enum.
    // Its declared size does not catch a swapped entry, and a missing one would become a null
    // pointer at the end.
    for (size_t i = 0; i < ColourClassCount; ++i) {
        const auto c = static_cast<TColourClass>(i);
        html += QString("<tr><td><img src=\"%1\"></td><td><b>%2</b>: %3</td></tr>")
                    .arg(DataUrl(Swatch(SwatchOf(c))), NameOf(c).toHtmlEscaped(),
                         tr(PupilColourTexts[i]).toHtmlEscaped());
    }
    html += "</table>";
    html += "<h3>" + tr("Try it out") + "</h3><ol>";
    // The worksheet numbers the same table in the same order, so a task has the same number on
    // both pages.
    for (const char* task : PupilTasks)
        html += "<li>" + tr(task).toHtmlEscaped() + "</li>";
    html += "</ol>";
    html += "<h3>" + tr("What the settings change") + "</h3><p>" +
            tr("The settings on the left say how many ants, guards and predators there are, "
               "how far an ant goes before it turns home, how often it changes direction and "
               "how long until the world starts again. Point at a setting to read what it "
               "does. A setting changes the world at once; Apply and reset starts the world "
               "again with all of them.") +
            "</p>";
    return html;
}

QString TLabWindow::worksheetHtml() const {
    QString html = "<h2>" + tr("Worksheet: how the ants find food") + "</h2>";
    html += "<p>" + tr("Name:") + " ______________________________ &nbsp; " + tr("Class:") +
            " ________ &nbsp; " + tr("Date:") + " ____________</p>";
    if (!view_->size().isEmpty()) {
        const QImage shot = view_->viewport()->grab().toImage();
        // Scaled to 600 pixels but laid out 300 wide, which leaves twice the detail for print.
        html += QString("<p align=\"center\"><img src=\"%1\" width=\"300\"></p>")
                    .arg(DataUrl(shot.scaledToWidth(600, Qt::SmoothTransformation)));
    }
    html += "<p>" +
            tr("Watch the ants in the lab, then answer. Write what you saw, and why you think "
               "it happens.") +
            "</p><ol>";
    for (const char* task : PupilTasks)
        html += "<li><p>" + tr(task).toHtmlEscaped() + "</p><p>" +
                QString("__________________________________________<br>").repeated(3) + "</p></li>";
    html += "</ol>";
    return html;
}

std::optional<QString> TLabWindow::saveWorksheet(const QString& fileName) {
    // One A4 page: the text shrinks until it fits.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const QString pdf = WithSuffix(fileName, "pdf");
    printer.setOutputFileName(pdf);
    QTextDocument document;
    document.setHtml(worksheetHtml());
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    for (int points = 12; points >= 7; --points) {
        QFont font = document.defaultFont();
        font.setPointSize(points);
        document.setDefaultFont(font);
        document.setPageSize(page);
        if (document.pageCount() <= 1) break;
    }
    // Tested before print(), so a worksheet that is too long is refused with a message and nothing
    // is printed.
    if (document.pageCount() > 1) return tr("The worksheet does not fit one page");
    document.print(&printer);
    // print() returns no result, so the outcome is judged from the disk: a missing or empty file
    // is reported as a failure.
    if (!QFileInfo(pdf).isFile() || QFileInfo(pdf).size() == 0)
        return tr("Cannot write %1").arg(pdf);
    statusBar()->showMessage(tr("Worksheet saved as %1.").arg(QDir::toNativeSeparators(pdf)), 5000);
    return std::nullopt;
}

// Opens without blocking the lab, so pupils can read while the ants run. The page is built once
// per call with the view of that moment; a later call makes a new dialog, and closing one deletes
// it.
void TLabWindow::showPupilsHelp() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName("pupilsHelp");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Help for pupils"));
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    browser->setHtml(pupilsHelpHtml());
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The action role makes the button leave the dialog open when clicked, unlike Close, which
    // arrives as rejected().
    QPushButton* sheet = buttons->addButton(tr("Worksheet (PDF)..."), QDialogButtonBox::ActionRole);
    sheet->setObjectName("worksheet");
    // The handler belongs to the window and captures nothing of the dialog. The sheet is built on
    // the click, so its picture may show a later moment than the help page does.
    connect(sheet, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, tr("Save worksheet"), QString(),
                                                          tr("PDF documents (*.pdf)"));
        if (file.isEmpty()) return;
        if (const auto error = saveWorksheet(file))
            QMessageBox::critical(this, windowTitle(), *error + '.');
    });
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->resize(640, 720);
    dialog->show();
}

}  // namespace lab
}  // namespace sotrilka
