/*
 * Turns a page's primitives, which are stored in millimetres, into QPainter calls at a given
 * resolution. It also keeps a cache of laid-out texts that one multi-page rendering can share.
 * PageRenderer::paint walks the items in order and scales them by dpi/25.4. It batches runs of
 * lines drawn with the same pen, skips rects and unrotated texts outside the painter's clip, and
 * sets the font only when it changes. Unrotated text goes first to TextLayoutCache::draw, which
 * finds or builds a QTextLayout for the font and string and places its lines itself; when draw
 * returns false, QPainter::drawText draws the text instead.
 */
#include "PageRenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <unordered_map>
#include <vector>

namespace report {

namespace {

// Flags the cache lays out like QPainter::drawText; anything else goes to drawText.
constexpr int kPlainFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextDontClip;
// Total number of texts held over all fonts before draw empties every map.
constexpr size_t kMaxCached = 20000;

// A shaped text plus its total height in device units, measured from the top of the first line to
// the descent of the last.
struct Laid {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
};

} // namespace

// fonts and texts run in parallel: texts[i] holds the layouts made with fonts[i]. Fonts are only
// ever appended, and they stay even when the maps are emptied.
struct TextLayoutCache::Data {
    size_t count = 0;                                     // texts held
    std::vector<QFont> fonts;                             // the painter fonts seen, by index
    std::vector<std::unordered_map<QString, Laid>> texts; // per font index
};

TextLayoutCache::TextLayoutCache() : d(std::make_unique<Data>()) {}
TextLayoutCache::~TextLayoutCache() = default;

bool TextLayoutCache::draw(QPainter& painter, const QRectF& r, int flags, const QString& text) {
    // Unclipped plain text without decorations, not right to left, only.
    if (!(flags & Qt::TextDontClip) || (flags & ~kPlainFlags) || (flags & Qt::AlignJustify) ||
        text.isEmpty() || painter.layoutDirection() == Qt::RightToLeft)
        return false;
    const QFont& font = painter.font();
    if (font.underline() || font.strikeOut() || font.overline())
        return false;
    // Linear search by font equality; a font not seen before appends both a font and an empty map,
    // so the two vectors keep the same indices.
    size_t fi = 0;
    while (fi < d->fonts.size() && !(d->fonts[fi] == font))
        ++fi;
    if (fi == d->fonts.size()) {
        d->fonts.push_back(font);
        d->texts.emplace_back();
    }
    std::unordered_map<QString, Laid>& texts = d->texts[fi];
    // The key is the caller's text as given, not the copy with substituted characters built below.
    auto it = texts.find(text);
    if (it == texts.end()) {
        if (text.contains(QChar(0x9c))) // length variants
            return false;
        // Bounded: a long report of texts that never repeat starts over now and then.
        if (++d->count > kMaxCached) {
            for (auto& t : d->texts)
                t.clear();
            d->count = 1;
        }
        // Newlines become QChar::LineSeparator so the layout starts a new line there; carriage
        // returns and tabs are laid out as spaces.
        QString t = text;
        for (QChar& c : t) {
            if (c == u'\n')
                c = QChar::LineSeparator;
            else if (c == u'\r' || c == u'\t')
                c = u' ';
        }
        Laid laid;
        laid.layout = std::make_unique<QTextLayout>(t, font);
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        // Laid out left-aligned; horizontal alignment is applied per line at draw time from flags,
        // so one cached layout serves every rectangle and alignment.
        option.setAlignment(Qt::AlignLeft);
        laid.layout->setTextOption(option);
        laid.layout->setCacheEnabled(true);
        const qreal leading = QFontMetricsF(font).leading();
        // Starting at minus the leading puts the first line at 0. With leading 2 and lines of
        // ascent+descent 15, the first line is at -2+2=0, the second at 15+2=17, and height ends
        // at 32.
        qreal height = -leading;
        laid.layout->beginLayout();
        for (;;) {
            QTextLine line = laid.layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(0x01000000);
            height += leading;
            height = qCeil(height); // lines on whole device pixels
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
        }
        laid.layout->endLayout();
        laid.height = height;
        it = texts.emplace(text, std::move(laid)).first;
    }
    const Laid& laid = it->second;
    // Vertical placement of the whole block uses the cached height: AlignBottom lines its bottom
    // up with r's bottom, AlignVCenter centres it, and anything else keeps it at the top. A block
    // taller than r gets a negative offset and spills out.
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - laid.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - laid.height) / 2;
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        const qreal advance = line.horizontalAdvance();
        // Each line is aligned on its own advance: with r 100 wide and an advance of 40,
        // AlignRight gives 60 and AlignHCenter gives 30.
        qreal xoff = 0;
        if (flags & Qt::AlignRight)
            xoff = r.width() - advance;
        else if (flags & Qt::AlignHCenter)
            xoff = (r.width() - advance) / 2;
        // The line's own y position from the layout is added to this origin.
        line.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
    }
    return true;
}

void PageRenderer::paint(QPainter& painter, const Page& page, double dpi, double fontScale,
                         int highlight, TextLayoutCache* cache) {
    // Millimetres to device units: at 600 dpi one millimetre is about 23.6 units.
    const double k = dpi / 25.4;
    const auto px = [k](const QRectF& r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // An empty rect when the painter does not clip turns off all culling below.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();

    // Runs of lines with one pen go out as one drawLines call: a PDF page then strokes one
    // path instead of one per border. Opaque text of the lines' colour may be drawn before
    // the run is flushed (the union of both is the same); anything else flushes it first.
    std::vector<QLineF> lines;
    QPen linePen;
    const auto flushLines = [&] {
        if (lines.empty())
            return;
        painter.setPen(linePen);
        painter.drawLines(lines.data(), int(lines.size()));
        lines.clear();
    };
    // The font is set only when it changes (QPainter checks the pen itself).
    QFont currentFont;
    bool fontSet = false;

    for (size_t i = 0; i < page.items.size(); ++i) {
        const PagePrimitive& p = page.items[i];
        switch (p.kind) {
        case PagePrimitive::Kind::Line: {
            // Widths are never thinner than 0.5 device units.
            QPen pen(p.color, qMax(p.penWidth * k, 0.5));
            pen.setCapStyle(Qt::SquareCap);
            // Lines are only queued here; a different pen first draws the queue with the old pen
            // before linePen is replaced.
            if (!lines.empty() && pen != linePen)
                flushLines();
            linePen = pen;
            lines.emplace_back(p.line.p1() * k, p.line.p2() * k);
            break;
        }
        case PagePrimitive::Kind::Rect: {
            const QRectF r = px(p.rect);
            // The test rect is grown by 2 device units on each side, so a rect just outside the
            // clip whose stroke reaches into it is still drawn.
            if (!clip.isEmpty() && !clip.intersects(r.adjusted(-2, -2, 2, 2)))
                break;
            flushLines();
            painter.setPen(p.penWidth > 0 ? QPen(p.color, qMax(p.penWidth * k, 0.5))
                                          : QPen(Qt::NoPen));
            painter.setBrush(p.fill.isValid() ? QBrush(p.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case PagePrimitive::Kind::Image: {
            flushLines();
            painter.drawImage(px(p.rect), p.image);
            break;
        }
        case PagePrimitive::Kind::Text: {
            const QRectF r = px(p.rect);
            // Rotated text is never culled, because r is its unrotated box and does not bound what
            // is drawn.
            if (p.rotation == 0 && !clip.isEmpty() && !clip.intersects(r))
                break;
            if (!lines.empty() && (p.color != linePen.color() || p.color.alpha() != 255))
                flushLines();
            // highlight is an index into page.items. Queued lines go out first so the fill keeps
            // its place in item order.
            if (int(i) == highlight) {
                flushLines();
                painter.fillRect(r, QColor(255, 230, 0, 140));
            }
            // currentFont holds the unscaled template font; only the painter gets the copy scaled
            // by fontScale.
            if (!fontSet || !(p.font == currentFont)) {
                currentFont = p.font;
                fontSet = true;
                QFont f = p.font;
                if (fontScale != 1.0)
                    f.setPointSizeF(f.pointSizeF() * fontScale);
                painter.setFont(f);
            }
            painter.setPen(p.color);
            int flags = p.flags;
            // Unclipped text also becomes eligible for the cache, which declines anything without
            // TextDontClip.
            if (!p.clip)
                flags |= Qt::TextDontClip;
            // Rotation turns about the rect's centre, with the same-sized rect centred on the
            // origin; this path never uses the cache.
            if (p.rotation != 0) {
                painter.save();
                painter.translate(r.center());
                painter.rotate(p.rotation);
                const QRectF local(-r.width() / 2, -r.height() / 2, r.width(), r.height());
                painter.drawText(local, flags, p.text);
                painter.restore();
            } else if (!cache || !cache->draw(painter, r, flags, p.text)) {
                painter.drawText(r, flags, p.text);
            }
            break;
        }
        }
    }
    // Lines still queued at the end of the page are drawn here.
    flushLines();
    painter.restore();
}

} // namespace report
