#pragma once
// A plain driver connection to a database file of either kind, for tests that look at what is
// stored exactly as the engine holds it (no dialect translation in between).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include "db/SqlDialect.h"

class RawDb {
public:
    explicit RawDb(const QString& path, const ServerCredentials& credentials = {})
        : name_(QStringLiteral("raw-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        const bool sqlite = SqlDialect::KindOfPath(path) == DbKind::Mdb;
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QIBASE"), name_);
        db.setDatabaseName(path);
        if (!sqlite) {
            db.setUserName(credentials.user);
            db.setPassword(credentials.password);
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        }
        open_ = db.open();
        error_ = db.lastError().text();
    }
    ~RawDb()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool isOpen() const { return open_; }
    QString error() const { return error_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    // Table names in lower case.
    QStringList tables() const
    {
        QStringList names;
        for (const QString& t : db().tables(QSql::Tables))
            names << t.toLower();
        names.sort();
        return names;
    }
    // Column names of SELECT * in lower case, in order.
    QStringList columns(const QString& table) const
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT * FROM ") + table);
        QStringList names;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i).toLower();
        return names;
    }
    bool exec(const QString& sql, QString* error = nullptr) const
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
        return ok;
    }
    // First field of the first row; invalid when there is none.
    QVariant value(const QString& sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    // Every row's first field as text, in the order returned.
    QStringList texts(const QString& sql) const
    {
        QSqlQuery q(db());
        QStringList out;
        if (q.exec(sql))
            while (q.next())
                out << q.value(0).toString();
        return out;
    }

private:
    QString name_;
    bool open_ = false;
    QString error_;
};
