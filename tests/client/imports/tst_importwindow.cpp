/*
 * Tests ImportWindow on goods CSV files written in GB18030: the window previews each row with its
 * file line number, a status and a problem text, keeps the import button disabled while any row
 * has a problem, and writes nothing then. A clean file is then imported with the update box
 * checked, and unchecking the box re-labels the already-imported rows as skipped. Checks go
 * through the preview grid's source model, the summary label and the scripted prompt's last
 * message.
 */
#include "client/masterdata/ImportWindow.h"
#include "tests/client/documents/WindowDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

// Encodes the text as GB18030 rather than UTF-8, so the summary must report the encoding it
// detected; returns the full path for setFile.
QString write(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QStringEncoder gb("GB18030");
    file.write(gb.encode(text));
    return path;
}

// Collects the displayed text of column c for every row of the grid's source model, top to bottom.
QStringList column(const DataGrid *grid, int c)
{
    QStringList out;
    const QAbstractItemModel *m = grid->sourceModel();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

}  // namespace

class TestImportWindow : public QObject {
    Q_OBJECT
private slots:
    // The preview names every row's problem and imports nothing while any
    // row has one; a good file goes in and the window then shows it skipped.
    void previewShowsProblemsBeforeAnythingIsWritten_data() { testing::addBackendRows(); }
    void previewShowsProblemsBeforeAnythingIsWritten()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        // Only colour 01 exists, so N003's "01/09" is refused for 09 alone.
        c.data.insert("colour", {{"No", "1"}, {"color", "红"}, {"colorNO", "01"}});
        QTemporaryDir dir;
        ImportWindow w(&c.dm);
        w.resize(1100, 520);
        w.show();
        const QString titles = QStringLiteral("货品编码,货品名称,货品类型,性质,单位,零售价格,颜色\n");
        // Four data rows under the title line, so the preview's first column reads 2 to 5: N001 is
        // new, the blank code and N003 cannot be imported, and A001, already present, is skipped
        // because update is off.
        w.setFile(write(dir, QStringLiteral("goods.csv"),
                        titles + QStringLiteral("N001,男式衬衫,T恤,自己销,件,88.00,01\n"
                                                ",无编码,T恤,自己销,件,,\n"
                                                "N003,风衣,夹克,自己销,件,九十,01/09\n"
                                                "A001,圆领T恤,T恤,自己销,件,30.00,\n")));
        QVERIFY(!w.importButton()->isEnabled());
        QCOMPARE(column(w.grid(), 0), (QStringList{"2", "3", "4", "5"}));
        QCOMPARE(column(w.grid(), 1), (QStringList{"新增", "不能导入", "不能导入", "跳过"}));
        // The last column holds the problem text; several problems of one row are joined with "；"
        // in column order.
        const QStringList problems = column(w.grid(), w.grid()->sourceModel()->columnCount() - 1);
        QCOMPARE(problems.at(1), QStringLiteral("货品编码不能为空"));
        QCOMPARE(problems.at(2), QStringLiteral("零售价格“九十”不是金额；货品类型“夹克”不存在；颜色“09”不存在"));
        QVERIFY2(w.summary()->text().contains(QStringLiteral("GB18030")), qPrintable(w.summary()->text()));
        QVERIFY(w.summary()->text().contains(QStringLiteral("有问题2行")));
        // A screenshot is saved only when DURORA_SHOTS names a directory.
        if (!qEnvironmentVariableIsEmpty("DURORA_SHOTS")) {
            QDir().mkpath(qEnvironmentVariable("DURORA_SHOTS"));
            w.grab().save(QDir(qEnvironmentVariable("DURORA_SHOTS")).filePath(QStringLiteral("import-preview.png")));
        }
        // "导入" refuses even when clicked: the whole file or nothing.
        w.runImport();
        QVERIFY(c.prompt.lastText().contains(QStringLiteral("没有导入任何数据")));
        QCOMPARE(c.data.count("货品"), 3);

        // With "update" the existing goods is updated instead of skipped.
        w.setFile(write(dir, QStringLiteral("good.csv"), titles + QStringLiteral("N001,男式衬衫,T恤,自己销,件,88.00,01\n"
                                                                                "A001,圆领T恤,T恤,自己销,件,35.00,\n")));
        // Checking update re-evaluates the loaded preview without reloading the file, turning A001
        // from skipped into updated.
        w.updateBox()->setChecked(true);
        QCOMPARE(column(w.grid(), 1), (QStringList{"新增", "更新"}));
        QVERIFY(w.importButton()->isEnabled());
        QTest::mouseClick(w.importButton(), Qt::LeftButton);
        QCOMPARE(c.prompt.lastText(), QStringLiteral("导入完成：新增1，更新1，跳过0。"));
        QCOMPARE(c.data.value("货品", "editor", "goodsid", "A001").toString(), QStringLiteral("王五"));
        QCOMPARE(c.data.count("货品颜色", "goodsid", "N001"), 1);
        // After the import both goods exist, so with update off both rows now read as skipped.
        w.updateBox()->setChecked(false);
        QCOMPARE(column(w.grid(), 1), (QStringList{"跳过", "跳过"}));
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
