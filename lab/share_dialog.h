// SPDX-License-Identifier: GPL-3.0-or-later
// "Share with the class": the lab serves the web page and its prepared run on the classroom
// network while this dialog is open, and shows the address large and as a QR code to scan
// from a desk. "Copy link" gives the run's address on a page hosted elsewhere.
#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QImage>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;

namespace sotrilka {
namespace lab {

class TClassServer;
class TLabWindow;

// The text as a QR code of dark squares on white, `module` pixels each, with a quiet zone
// of four modules; a null image when the text does not fit a QR code.
QImage QrImage(const QString& text, int module);

class TShareDialog : public QDialog {
    Q_OBJECT

  public:
    explicit TShareDialog(TLabWindow* window);
    ~TShareDialog() override;

    // Serves on the address and port (0: any free one): the message on failure.
    std::optional<QString> start(const QHostAddress& address, quint16 port);
    // What pupils open: "http://10.0.0.2:8080/".
    QString address() const { return address_; }
    // The run's address on the page hosted elsewhere, or an empty text when none is set.
    QString pageLink() const;
    TClassServer* server() const { return server_; }
    // A line under the address, for what the pupils should know of this run.
    void setNote(const QString& text);

  private:
    void copyLink();

    TLabWindow* window_;
    TClassServer* server_ = nullptr;
    QString address_;
    QLabel* qr_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    QLabel* note_ = nullptr;
    QLineEdit* pageEdit_ = nullptr;
};

}  // namespace lab
}  // namespace sotrilka
