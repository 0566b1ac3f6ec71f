/*
 * Encodes the code into zint's vector output, fills the area white and paints each bar rectangle
 * in black, scaled into the area; no human-readable text is drawn.
 */
#include "client/labels/BarcodeDrawing.h"

#include "engine/barcodes/BarcodeFormat.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace BarcodeDrawing {

bool draw(QPainter &painter, const QRectF &area, const QString &code, QString *error)
{
    // The unique_ptr frees the zint symbol on every return, including both failure returns.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        if (error) *error = QStringLiteral("条码库不能使用！");
        return false;
    }
    switch (BarcodeFormat::symbologyOf(code)) {
    case BarcodeFormat::Symbology::Ean13: symbol->symbology = BARCODE_EANX_CHK; break;
    case BarcodeFormat::Symbology::UpcA: symbol->symbology = BARCODE_UPCA_CHK; break;
    case BarcodeFormat::Symbology::Code128: symbol->symbology = BARCODE_CODE128; break;
    }
    // The text goes under the bars as the label's own line.
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray data = code.toLatin1();
    const int result = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                                         int(data.size()), 0);
    // Failure means a zint result at or above ZINT_ERROR (warnings below it pass) or a missing or
    // zero-sized vector; zint's errtxt is added to the message.
    if (result >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        if (error) *error = QStringLiteral("条码%1不能绘制：%2").arg(code, QString::fromLatin1(symbol->errtxt));
        return false;
    }
    const zint_vector &v = *symbol->vector;
    // Width and height scale separately: a symbol 100 units wide drawn into an area 50 wide gives
    // sx 0.5, so a bar at x 20 lands 10 from the area's left edge.
    const double sx = area.width() / v.width;
    const double sy = area.height() / v.height;
    // save and restore leave the caller's pen and brush as they were.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(area);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next)
        painter.drawRect(QRectF(area.left() + r->x * sx, area.top() + r->y * sy, r->width * sx, r->height * sy));
    painter.restore();
    return true;
}

}  // namespace BarcodeDrawing
