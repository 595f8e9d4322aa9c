// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/share_dialog.h"

#include <qrencode.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <memory>

#include "lab/class_server.h"
#include "lab/lab_window.h"
#include "lab/share_address.h"

namespace sotrilka {
namespace lab {

namespace {

// Puts a run on the classroom network and shows its address as text and as a QR code. The
// constructor only lays out the widgets; start() makes the class server, then builds the address
// from the port the server reports and draws the code from that text. A second path, copyLink()
// through pageLink(), makes a link for a page hosted elsewhere from the edit field, whose text is
// kept in QSettings. The server is a child of the dialog and asks the window for the run, so the
// window must outlive it.
constexpr int QuietModules = 4;
const char* const PageKey = "share/pageAddress";

}  // namespace

QImage QrImage(const QString& text, int module) {
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the bytes at error correction
    // level M. The deleter frees the code on each way out.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return {};
    // The quiet zone counts on both sides: a code 25 modules wide at 4 pixels a module gives (25 +
    // 8) * 4 = 132 pixels.
    const int side = (code->width + 2 * QuietModules) * module;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // An outline would widen each square by the pen's width and eat into the light modules beside
    // it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.drawRect((x + QuietModules) * module, (y + QuietModules) * module, module,
                                 module);
    return image;
}

TShareDialog::TShareDialog(TLabWindow* window) : QDialog(window), window_(window) {
    setObjectName("shareDialog");
    setWindowTitle(tr("Share with the class"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("Pupils open this address in a browser on the same network, or scan the code: "
           "every one gets this run, prepared, and starts it with Start. The lab serves it "
           "while this window is open."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    qr_ = new QLabel(this);
    qr_->setObjectName("shareQr");
    qr_->setAlignment(Qt::AlignCenter);
    layout->addWidget(qr_, 1);
    addressLabel_ = new QLabel(this);
    addressLabel_->setObjectName("shareAddress");
    addressLabel_->setAlignment(Qt::AlignCenter);
    addressLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = addressLabel_->font();
    big.setPointSize(28);
    big.setBold(true);
    addressLabel_->setFont(big);
    layout->addWidget(addressLabel_);
    note_ = new QLabel(this);
    note_->setObjectName("shareNote");
    note_->setWordWrap(true);
    note_->hide();
    layout->addWidget(note_);
    auto* form = new QFormLayout;
    // The saved address goes in before the signal is connected, so that filling the field does not
    // write the setting back.
    pageEdit_ = new QLineEdit(QSettings().value(PageKey).toString(), this);
    pageEdit_->setObjectName("sharePage");
    pageEdit_->setPlaceholderText("https://example.org/sotrilka/");
    connect(pageEdit_, &QLineEdit::editingFinished, this,
            [this] { QSettings().setValue(PageKey, pageEdit_->text().trimmed()); });
    form->addRow(tr("The page hosted elsewhere:"), pageEdit_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A button of the action role neither accepts nor rejects, so the dialog stays open after
    // copying.
    QPushButton* copy = buttons->addButton(tr("Copy link"), QDialogButtonBox::ActionRole);
    copy->setObjectName("shareCopy");
    connect(copy, &QPushButton::clicked, this, &TShareDialog::copyLink);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
}

TShareDialog::~TShareDialog() = default;

std::optional<QString> TShareDialog::start(const QHostAddress& listen, quint16 port) {
    // The dialog can be started again: the old server goes before the new one is made, and
    // deleting null does nothing the first time.
    delete server_;
    server_ = new TClassServer(
        window_->webFolder(), [this] { return window_->sharedPath(); }, this);
    if (const auto error = server_->start(listen, port)) {
        // The pointer must not dangle: server() hands it out, and the next start() deletes it
        // again.
        delete server_;
        server_ = nullptr;
        return error;
    }
    // The "any" addresses tell a socket where to listen, but no browser can open them, so an
    // address of this machine is shown instead.
    const QHostAddress shown = listen == QHostAddress::Any || listen == QHostAddress::AnyIPv4
                                   ? ClassroomAddress()
                                   : listen;
    // The server's own port, not the argument: with 0 the real number is known only once it
    // listens.
    address_ = QString("http://%1:%2/").arg(shown.toString()).arg(server_->port());
    addressLabel_->setText(address_);
    // Several centimetres on a projector: about half the screen's height.
    const QImage code = QrImage(address_, 1);
    const int room = screen() ? screen()->availableGeometry().height() / 2 : 360;
    // With 520 pixels of room and a code 33 modules wide, each module gets 15 pixels and the
    // picture 495. The inner max avoids dividing by zero when the image is null.
    const int module = std::max(4, room / std::max(1, code.width()));
    qr_->setPixmap(QPixmap::fromImage(QrImage(address_, module)));
    return std::nullopt;
}

void TShareDialog::setNote(const QString& text) {
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

QString TShareDialog::pageLink() const {
    const QString page = pageEdit_->text().trimmed();
    if (page.isEmpty()) return {};
    return ShareAddress(page, window_->sharedRun(false));
}

void TShareDialog::copyLink() {
    // Saved here too, as a click on the button need not take the focus from the field, and then
    // editingFinished has not fired.
    QSettings().setValue(PageKey, pageEdit_->text().trimmed());
    const QString link = pageLink();
    // With no page to link to, the clipboard keeps its content and the cursor goes to the field to
    // be filled.
    if (link.isEmpty()) {
        pageEdit_->setFocus();
        return;
    }
    QApplication::clipboard()->setText(link);
}

}  // namespace lab
}  // namespace sotrilka
