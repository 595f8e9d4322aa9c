// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/picture_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace sotrilka {

namespace {

constexpr QSize PreviewSize(180, 180);

void ShowPreview(QLabel* preview, const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid()) {
        preview->clear();
        return;
    }
    if (size.width() > PreviewSize.width() || size.height() > PreviewSize.height()) {
        reader.setScaledSize(size.scaled(PreviewSize, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        preview->clear();
        return;
    }
    preview->setPixmap(QPixmap::fromImage(image));
}

// The dialog does not report the file it offers when it opens, only later changes.
class TPreviewOnShow : public QObject {
  public:
    TPreviewOnShow(QFileDialog* dialog, QLabel* preview)
        : QObject(dialog), m_dialog(dialog), m_preview(preview) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            ShowPreview(m_preview, m_dialog->selectedFiles().value(0));
        }
        return false;
    }

  private:
    QFileDialog* m_dialog;
    QLabel* m_preview;
};

}  // namespace

QFileDialog* CreatePictureDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName("OpenPictureDialog1");
    // The preview goes into the dialog's own layout, which only Qt's dialog has.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter("Bitmaps (*.bmp)");
    // Where the default world is looked up, not the folder some earlier dialog last visited.
    dialog->setDirectory(QDir::currentPath());
    dialog->selectFile("prostredi1.bmp");

    auto* preview = new QLabel(dialog);
    preview->setObjectName("Preview");
    preview->setFixedSize(PreviewSize + QSize(4, 4));
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    }
    QObject::connect(dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) { ShowPreview(preview, path); });
    dialog->installEventFilter(new TPreviewOnShow(dialog, preview));
    // The completion popup of a typed name is a window of its own: when Enter confirms the
    // name, the popup is still open as the dialog closes, and would stay over the window.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
            if (QAbstractItemView* popup = completer->popup()) popup->hide();
        }
    });
    return dialog;
}

}  // namespace sotrilka
