#include "db/TextPool.h"

#include <QByteArray>
#include <gtest/gtest.h>

using db::TextPool;

namespace {

QString pooled(TextPool& pool, int column, const QByteArray& utf8) {
    return pool.text(column, utf8.constData(), static_cast<int>(utf8.size()));
}

} // namespace

// A text seen again in its column is the same string; other texts and other columns are not.
TEST(TextPool, RepeatedTextsShareOneString) {
    TextPool pool(2);
    const QString a = pooled(pool, 0, "Pekerjaan galian ✓");
    const QString again = pooled(pool, 0, QByteArray("Pekerjaan galian ✓"));
    const QString other = pooled(pool, 0, "Pekerjaan galian");
    const QString elsewhere = pooled(pool, 1, "Pekerjaan galian ✓");
    EXPECT_EQ(a, QStringLiteral("Pekerjaan galian ✓"));
    EXPECT_EQ(again.constData(), a.constData());
    EXPECT_EQ(other, QStringLiteral("Pekerjaan galian"));
    EXPECT_NE(other.constData(), a.constData());
    EXPECT_EQ(elsewhere, a);
    EXPECT_NE(elsewhere.constData(), a.constData());
    EXPECT_EQ(pooled(pool, 0, ""), QString());
}

// Past its limit of distinct texts a column is no longer pooled, and every text still reads
// right; so do long texts and a column the pool was not made for.
TEST(TextPool, ManyDistinctLongAndUnknownColumnsReadRight) {
    TextPool pool(1);
    for (int i = 0; i < 6000; ++i) {
        const QByteArray utf8 = "Baris " + QByteArray::number(i) + " é";
        ASSERT_EQ(pooled(pool, 0, utf8), QString::fromUtf8(utf8)) << i;
    }
    EXPECT_EQ(pooled(pool, 0, "Baris 7 é"), QStringLiteral("Baris 7 é"));
    const QByteArray longText(2000, 'x');
    EXPECT_EQ(pooled(pool, 0, longText), QString(2000, u'x'));
    EXPECT_EQ(pooled(pool, 5, "di luar"), QStringLiteral("di luar"));
    EXPECT_EQ(pooled(pool, -1, "di luar"), QStringLiteral("di luar"));
}
