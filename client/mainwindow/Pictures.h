#pragma once
// The main window's own pictures, drawn at run time: toolbar buttons,
// navigation items and the backdrop.
#include <QIcon>
#include <QPixmap>

enum class ToolPicture {
    MenuBar, Print, Preview, Add, Modify, Delete, Save, Cancel, Reverse, Audit, Unaudit, Post, Unpost,
    Freeze, Unfreeze, FitWidths, RestoreWidths, PurchaseReport, SalesReport, StockReport, ColourChart,
    First, Prior, Next, Last,
};

namespace Pictures {

QIcon tool(ToolPicture picture);
// A tile in the group's colour with the item's sign.
QIcon navigationItem(int group, const QString &sign);
void paintBackdrop(QPainter &painter, const QRect &area);

}  // namespace Pictures
