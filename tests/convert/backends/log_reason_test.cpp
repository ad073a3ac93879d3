// A failed book's reason from its log, by the rule the worker shares
// (tests/data/log_reasons.txt), and the cut every reason gets.
#include "convert/backends/log_reason.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

TEST(LogReason, TheSharedTable) {
    QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/data/log_reasons.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int cases = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#')) continue;
        const qsizetype tab = raw.indexOf('\t');
        ASSERT_GE(tab, 0) << raw.constData();
        QByteArray tail = raw.left(tab);
        tail.replace("\\n", "\n").replace("\\r", "\r").replace("\\t", "\t");
        EXPECT_EQ(ReasonFromLogTail(tail), QString::fromUtf8(raw.mid(tab + 1))) << raw.left(tab).constData();
        ++cases;
    }
    EXPECT_GT(cases, 10);
}

