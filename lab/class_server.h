// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom's server: the web page's files of one folder and the shared run, read-only,
// on the classroom network. GET and HEAD only; a path is resolved inside the folder and
// only the page's kinds of files are given; the connections, their requests and their idle
// time are bounded. The served root sends a browser on to the shared run's address.
#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <functional>
#include <optional>

class QTcpServer;

namespace sotrilka {
namespace lab {

class TClassServer : public QAbstractHttpServer {
    Q_OBJECT

  public:
    static constexpr int MaxConnections = 64;
    static constexpr qint64 MaxRequestBytes = 16 * 1024;  // a request's head, and at once
    static constexpr qint64 MaxConnectionBytes = 1024 * 1024;
    static constexpr int IdleMs = 30000;

    // `root`: the page's folder. `sharedPath` gives, when asked, the path and query (and
    // fragment) on this server that the root sends a browser to.
    TClassServer(const QString& root, std::function<QString()> sharedPath,
                 QObject* parent = nullptr);

    // The shared run's own picture, served as /shared.png, when it is none of the page's.
    static constexpr const char* SharedPicture = "shared.png";
    void setSharedPicture(std::function<QByteArray()> png) { sharedPicture_ = std::move(png); }

    // Listens on the address and port (0: any free one); the message on failure.
    std::optional<QString> start(const QHostAddress& address, quint16 port);
    quint16 port() const { return port_; }
    int connections() const;

    // The file a request path names inside the folder, or an empty text.
    QString fileOf(const QString& urlPath) const;

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    QString root_;  // canonical
    std::function<QString()> sharedPath_;
    std::function<QByteArray()> sharedPicture_;
    QTcpServer* listener_ = nullptr;
    quint16 port_ = 0;
};

// The classroom network's address of this machine that pupils reach: the first IPv4
// address of an interface that is up and not the loopback, else the loopback.
QHostAddress ClassroomAddress();

}  // namespace lab
}  // namespace sotrilka
