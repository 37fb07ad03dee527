#pragma once
// Fresh databases of both kinds for every test: a template is made once per schema version from
// the project's schema and copied into a temporary folder for each test.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "db/AppDatabase.h"
#include "db/Recordset.h"

class DbTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override;
    void TearDown() override;

    DbKind kind() const { return GetParam(); }
    bool isMdb() const { return GetParam() == DbKind::Mdb; }
    DbConnection& conn() { return SharedDb().connection; }
    // Runs a statement that must succeed.
    void exec(const QString& sql);
    // First field of the first row of a query, as text.
    QString scalar(const QString& sql);
    // Number of rows of a table matching a condition (empty condition: all).
    qint64 countRows(const QString& table, const QString& where = {});

    QTemporaryDir dir_;
    QString dbPath_;
    QString picturePath_;
};

// A store test: operator 1001 logged in, record numbers from a fixed clock (2024-05-06
// 14:03:02) and fresh numbering, the contact-view limit read afresh.
class StoreTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // "log_name|log_info" of every log row.
    QStringList logRows();
    // The first column of every row of a query, in the query's order.
    QStringList firstColumn(const QString& query);
};

// Makes (or reuses) the template and copies it to target; true on success.
bool MakeTestDatabase(DbKind kind, bool pictures, const QString& target, QString* error);
QString KindName(DbKind kind);

#define QM58_BOTH_KINDS(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(DbKind::Mdb, DbKind::Fdb),       \
                             [](const ::testing::TestParamInfo<DbKind>& info) {             \
                                 return KindName(info.param).toStdString();                 \
                             })
