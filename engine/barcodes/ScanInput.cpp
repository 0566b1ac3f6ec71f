/*
 * Splits a typed scan into a count and a code and states the first problem found. Without "*",
 * count stays 1.
 */
#include "engine/barcodes/ScanInput.h"

#include "engine/barcodes/BarcodeFormat.h"

ScanInput ScanInput::parse(const QString &typed)
{
    ScanInput scan;
    // Scanners end with Enter; some add blanks or a tab before it.
    const QString text = typed.trimmed();
    const qsizetype star = text.indexOf(u'*');
    scan.code = star < 0 ? text : text.mid(star + 1).trimmed();
    if (star >= 0) {
        bool ok = false;
        const QString count = text.left(star).trimmed();
        scan.count = count.toInt(&ok);
        // toInt accepts a leading "+", so "+3*…" is refused here as well.
        if (!ok || count.contains(u'+')) {
            scan.problem = QStringLiteral("数量“%1”不是整数！").arg(count);
            return scan;
        }
        if (scan.count <= 0) {
            scan.problem = QStringLiteral("数量必须大于0！");
            return scan;
        }
        if (scan.count > MaxCount) {
            scan.problem = QStringLiteral("数量不能超过%1！").arg(MaxCount);
            return scan;
        }
    }
    // Reached only once any count has passed its checks, so a scan reports one problem at a time.
    scan.problem = BarcodeFormat::problem(scan.code);
    return scan;
}
