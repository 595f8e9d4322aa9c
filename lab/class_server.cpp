// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/class_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <array>
#include <utility>

namespace sotrilka {
namespace lab {

namespace {

// The kinds of files a page is made of, and their types: nothing else is given, so that a
// build folder's other files (its cache, its sources' paths) stay on the machine.
constexpr std::array<std::pair<const char*, const char*>, 11> PageTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"css", "text/css; charset=utf-8"},
    {"png", "image/png"},
    {"bmp", "image/bmp"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"webmanifest", "application/manifest+json"},
    {"webm", "video/webm"},
}};

// The suffix is lowercased before the lookup, so "Page.HTML" gets the same type as "page.html".
// Null means the kind isn't listed: fileOf turns that into a refusal, so handleRequest can use the
// result for a file it was given without checking it again.
const char* TypeOf(const QString& file) {
    const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
    for (const auto& [ext, type] : PageTypes)
        if (suffix == ext) return type;
    return nullptr;
}

// Takes the connections one by one, refusing those over the limit, and watches each: a
// request too large, too much from one connection or a connection idle too long is closed.
class TBoundedListener : public QTcpServer {
  public:
    using QTcpServer::QTcpServer;
    // Sockets accepted and not yet destroyed. A socket that has disconnected still counts until
    // its deferred deletion runs.
    int open = 0;

  protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Refused here, before the count rises and before the destroyed handler below is
        // connected, so a refused socket can't lower a count it never raised. With 64 open, the
        // 65th is aborted and the server bound to this listener never sees it.
        if (open >= TClassServer::MaxConnections) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++open;
        connect(socket, &QObject::destroyed, this, [this] { --open; });
        // A child of the socket, so the timer goes with it. Each piece that arrives starts the
        // full interval again.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(TClassServer::IdleMs);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start();
        // Connected before the server's own reader: it sees each piece first. A request's
        // head ends with an empty line; what comes without one is counted.
        struct TCount {
            qint64 Received = 0;
            qint64 SinceHead = 0;
            QByteArray Tail;  // the last bytes, for an end of head split between pieces
        };
        // Shared with the handler below, which holds it for as long as its connection to the
        // socket lasts.
        auto count = std::make_shared<TCount>();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, idle, count] {
            // Peeked, not read: the bytes must stay in the buffer for the server's own reader,
            // which runs after this.
            const QByteArray piece = socket->peek(socket->bytesAvailable());
            idle->start();
            count->Received += piece.size();
            const QByteArray seen = count->Tail + piece;
            const qsizetype end = seen.lastIndexOf("\r\n\r\n");
            // With an end of head in sight, only the bytes after the last one count; otherwise the
            // piece adds to the sum. If one piece ends in "\r\n\r" and the next is "\n", `seen` is
            // the four bytes "\r\n\r\n", `end` is 0 and the count becomes 4 - 4 = 0.
            count->SinceHead = end < 0 ? count->SinceHead + piece.size() : seen.size() - (end + 4);
            // Three bytes are the most of the four-byte mark that an earlier piece can hold
            // without having been matched already, so no mark is missed or found twice.
            count->Tail = seen.right(3);
            if (count->SinceHead > TClassServer::MaxRequestBytes ||
                count->Received > TClassServer::MaxConnectionBytes) {
                socket->abort();
            }
        });
        // Deletion is deferred because abort() can emit this signal from inside the socket's own
        // readyRead handler.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        addPendingConnection(socket);
    }
};

void Refuse(QHttpServerResponder& responder, QHttpServerResponder::StatusCode status) {
    responder.write(QByteArray(), "text/plain", status);
}

}  // namespace

// The canonical path has its links resolved, which fileOf relies on when it compares prefixes. It
// is empty when the folder doesn't exist, and start() then reports the page as missing.
TClassServer::TClassServer(const QString& root, std::function<QString()> sharedPath,
                           QObject* parent)
    : QAbstractHttpServer(parent),
      root_(QFileInfo(root).canonicalFilePath()),
      sharedPath_(std::move(sharedPath)) {}

std::optional<QString> TClassServer::start(const QHostAddress& address, quint16 port) {
    if (root_.isEmpty() || !QFileInfo(root_ + "/index.html").isFile())
        return tr("The web page is not installed: no %1").arg("index.html");
    auto* listener = new TBoundedListener(this);
    if (!listener->listen(address, port)) {
        const QString error = listener->errorString();
        delete listener;
        return tr("Cannot serve on port %1: %2").arg(port).arg(error);
    }
    // Set only once listening has succeeded, so after a failure port() and connections() answer as
    // before. The port is read back from the listener because a request for port 0 gets its number
    // from the system.
    listener_ = listener;
    port_ = listener->serverPort();
    bind(listener);
    return std::nullopt;
}

int TClassServer::connections() const {
    // The cast holds because start() is the only place that sets listener_, and always to a
    // TBoundedListener.
    return listener_ ? static_cast<TBoundedListener*>(listener_)->open : 0;
}

QString TClassServer::fileOf(const QString& urlPath) const {
    // The path as the browser sent it, decoded once; every part must be a plain name.
    const QString path = QUrl::fromPercentEncoding(urlPath.toUtf8());
    // Checked after decoding, so an encoded backslash or null character is caught as well.
    if (!path.startsWith('/') || path.contains('\\') || path.contains(QChar(0))) return {};
    QStringList parts = path.mid(1).split('/');
    // "/" splits into one empty part and becomes "index.html"; "/docs/" becomes "docs/index.html".
    if (parts.isEmpty() || parts.back().isEmpty()) parts.back() = "index.html";
    // Refuses "..", hidden files and doubled slashes alike: "/a/%2e%2e/b" has been decoded to
    // "/a/../b" by now, and its middle part starts with a dot.
    for (const QString& part : parts)
        if (part.isEmpty() || part.startsWith('.')) return {};
    const QFileInfo file(root_ + '/' + parts.join('/'));
    // Links are followed only while they stay inside the folder.
    const QString canonical = file.canonicalFilePath();
    // The slash after root_ matters: without it a root of /srv/page would also match
    // /srv/page2/x.html.
    if (canonical.isEmpty() || !file.isFile() || !canonical.startsWith(root_ + '/')) return {};
    // The type is judged by the link's target, not by the name asked for, so a link called a.html
    // can't give out a file of another kind.
    return TypeOf(canonical) ? canonical : QString();
}

// Tries the root's redirect, then the shared picture, then the page's files. Each path through
// here writes one response and returns true, which tells the server that the request is dealt
// with.
bool TClassServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    if (request.method() != QHttpServerRequest::Method::Get && !head) {
        Refuse(responder, QHttpServerResponder::StatusCode::MethodNotAllowed);
        return true;
    }
    // Kept encoded because fileOf does the decoding. Decoding here too would turn "%252e" into "."
    // instead of the literal "%2e".
    const QString path = request.url().path(QUrl::FullyEncoded);
    // Without a sharedPath_ the root falls through to fileOf and gives index.html.
    if (path == "/" && sharedPath_) {
        // Asked on each request and marked no-store, so a browser that comes back is sent to the
        // current run and not to a remembered one.
        const QByteArray to = sharedPath_().toUtf8();
        responder.write(QByteArray(), {{"Location", to}, {"Cache-Control", "no-store"}},
                        QHttpServerResponder::StatusCode::Found);
        return true;
    }
    if (path == QString("/") + SharedPicture && sharedPicture_) {
        const QByteArray png = sharedPicture_();
        // An empty picture falls through to a file of that name in the folder, or to NotFound.
        if (!png.isEmpty()) {
            responder.write(head ? QByteArray() : png,
                            {{"Content-Type", "image/png"}, {"Cache-Control", "no-store"}},
                            QHttpServerResponder::StatusCode::Ok);
            return true;
        }
    }
    const QString file = fileOf(path);
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        Refuse(responder, QHttpServerResponder::StatusCode::NotFound);
        return true;
    }
    // Shared by HEAD and GET so that their headers can't drift apart. With no-cache a browser may
    // keep a file but must ask again before using it.
    const std::initializer_list<std::pair<QByteArray, QByteArray>> headers{
        {"Content-Type", TypeOf(file)},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "no-cache"}};
    if (head) {
        // The headers a GET would have, without its body.
        responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        responder.writeHeaders(headers);
        // Taken from the file's size, so the content isn't read for a HEAD.
        responder.writeHeader("Content-Length", QByteArray::number(in.size()));
        responder.writeBody(QByteArray());
        return true;
    }
    responder.write(in.readAll(), headers, QHttpServerResponder::StatusCode::Ok);
    return true;
}

void TClassServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    Refuse(responder, QHttpServerResponder::StatusCode::NotFound);
}

QHostAddress ClassroomAddress() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        // An interface must be running as well as up, which passes over an adapter that is enabled
        // but has no link.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) return entry.ip();
    }
    // With no such interface the address works only for a browser on this machine.
    return QHostAddress::LocalHost;
}

}  // namespace lab
}  // namespace sotrilka
