#pragma once
// Reads pages of a long list beside the window: on a connection of its own that a thread of its
// own opens, uses and closes (as RowCounter does for counts), so that a page far down a list of a
// million rows, which the engine may take a second to reach, never holds up the window.
//
// The page asked for last is read first (it is where the operator looks now); a few more wait
// behind it and older ones are given up, as is a running read far from a newer request, so
// dragging the scroll bar through a list reads only where it stops. A page given up is reported
// (Superseded), so that it is asked for again if it is still on the screen. Dropping cancels the
// running read in the engine and forgets the rest without a word. Results arrive on the thread
// the reader lives in.
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>
#include <memory>
#include <thread>
#include <utility>

#include "db/PagedRows.h"

class DbConnection;

class PageReader : public QObject {
    Q_OBJECT
public:
    // Requests kept waiting behind the running one.
    static constexpr int kWaiting = 4;

    explicit PageReader(QObject* parent = nullptr);
    ~PageReader() override;

    // Reads the rows of `statement` (as the engine takes it) on the reader's own connection to
    // the database `connection` is open on; `list` and `page` come back with the rows. A request
    // for a page that is being read or waits already is not repeated.
    void Request(const DbConnection& connection, quint64 list, qint64 page, const QString& statement);
    // Several pages (page, statement) at once: the last of them is read first.
    void Request(const DbConnection& connection, quint64 list, const QList<std::pair<qint64, QString>>& pages);
    // Forgets every request; the running read is cancelled and never reports.
    void Drop();

signals:
    // The rows of a page (padding of fixed-length texts dropped, as Recordset reads them), or the
    // connection's error text when they could not be read.
    void Read(quint64 list, qint64 page, const QVector<PagedRows::Row>& rows, const QString& error);
    // The page was given up for newer requests before it was read.
    void Superseded(quint64 list, qint64 page);

private:
    struct State;
    void run();

    std::shared_ptr<State> state_;
    std::thread thread_;
};
