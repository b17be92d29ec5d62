/*
 * Helpers that build the editors of the master-data screens, each given an object name and a
 * parent widget that owns it. Optional integer keys are carried as std::optional<int>. The helpers
 * convert them between a lookup box, a plain QVariant and that form, with an empty key always
 * meaning no value.
 */
#pragma once

#include "db/Dataset.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QLineEdit>
#include <QToolButton>
#include <optional>

namespace masterdata::form {

// Named editors of the master-data screens, limited to their column sizes.
inline QLineEdit* text(const char* name, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A length of 0 or less keeps QLineEdit's own limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

inline ui::UpperCaseEdit* upper(const char* name, int maxLength, QWidget* parent) {
    auto* e = new ui::UpperCaseEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

inline QLineEdit* readOnly(const char* name, QWidget* parent) {
    auto* e = text(name, 0, parent);
    e->setReadOnly(true);
    return e;
}

inline ui::DateEdit* date(const char* name, QWidget* parent) {
    auto* e = new ui::DateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The box returns the key field's value and shows the display field. The display field is also the
// only column of its list, under the caption.
inline ui::LookupBox* lookup(const char* name, db::Dataset* ds, const char* key,
                             const char* display, const char* caption, QWidget* parent) {
    auto* b = new ui::LookupBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDataset(ds);
    b->setFields(QString::fromLatin1(key), QString::fromLatin1(display),
                 {{QString::fromLatin1(display), QString::fromLatin1(caption), 200}});
    return b;
}

inline QToolButton* toolButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The key of a lookup box, nothing when it is empty.
inline std::optional<int> key(const ui::LookupBox* box) {
    // An empty box gives no key. Any other value is read through Dataset::toInt.
    if (box->isNull())
        return std::nullopt;
    return db::Dataset::toInt(box->value());
}

inline QVariant variant(const std::optional<int>& v) {
    // No value becomes an invalid QVariant, which the reverse conversion below reads back as no
    // value.
    return v ? QVariant(*v) : QVariant();
}

inline std::optional<int> optionalInt(const QVariant& v) {
    // Both an invalid and a null variant count as no value.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return db::Dataset::toInt(v);
}

} // namespace masterdata::form
