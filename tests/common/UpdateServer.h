// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A small HTTP server on 127.0.0.1 for the update tests. Each path answers with a fixed status
// and body; any other path gets a 404 page. It runs in the test's own thread, served by the
// event loop the download runs.
class UpdateServer : public QObject
{
public:
    struct Answer
    {
        Answer(int status = 200, QByteArray body = {}, bool stall = false)
            : status(status)
            , body(std::move(body))
            , stall(stall)
        { }

        int status = 200;
        QByteArray body;
        // Send half the body, then hold the connection until release().
        bool stall = false;
        // After the body, zero bytes for as long as the client reads; no Content-Length header
        // unless declaredLength says one.
        bool endless = false;
        // The Content-Length header sent instead of the body's own length, when not negative.
        qint64 declaredLength = -1;
        // The Location header of a redirect.
        QByteArray location;
    };

    static Answer redirect(const QUrl &to)
    {
        Answer answer(302);
        answer.location = to.toEncoded();
        return answer;
    }
    // The body, then zeros without end, announced at the declared length or at none.
    static Answer endlessBody(const QByteArray &body, qint64 declaredLength = -1)
    {
        Answer answer(200, body);
        answer.endless = true;
        answer.declaredLength = declaredLength;
        return answer;
    }

    // On 127.0.0.1 unless told another address (QHostAddress::AnyIPv4 to be reached through
    // this machine's network address too).
    explicit UpdateServer(const QHostAddress &address = QHostAddress::LocalHost)
    {
        m_server.listen(address, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    void answer(const QString &path, const Answer &answer) { m_answers.insert(path, answer); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // The address on another host name or address of this machine.
    QUrl url(const QString &host, const QString &path) const
    {
        QUrl address = url(path);
        address.setHost(host);
        return address;
    }
    int requests(const QString &path) const { return m_requests.value(path); }
    int allRequests() const
    {
        int count = 0;
        for (const int requests : m_requests)
            count += requests;
        return count;
    }
    // Sends the rest of every stalled answer.
    void release()
    {
        for (const auto &[socket, rest] : std::as_const(m_stalled)) {
            if (socket) {
                socket->write(rest);
                socket->disconnectFromHost();
            }
        }
        m_stalled.clear();
    }

    // An address where nothing listens: a port just given up by a server of its own.
    static QUrl unreachable(const QString &path)
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &request = m_pending[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const QString path = QString::fromLatin1(request.split(' ').value(1));
            m_pending.remove(socket);
            m_requests[path] += 1;
            const Answer answer = m_answers.value(
                path, {404, "<html><body><h1>404 Not Found</h1></body></html>", false});
            QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status)
                + " Answer\r\nContent-Type: application/octet-stream\r\n";
            if (answer.declaredLength >= 0)
                head += "Content-Length: " + QByteArray::number(answer.declaredLength) + "\r\n";
            else if (!answer.endless)
                head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
            if (!answer.location.isEmpty())
                head += "Location: " + answer.location + "\r\n";
            head += "Connection: close\r\n\r\n";
            if (answer.endless) {
                // Kept a little ahead of the client, which ends it by going away.
                constexpr qsizetype Chunk = 64 * 1024;
                auto more = [socket] {
                    if (socket->state() == QAbstractSocket::ConnectedState
                        && socket->bytesToWrite() < Chunk)
                        socket->write(QByteArray(Chunk, '\0'));
                };
                connect(socket, &QTcpSocket::bytesWritten, socket, more);
                socket->write(head + answer.body);
                more();
                return;
            }
            if (answer.stall) {
                const qsizetype half = answer.body.size() / 2;
                socket->write(head + answer.body.left(half));
                m_stalled.append({socket, answer.body.mid(half)});
                return;
            }
            socket->write(head + answer.body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> m_stalled;
};
