// A cached text draws the same pixels as QPainter::drawText, on first use and when reused
// in another place, for every alignment, several lines and what it hands back.
#include "platform/report/PageRenderer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using report::TextLayoutCache;

// Both images start from the same white ARGB32 premultiplied buffer, so operator== compares only
// what the two painters drew.
QImage blank() {
    QImage img(360, 160, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

// One text, its drawText flags and whether the cache is expected to take it.
struct Case {
    const char* name;
    QString text;
    int flags;
    bool handled; // false: the cache declines and draws nothing
};

TEST(TextLayoutCache, DrawsWhatDrawTextDraws) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    QFont underlined = font;
    underlined.setUnderline(true);
    // The cache takes only unclipped, unwrapped, non-empty text: "clipped" lacks TextDontClip,
    // "word wrap" sets TextWordWrap, and "empty" has no text.
    const int dontClip = Qt::TextDontClip;
    const Case cases[] = {
        {"left top", QStringLiteral("Pekerjaan 12 pasangan bata"), Qt::AlignLeft | dontClip, true},
        {"right", QStringLiteral("1.234.567,89"), Qt::AlignRight | Qt::AlignTop | dontClip, true},
        {"centre", QStringLiteral("RISALAH"), Qt::AlignCenter | dontClip, true},
        {"bottom", QStringLiteral("Jumlah"), Qt::AlignBottom | Qt::AlignRight | dontClip, true},
        {"lines", QStringLiteral("baris satu\nbaris dua yang lebih panjang\n3"),
         Qt::AlignHCenter | Qt::AlignVCenter | dontClip, true},
        {"tab and CR", QStringLiteral("a\tb\rc"), Qt::AlignLeft | dontClip, true},
        {"overflowing", QStringLiteral("teks yang jauh lebih lebar dari kotaknya sendiri ini"),
         Qt::AlignRight | dontClip, true},
        {"clipped", QStringLiteral("dipotong"), Qt::AlignLeft, false},
        {"word wrap", QStringLiteral("dua kata"), Qt::AlignLeft | Qt::TextWordWrap | dontClip,
         false},
        {"empty", QString(), Qt::AlignLeft | dontClip, false},
    };
    // The same cases run once with a plain font and once underlined; the cache declines every
    // underlined text.
    for (const QFont& f : {font, underlined}) {
        // Each font gets a fresh cache, so the first rectangle lays the text out and the second
        // reuses it; the fractional origin checks sub-pixel placement.
        TextLayoutCache cache;
        for (const Case& c : cases) {
            // Twice: laid out, then reused at another place.
            for (const QRectF& r : {QRectF(20.3, 10.6, 200, 60), QRectF(110, 80.25, 200, 60)}) {
                QImage expected = blank(), actual = blank();
                {
                    QPainter p(&expected);
                    p.setFont(f);
                    p.drawText(r, c.flags, c.text);
                }
                bool handled = false;
                {
                    QPainter p(&actual);
                    p.setFont(f);
                    // A declined text falls back to drawText, so the images can only match if the
                    // declined call drew nothing itself.
                    handled = cache.draw(p, r, c.flags, c.text);
                    if (!handled)
                        p.drawText(r, c.flags, c.text);
                }
                EXPECT_EQ(handled, c.handled && !f.underline()) << c.name;
                // QImage equality compares every pixel, so any shift of even one pixel fails.
                EXPECT_TRUE(actual == expected) << c.name << (f.underline() ? " underlined" : "");
            }
        }
    }
}

} // namespace
