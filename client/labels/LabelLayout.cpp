/*
 * Reads and writes the layout under "labels/" settings keys and derives the page size, the labels
 * a page and each label's place. Sheet pages are A4; a roll page is exactly one label.
 */
#include "client/labels/LabelLayout.h"

#include "platform/settings/Settings.h"

#include <algorithm>

namespace {
const QString kGroup = QStringLiteral("labels/");
}

LabelLayout LabelLayout::fromSettings()
{
    const Settings s;
    LabelLayout l;
    // A stored value that is no number falls back to the default; a number is clamped, so a width
    // of 500 becomes 200.
    auto number = [&](const char *key, double fallback, double low, double high) {
        bool ok = false;
        const double v = s.value(kGroup + QLatin1String(key), fallback).toDouble(&ok);
        return ok ? std::clamp(v, low, high) : fallback;
    };
    l.width = number("width", l.width, 15, 200);
    l.height = number("height", l.height, 10, 200);
    l.across = int(number("across", l.across, 1, 10));
    l.gap = number("gap", l.gap, 0, 20);
    l.margin = number("margin", l.margin, 0, 30);
    l.roll = s.value(kGroup + QStringLiteral("roll"), false).toBool();
    return l;
}

void LabelLayout::save() const
{
    Settings s;
    s.setValue(kGroup + QStringLiteral("width"), width);
    s.setValue(kGroup + QStringLiteral("height"), height);
    s.setValue(kGroup + QStringLiteral("across"), across);
    s.setValue(kGroup + QStringLiteral("gap"), gap);
    s.setValue(kGroup + QStringLiteral("margin"), margin);
    s.setValue(kGroup + QStringLiteral("roll"), roll);
    s.sync();
}

QPageSize LabelLayout::pageSize() const
{
    if (roll)
        return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QStringLiteral("label"), QPageSize::ExactMatch);
    return QPageSize(QPageSize::A4);
}

int LabelLayout::perPage() const
{
    if (roll)
        return 1;
    const QSizeF page = pageSize().size(QPageSize::Millimeter);
    // Columns are what fits across A4's 210 mm less both margins, one gap fewer than labels,
    // capped by across and at least 1. Defaults: (210 − 16 + 2) / 42 = 4.67 gives 4 columns, and
    // (297 − 16 + 2) / 32 = 8.84 gives 8 rows, 32 labels.
    const int columns = std::max(1, std::min(across, int((page.width() - 2 * margin + gap) / (width + gap))));
    const int rows = std::max(1, int((page.height() - 2 * margin + gap) / (height + gap)));
    return columns * rows;
}

QRectF LabelLayout::labelRect(int i) const
{
    if (roll)
        return QRectF(0, 0, width, height);
    const QSizeF page = pageSize().size(QPageSize::Millimeter);
    const int columns = std::max(1, std::min(across, int((page.width() - 2 * margin + gap) / (width + gap))));
    // Labels fill a row left to right first: with 4 columns, label 5 is column 1, row 1, at (50,
    // 40) mm with the defaults.
    return QRectF(margin + (i % columns) * (width + gap), margin + (i / columns) * (height + gap), width, height);
}
