#pragma once

#include "Page.h"

#include <memory>

class QPainter;

namespace report {

// Laid-out texts kept across the pages of one rendering (a PDF export): a text repeated
// with the same font is shaped once and then only drawn.
class TextLayoutCache {
public:
    TextLayoutCache();
    ~TextLayoutCache();
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    // Draws text into r as QPainter::drawText(r, flags, text) does, in the painter's
    // current font; false (nothing drawn) for what it does not handle.
    bool draw(QPainter& painter, const QRectF& r, int flags, const QString& text);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Paints a prepared page. dpi is the resolution of the painter's device
// coordinates; fontScale enlarges fonts when the device's own font resolution
// differs from dpi (a zoomed preview on a screen).
class PageRenderer {
public:
    static void paint(QPainter& painter, const Page& page, double dpi, double fontScale = 1.0,
                      int highlight = -1, TextLayoutCache* cache = nullptr);
};

} // namespace report
