/*
 * Copies the accepted dataset rows into a throwaway item model, each row's first cell holding its
 * dataset row number. It shows the model in a modal lookup dialog, then maps the chosen model row
 * back through that number.
 */
#include "client/frame/PickList.h"

#include "engine/data/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"

#include <QLineEdit>
#include <QStandardItemModel>

int PickList::choose(QWidget *parent, Dataset *dataset, const Request &request)
{
    QStandardItemModel model;
    model.setColumnCount(request.columns.size());
    QList<int> positions;
    // Positions are looked up once, in the order of request.columns, so model column i shows
    // request.columns[i].
    for (const Column &c : request.columns)
        positions << dataset->fieldIndex(c.field);
    for (int r = 0; r < dataset->rowCount(); ++r) {
        if (request.accepts && !request.accepts(r))
            continue;
        QList<QStandardItem *> items;
        for (int p : positions) {
            auto *item = new QStandardItem(Dataset::valueText(dataset->valueAt(r, p)));
            item->setEditable(false);
            items << item;
        }
        // Model rows stop matching dataset rows once accepts skips some: dataset rows 0 and 3
        // become model rows 0 and 1, and the stored number maps a choice of 1 back to 3.
        items.first()->setData(r, Qt::UserRole);
        model.appendRow(items);
    }
    QList<LookupDialog::Column> columns;
    for (int i = 0; i < request.columns.size(); ++i)
        columns << LookupDialog::Column{i, request.columns[i].title, 0};
    LookupDialog dialog(&model, columns, parent);
    dialog.placeAt(request.left, 150);
    QPalette palette = dialog.grid()->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::AlternateBase, QColor(255, 255, 179));
    dialog.grid()->setPalette(palette);
    dialog.grid()->setAlternatingRowColors(true);
    if (!request.locateField.isEmpty()) {
        for (int i = 0; i < request.columns.size(); ++i)
            if (request.columns[i].field == request.locateField)
                dialog.positionOn(i, Dataset::valueText(request.locateValue));
    }
    // The typed character goes into the search line, and the row findRow gives for it in column 0
    // is made current after any locateField positioning, so it wins over that.
    if (!request.typed.isEmpty()) {
        dialog.searchLine()->setText(request.typed);
        const int row = LookupDialog::findRow(&model, 0, request.typed);
        if (row >= 0)
            dialog.setCurrentRow(row);
    }
    const int chosen = dialog.choose();
    if (chosen < 0 || chosen >= model.rowCount())
        return -1;
    return model.item(chosen, 0)->data(Qt::UserRole).toInt();
}
