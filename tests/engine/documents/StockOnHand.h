#pragma once
// Stock on hand as the stock journal gives it: the audited notes' lines,
// signed by the note's direction, per warehouse, goods, colour and size.
// Only the pieces that are not zero are listed, as "总仓/A001/01/1".
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace StockOnHand {

QMap<QString, qint64> of(QSqlDatabase db);
// The sum over every warehouse of one goods, colour and size.
qint64 total(const QMap<QString, qint64> &stock, const QString &goodsColourSize);

}  // namespace StockOnHand
