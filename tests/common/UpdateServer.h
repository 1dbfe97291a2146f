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
        int status = 200;
        QByteArray body;
        // Send half the body, then hold the connection until release().
        bool stall = false;
    };

    UpdateServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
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
    int requests(const QString &path) const { return m_requests.value(path); }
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
            const QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status)
                + " Answer\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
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
