#pragma once

#include "GridColumn.h"

#include <initializer_list>
#include <vector>

namespace ui {

// Column flags of the table form below.
enum GridColumnFlag : unsigned {
    ColHidden = 1u << 0,     // not shown at first
    ColNotOffered = 1u << 1, // not in the column chooser
    ColEditable = 1u << 2,
    ColMerged = 1u << 3,
    ColUpperCase = 1u << 4,
    ColDateOnly = 1u << 5,
    ColCheckBox = 1u << 6,
    ColFooterSum = 1u << 7,
    ColGroupSum = 1u << 8,
    ColFooterCount = 1u << 9,
};

// One column in the table form every register and entry grid declares its columns
// in: field, caption, width, display mask (nullptr for none) and flags.
struct GridColumnSpec {
    const char* field;
    const char* caption;
    int width = 100;
    const char* format = nullptr;
    unsigned flags = 0;
    const char* footerPattern = nullptr; // "%1" is the footer's value

    GridColumn toColumn(int band) const {
        GridColumn c(QString::fromLatin1(field), QString::fromLatin1(caption), width);
        c.band = band;
        if (format)
            c.format = DisplayFormat(QString::fromLatin1(format));
        if (flags & ColDateOnly) {
            c.dateOnly = true;
            c.format = DisplayFormat::dateOnly();
        }
        c.visible = !(flags & ColHidden);
        c.offered = !(flags & ColNotOffered);
        c.editable = flags & ColEditable;
        c.merged = flags & ColMerged;
        c.upperCase = flags & ColUpperCase;
        c.checkBox = flags & ColCheckBox;
        c.groupSum = flags & ColGroupSum;
        if (flags & ColFooterSum)
            c.footer = GridSummary::Sum;
        if (flags & ColFooterCount)
            c.footer = GridSummary::Count;
        if (footerPattern)
            c.footerPattern = QString::fromLatin1(footerPattern);
        return c;
    }
};

// A band (header cell over its columns) with the columns under it.
struct GridBandSpec {
    const char* caption;
    std::vector<GridColumnSpec> columns;
    bool visible = true;
    bool offered = true;
};

} // namespace ui
