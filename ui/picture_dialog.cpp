#include "ui/picture_dialog.h"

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

}  // namespace

QFileDialog* CreatePictureDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName("OpenPictureDialog1");
    // The preview goes into the dialog's own layout, which only Qt's dialog has.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter("Bitmaps (*.bmp)");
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
    return dialog;
}

}  // namespace sotrilka
