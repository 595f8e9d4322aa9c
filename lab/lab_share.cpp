// SPDX-License-Identifier: GPL-3.0-or-later
// "Share with the class": the run as the web page prepares it, and the dialog that serves it.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <string_view>

#include "lab/class_server.h"
#include "lab/example_worlds.h"
#include "lab/lab_window.h"
#include "lab/share_address.h"
#include "lab/share_dialog.h"
#include "picture/png_file.h"

namespace sotrilka::lab {

void TLabWindow::setWebFolder(const QString& folder) {
    webFolder_ = folder;
}

QString TLabWindow::webFolder() const {
    if (!webFolder_.isEmpty()) return webFolder_;
    // Installed beside the worlds; in the build tree, web/ beside the program links to the
    // folder the web build makes.
    const QFileInfo built(QCoreApplication::applicationDirPath() + "/web");
    return built.isDir() ? built.canonicalFilePath() : FindShipped("web");
}

namespace {

// The example worlds the page holds, by the names it knows them by.
QString PageWorldName(const QString& file) {
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    for (const QString& name : {QString("prostredi1.bmp"), "worlds/" + info.fileName()}) {
        const QString shipped = FindShipped(name);
        if (!shipped.isEmpty() && shipped == canonical) return info.completeBaseName();
    }
    return {};
}

bool PaintBeforeTheFirstTick(const run::Control& c) {
    return c.tick == 0 && c.kind == run::ControlKind::Paint;
}

}  // namespace

TWorld TLabWindow::sharedPicture() const {
    // The picture with what was painted on it before the first tick: the world as the run
    // begins, which the paint controls made.
    TWorld world = *document_->picture();
    for (const run::Control& c : run_.journal())
        if (PaintBeforeTheFirstTick(c)) run::paintRect(world, c.paint);
    return world;
}

TSharedRun TLabWindow::sharedRun(bool served) const {
    TSharedRun shared;
    const run::RunSpec& spec = run_.spec();
    shared.Settings = spec.settings;
    shared.Seed = spec.seed;
    shared.Lite = spec.program == TProgram::AntsOnly;
    bool painted = false;
    for (const run::Control& c : run_.journal()) {
        if (PaintBeforeTheFirstTick(c)) {
            painted = true;
            continue;
        }
        // Start and Stop are each pupil's (the lab ticks only while running, so the run is
        // the same without them); loads and saves name files of this machine.
        if (c.kind == run::ControlKind::Start || c.kind == run::ControlKind::Stop ||
            c.kind == run::ControlKind::Load || c.kind == run::ControlKind::Save)
            continue;
        shared.Controls.push_back(c);
    }
    const QString example = painted ? QString() : PageWorldName(document_->worldFile());
    if (!example.isEmpty()) {
        shared.World = example;
    } else if (document_->picture()) {
        // Served, the page fetches the picture from the lab (as every page can); the
        // fragment carries it to a page elsewhere.
        shared.World = served ? QString(TClassServer::SharedPicture)
                              : QFileInfo(document_->worldFile()).completeBaseName() + ".png";
        std::string png;
        WritePng(sharedPicture(), [&png](std::string_view bytes) {
            png.append(bytes);
            return true;
        });
        shared.Png = QByteArray::fromStdString(png);
    }
    return shared;
}

QString TLabWindow::sharedPath() const {
    return ShareAddress("/index.html", sharedRun(true));
}

std::optional<QString> TLabWindow::startSharing(const QHostAddress& address, quint16 port) {
    if (share_) share_->close();
    auto* dialog = new TShareDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (const auto error = dialog->start(address, port)) {
        delete dialog;
        return error;
    }
    dialog->server()->setSharedPicture([this] {
        const TSharedRun shared = sharedRun(true);
        return shared.Png;
    });
    // A checkpoint keeps no picture or start of its run: the page can only begin anew.
    if (!fromFile_.isEmpty())
        dialog->setNote(
            tr("This run was opened from a saved run: the pupils' runs begin anew "
               "on its world as it was saved, not where it stands now."));
    share_ = dialog;
    dialog->show();
    return std::nullopt;
}

TShareDialog* TLabWindow::shareDialog() const {
    return share_;
}

QString TLabWindow::shareAddress() const {
    return share_ ? share_->address() : QString();
}

void TLabWindow::chooseShare() {
    // The usual port of a small web server, or any free one when it is taken.
    std::optional<QString> error = startSharing(QHostAddress::AnyIPv4, 8080);
    if (error) error = startSharing(QHostAddress::AnyIPv4, 0);
    if (error) QMessageBox::critical(this, windowTitle(), *error + '.');
}

}  // namespace sotrilka::lab
