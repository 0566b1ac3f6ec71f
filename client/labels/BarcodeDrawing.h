#pragma once
// Draws a barcode with libzint: EAN-13 and UPC-A codes as such, any other
// text as Code 128, with the quiet zones the symbology needs. The bars fill
// the rectangle's width (keeping their proportions) and height.
#include <QRectF>
#include <QString>

class QPainter;

namespace BarcodeDrawing {

// False, with *error set, when libzint cannot encode the code.
bool draw(QPainter &painter, const QRectF &area, const QString &code, QString *error = nullptr);

}  // namespace BarcodeDrawing
