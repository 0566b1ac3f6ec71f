#pragma once
// The master-data account set with a scripted Prompt, and a helper to answer
// the pick dialog.
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/masterdata/MasterDataSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace masterdata_test {

struct Connected : MasterDataSet {
    using MasterDataSet::MasterDataSet;
    ScriptedPrompt prompt;  // no real message box ever blocks a test
};

// What a pick dialog looked like when it was answered.
struct LookupSeen {
    bool shown = false;
    QString caption;
    QPoint position;
    QString fontFamily;
    int fontPixels = 0;
    QString startRowText;  // first shown column of the row it opened on
};

// Answers the next pick dialog: types `search` into its search line, then
// presses "确定" (or "取消").
inline void answerLookup(const QString &search, bool ok, LookupSeen *seen = nullptr)
{
    QTimer::singleShot(0, qApp, [search, ok, seen] {
        LookupDialog *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<LookupDialog *>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        if (seen) {
            seen->shown = true;
            seen->caption = dialog->windowTitle();
            seen->position = dialog->pos();
            seen->fontFamily = dialog->font().family();
            seen->fontPixels = dialog->font().pixelSize();
            const int row = dialog->currentRow();
            const QAbstractItemModel *m = dialog->grid()->model();
            const int first = dialog->grid()->horizontalHeader()->logicalIndex(0);
            seen->startRowText = row >= 0 ? m->index(row, first).data().toString() : QString();
        }
        if (!search.isEmpty()) {
            // Typed as one piece of text, as an input method hands it over.
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, search);
            QApplication::sendEvent(dialog->searchLine(), &typed);
        }
        (ok ? dialog->okButton() : dialog->cancelButton())->click();
    });
}

}  // namespace masterdata_test
