#pragma once
// Driving a document window in tests: the data module connected to a
// fixture's account set, answers to pick dialogs, and the window with the
// cells, footers and commands the tests read and run.
#include "engine/data/DataModule.h"
#include "client/frame/DatasetModel.h"
#include "client/frame/DatePicker.h"
#include "client/documents/DocumentWindow.h"
#include "client/frame/LookupField.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using A = Prompt::Answer;

// The data module connected to a fixture's account set, as tradedesk runs it.
struct Connected {
    DocumentFixture data;
    ScriptedPrompt prompt;
    DataModule dm;
    explicit Connected(const QString &backend) : data(backend)
    {
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("docs"), {}, QStringLiteral("sa"), {}, {}});
        const db::Result r = dm.connectAccountSet();
        if (!r)
            qFatal("connect: %s", qPrintable(r.message()));
        dm.session().operatorName = DocumentFixture::AuditorName;
        dm.session().operatorId = 1;
        dm.session().loggedIn = data.auditor();
    }
};

// What the next pick dialog saw, and the row it was answered with.
struct Pick {
    QString caption;
    QPoint position;
    QStringList rows;  // first column of every offered row
};

// Answers the next pick dialog with the row whose first column reads `choice`; empty cancels.
inline std::shared_ptr<Pick> answerPick(const QString &choice)
{
    auto seen = std::make_shared<Pick>();
    QTimer::singleShot(0, [seen, choice] {
        auto *dialog = qobject_cast<LookupDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no pick dialog is open");
            return;
        }
        seen->caption = dialog->windowTitle();
        seen->position = dialog->pos();
        const QAbstractItemModel *model = dialog->grid()->sourceModel();
        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            seen->rows << model->index(r, 0).data().toString();
            if (model->index(r, 0).data().toString() == choice)
                row = r;
        }
        if (choice.isEmpty() || row < 0) {
            dialog->reject();
            return;
        }
        dialog->setCurrentRow(row);
        dialog->accept();
    });
    return seen;
}

// Types into the grid as a clerk (or a scanner) does: the first key opens the
// pick, the rest go into its search line, Enter takes the row they name.
inline void typeIntoPick(QWidget *grid, const QString &typed)
{
    QTimer::singleShot(0, [typed] {
        QVERIFY(QTest::qWaitForWindowActive(QApplication::activeModalWidget()));
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClicks(focus, typed.mid(1));
        QTest::keyClick(focus, Qt::Key_Return);
    });
    QTest::keyClick(grid, typed.at(0).toLatin1());
}

class Window {
public:
    Window(Connected &c, const DocumentDescription &d) : c(c), w(new DocumentWindow(d, &c.dm))
    {
        w->show();
        QApplication::setActiveWindow(w);
    }
    ~Window()
    {
        if (w) {
            c.prompt.answer(A::No);
            w->close();
            delete w.data();
        }
    }
    DocumentWindow *operator->() const { return w; }
    DataGrid *lines() const { return w->lineGrid(); }
    DatasetModel *lineModel() const { return w->lineModel(); }
    int lineColumn(const QString &field) const { return lineModel()->columnOf(field); }
    // The cell editor now open.
    QLineEdit *openEditor(const QString &name = {}) const
    {
        for (QLineEdit *e : lines()->findChildren<QLineEdit *>())
            if (e->isVisible() && (name.isEmpty() || e->objectName() == name))
                return e;
        return nullptr;
    }
    QLineEdit *sizeEditor() const { return openEditor(QStringLiteral("sizeEditor")); }
    void typeSize(const QString &quantity, Qt::Key then = Qt::Key_Return)
    {
        QLineEdit *editor = sizeEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, quantity);
        QTest::keyClick(editor, then);
    }
    QString cell(int row, const QString &field) const { return lineModel()->index(row, lineColumn(field)).data().toString(); }
    QString lineFooter(const QString &field) const { return w->lineGrid()->footerText(lineColumn(field)); }
    QString listFooter(const QString &field) const
    {
        return w->listGrid()->footerText(w->listModel()->columnOf(field));
    }
    QStringList listed() const
    {
        QStringList out;
        const DatasetModel *m = w->listModel();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, m->columnOf(QStringLiteral("no"))).data().toString();
        return out;
    }
    void command(int number) { QVERIFY(w->runCommand(number)); }

    void setType(const QString &type)
    {
        auto *combo = qobject_cast<QComboBox *>(w->editor(QStringLiteral("type")));
        const int i = combo->findText(type);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    void setDate(const QDate &date) { qobject_cast<DatePicker *>(w->editor(QStringLiteral("date")))->setDate(date); }
    std::shared_ptr<Pick> pickLookup(const QString &field, const QString &choice)
    {
        auto pick = answerPick(choice);
        QTest::mouseClick(qobject_cast<LookupField *>(w->editor(field))->button(), Qt::LeftButton);
        return pick;
    }
    void fillHeader(const QString &type = QStringLiteral("采购"))
    {
        setType(type);
        setDate(QDate(2004, 2, 1));
        pickLookup(QStringLiteral("employee"), DocumentFixture::Employee);
    }
    // A new line: goods and colour from their dialogs, then the sizes typed with Enter between them.
    void enterLine(const QString &goods, const QString &colour, const QStringList &sizes)
    {
        w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
        answerPick(goods);
        QTest::keyClick(lines(), Qt::Key_F4);  // goods cell
        answerPick(colour);
        QTest::keyClick(lines(), Qt::Key_F4);  // the colour cell comes next
        for (const QString &s : sizes)
            typeSize(s);
    }

    Connected &c;
    QPointer<DocumentWindow> w;
};

