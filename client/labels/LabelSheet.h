#pragma once
// Labels on paper: each with goods code and name, colour, size, retail
// price and the barcode with its text, laid out as the label layout says,
// page after page. Preview and printing go through Qt's printing; without a
// printer the sheets go to a PDF file.
#include "client/labels/LabelLayout.h"
#include "engine/barcodes/LabelService.h"

#include <QImage>
#include <QList>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace LabelSheet {

using Labels = QList<LabelService::Label>;

// Sets the device's page from the layout and draws every label.
void print(QPagedPaintDevice *device, const Labels &labels, const LabelLayout &layout);
// One label at the given resolution, white around nothing.
QImage image(const LabelService::Label &label, const LabelLayout &layout, int dpi);
// The preview dialog over the labels.
void preview(QWidget *parent, const Labels &labels, const LabelLayout &layout);
// Prints on the machine's printer; with none, into "<name>-<time>.pdf" in
// folder, whose path is returned.
QString printOut(const QString &folder, const QString &name, const Labels &labels, const LabelLayout &layout);

}  // namespace LabelSheet
