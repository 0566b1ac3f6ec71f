/*
 * Tests RecordInspector, a form that shows one model row as named items. Each item is tied to a
 * column and has a caption, hidden and read-only flags, an editor kind, an input kind, choices and
 * a width. The Record fixture fills a one-row, seven-column model and shows the inspector on row
 * 0. The inspector starts read-only; after setReadOnly(false), enter(), typing and commit() write
 * back to the model through EditRole, and changes to the model show at once.
 */
#include "platform/ui/RecordInspector.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// One record: code, hidden note, name, flag, kind, brand, qty.
struct Record {
    // One row of seven columns; the values are set in the constructor.
    QStandardItemModel model{1, 7};
    RecordInspector inspector;
    Record()
    {
        const QVariantList values{"G1", "secret", "T恤", true, "代销", "云杉", 5};
        for (int c = 0; c < values.size(); ++c)
            model.setData(model.index(0, c), values[c], Qt::EditRole);
        // The flag column also carries a check state, beside its bool edit value.
        model.setData(model.index(0, 3), Qt::Checked, Qt::CheckStateRole);
        inspector.setModel(&model);
        using E = RecordInspector::Editor;
        // Fields in order: name, column, caption, hidden, read-only, editor, input kind, choices,
        // width; "note" is hidden, "brand" is read-only and "code" is limited to 5 characters.
        inspector.setItems({{"code", 0, "货品编码", false, false, E::Edit, RecordInspector::Input::Text, {}, 5},
                            {"note", 1, "旧编码", true},
                            {"name", 2, "货品名称"},
                            {"flag", 3, "暂停标志", false, false, E::Check},
                            {"kind", 4, "性质", false, false, E::DropDown, RecordInspector::Input::Text, {"自己销", "代销"}},
                            {"brand", 5, "品牌名称", false, true},
                            {"qty", 6, "数量", false, false, E::Edit, RecordInspector::Input::Integer}});
        inspector.setCurrentRow(0);
        inspector.resize(400, 300);
        inspector.show();
    }
    // Reads back what the inspector wrote, in EditRole.
    QVariant at(int column) { return model.index(0, column).data(Qt::EditRole); }
};

}  // namespace

class TestRecordInspector : public QObject {
    Q_OBJECT
private slots:
    void showsTheRowReadOnly()
    {
        Record r;
        QCOMPARE(r.inspector.itemNames(), (QStringList{"code", "note", "name", "flag", "kind", "brand", "qty"}));
        QCOMPARE(r.inspector.caption(QStringLiteral("name")), QStringLiteral("货品名称"));
        QVERIFY(r.inspector.isItemHidden(QStringLiteral("note")));
        QVERIFY(!r.inspector.editorWidget(QStringLiteral("note"))->isVisible());
        QCOMPARE(r.inspector.text(QStringLiteral("name")), QStringLiteral("T恤"));
        QCOMPARE(r.inspector.text(QStringLiteral("flag")), QStringLiteral("True"));
        QCOMPARE(r.inspector.text(QStringLiteral("kind")), QStringLiteral("代销"));
        QVERIFY(r.inspector.isReadOnly());
        // A read-only inspector refuses entry, and the model keeps its value.
        QVERIFY(!r.inspector.enter(QStringLiteral("name"), QStringLiteral("衬衫")));
        QVERIFY(!r.inspector.editorWidget(QStringLiteral("flag"))->isEnabled());
        QCOMPARE(r.at(2).toString(), QStringLiteral("T恤"));
        // The model changing shows at once.
        r.model.setData(r.model.index(0, 2), QStringLiteral("衬衫"));
        QCOMPARE(r.inspector.text(QStringLiteral("name")), QStringLiteral("衬衫"));
    }

    void writesWhatIsEntered()
    {
        Record r;
        r.inspector.setReadOnly(false);
        QSignalSpy committed(&r.inspector, &RecordInspector::itemCommitted);
        QVERIFY(r.inspector.enter(QStringLiteral("name"), QStringLiteral("衬衫")));
        // An empty entry writes a null value, as checked below.
        QVERIFY(r.inspector.enter(QStringLiteral("code"), QString()));
        QVERIFY(r.inspector.enter(QStringLiteral("flag"), QStringLiteral("False")));
        QVERIFY(r.inspector.enter(QStringLiteral("kind"), QStringLiteral("自己销")));
        // A value outside the drop-down's choices is refused.
        QVERIFY(!r.inspector.enter(QStringLiteral("kind"), QStringLiteral("赊销")));
        // The item is read-only, so it is refused even when the whole inspector is editable.
        QVERIFY(!r.inspector.enter(QStringLiteral("brand"), QStringLiteral("青禾")));
        QCOMPARE(r.at(2).toString(), QStringLiteral("衬衫"));
        QVERIFY(!r.at(0).isValid());  // emptied: null
        QCOMPARE(r.at(3).toBool(), false);
        QCOMPARE(r.at(4).toString(), QStringLiteral("自己销"));
        QCOMPARE(r.at(5).toString(), QStringLiteral("云杉"));
        // Four successful entries, four signals; refused entries emit nothing.
        QCOMPARE(committed.count(), 4);
    }

    // An edit box takes no more characters than its column holds.
    void typesNoMoreThanTheWidth()
    {
        Record r;
        r.inspector.setReadOnly(false);
        auto *code = qobject_cast<QLineEdit *>(r.inspector.editorWidget(QStringLiteral("code")));
        code->clear();
        QTest::keyClicks(code, QStringLiteral("TX24002"));
        // The width of 5 cuts the typed text to its first five characters.
        QCOMPARE(code->text(), QStringLiteral("TX240"));
        // Writes the edit box's current text to the model.
        r.inspector.commit();
        QCOMPARE(r.at(0).toString(), QStringLiteral("TX240"));
        // Without a width, no limit.
        auto *name = qobject_cast<QLineEdit *>(r.inspector.editorWidget(QStringLiteral("name")));
        name->clear();
        QTest::keyClicks(name, QString(40, u'x'));
        QCOMPARE(name->text().size(), 40);
    }

    void enterMovesToTheNextEditableItem()
    {
        Record r;
        r.inspector.setReadOnly(false);
        r.inspector.activateWindow();
        // Focus only moves inside an active window, so the steps below depend on this.
        QVERIFY(QTest::qWaitForWindowActive(&r.inspector));
        r.inspector.focusFirst();
        auto *code = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(code);
        QCOMPARE(code, r.inspector.editorWidget(QStringLiteral("code")));
        code->clear();
        QTest::keyClicks(code, QStringLiteral("G2"));
        // Return writes the value and moves focus to the next editable item.
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(r.at(0).toString(), QStringLiteral("G2"));
        // The hidden item is skipped.
        QCOMPARE(QApplication::focusWidget(), r.inspector.editorWidget(QStringLiteral("name")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.inspector.editorWidget(QStringLiteral("flag")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.inspector.editorWidget(QStringLiteral("kind")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The read-only item is skipped.
        QCOMPARE(QApplication::focusWidget(), r.inspector.editorWidget(QStringLiteral("qty")));
        // Whole numbers only.
        auto *qty = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        qty->clear();
        QTest::keyClicks(qty, QStringLiteral("1x2"));
        // Integer input drops the letter as it is typed.
        QCOMPARE(qty->text(), QStringLiteral("12"));
        r.inspector.commit();
        QCOMPARE(r.at(6).toInt(), 12);
    }

    void listsAndLookupsAreAttached()
    {
        Record r;
        QStringList series{"商务", "休闲"};
        // Attaching a provider turns the item into a drop-down list filled from it.
        r.inspector.setChoiceProvider(QStringLiteral("name"), [&series] { return series; });
        QVariant asked;
        // The lookup receives the current value and may replace it; returning true accepts the
        // replacement.
        r.inspector.setLookup(QStringLiteral("code"), [&asked](QVariant &value) {
            asked = value;
            value = QStringLiteral("G9");
            return true;
        });
        // While read-only, no lookup runs.
        QVERIFY(!r.inspector.pick(QStringLiteral("code")));  // read-only: no lookup
        r.inspector.setReadOnly(false);
        // Attaching a lookup changes the item's editor kind to Lookup.
        QCOMPARE(r.inspector.editor(QStringLiteral("code")), RecordInspector::Editor::Lookup);
        QVERIFY(r.inspector.pick(QStringLiteral("code")));
        QCOMPARE(asked.toString(), QStringLiteral("G1"));
        QCOMPARE(r.at(0).toString(), QStringLiteral("G9"));
        // The provider is asked each time the list opens.
        series << QStringLiteral("运动");
        // "运动" was added after the provider was attached and is still accepted, because the list
        // is read again.
        QVERIFY(r.inspector.enter(QStringLiteral("name"), QStringLiteral("运动")));
        QCOMPARE(r.at(2).toString(), QStringLiteral("运动"));
        auto *list = qobject_cast<QComboBox *>(r.inspector.editorWidget(QStringLiteral("name")));
        QVERIFY(list && list->isVisible());
        // Back to a plain edit box.
        r.inspector.setLookup(QStringLiteral("code"), {});
        QVERIFY(!r.inspector.pick(QStringLiteral("code")));
        QCOMPARE(r.inspector.editor(QStringLiteral("code")), RecordInspector::Editor::Edit);
    }
};

QTEST_MAIN(TestRecordInspector)
#include "tst_recordinspector.moc"
