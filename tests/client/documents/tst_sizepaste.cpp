// A block copied from a spreadsheet pasted into the size cells: across and
// down, new lines only where the block names goods and colour, and nothing
// written at all when any cell of it is refused.
#include "client/session/ClientStyle.h"
#include "client/trade/SalesDocuments.h"
#include "tests/client/documents/WindowDriver.h"

#include <QClipboard>

namespace {

// Three lines of the eight-size goods, one piece of the first size each.
void threeLines(Window &w)
{
    w.command(1);
    w.fillHeader(QStringLiteral("批发"));
    for (const char *colour : {"01", "02", "03"})
        w.enterLine(QStringLiteral("B002"), QString::fromLatin1(colour), {QStringLiteral("1")});
    w.lines()->commitEditor();
}

void pasteAt(Window &w, int row, const char *field, const QString &block)
{
    QApplication::clipboard()->setText(block);
    w.lines()->setCurrentCell(row, w.lineColumn(QString::fromLatin1(field)));
    QTest::keyClick(w.lines(), Qt::Key_V, Qt::ControlModifier);
}

// Every stored line of the document, "goods/colour: sizes = quantity".
QStringList stored(Connected &c)
{
    QStringList out;
    const schema::Table &t = *schema::accountSet().table(QStringLiteral("salesdetail"));
    for (const QVariantList &r : c.data.rows(QStringLiteral("salesdetail"), {}, {})) {
        QStringList sizes;
        for (int k = 1; k <= 8; ++k)
            sizes << r.at(t.columnIndex(QStringLiteral("x_%1").arg(k))).toString();
        out << QStringLiteral("%1/%2: %3 = %4")
                   .arg(r.at(t.columnIndex(QStringLiteral("goodsid"))).toString(), r.at(t.columnIndex(QStringLiteral("colorno"))).toString(),
                        sizes.join(u','), r.at(t.columnIndex(QStringLiteral("quantity"))).toString());
    }
    out.sort();
    return out;
}

}  // namespace

class TestSizePaste : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ClientStyle::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }
    void init()
    {
        m_c = std::make_unique<Connected>(QStringLiteral("sqlite"));
        for (const char *colour : {"02", "03"})
            m_c->data.insert(QStringLiteral("货品颜色"), {{"goodsid", "B002"}, {"colorNo", colour}, {"color", "彩"}});
        m_w = std::make_unique<Window>(*m_c, SalesDocuments::delivery());
        threeLines(*m_w);
    }
    void cleanup()
    {
        m_w.reset();
        m_c.reset();
    }

    void blockFillsAcrossAndDown()
    {
        pasteAt(*m_w, 0, "x_2", QStringLiteral("1\t2\t3\t4\r\n5\t6\t7\t8\r\n9\t10\t11\t12\r\n"));
        QCOMPARE(m_c->prompt.texts(), QStringList());
        QCOMPARE(stored(*m_c), (QStringList{"B002/01: 1,1,2,3,4,,, = 11", "B002/02: 1,5,6,7,8,,, = 27",
                                            "B002/03: 1,9,10,11,12,,, = 43"}));
        QCOMPARE(m_w->lineFooter(QStringLiteral("quantity")), QStringLiteral("81"));
    }

    void refusedBlocksChangeNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << 0 << "x_2" << "1\t2\nx\t4"
                                      << "第2行第1列“x”（货品B002 颜色02 尺码100）不是整数，全部未粘贴！";
        QTest::newRow("too wide") << 0 << "x_6" << "1\t2\t3\t4"
                                  << "第1行有4个尺码数，货品B002从第6个尺码起只有3个尺码，全部未粘贴！";
        QTest::newRow("too tall") << 1 << "x_1" << "1\n2\n3"
                                  << "粘贴内容有3行，从当前行起只有2行；不带货品编码和颜色的内容不能增加行，全部未粘贴！";
        QTest::newRow("a goods twice") << 0 << "x_1" << "B002\t01\t1\nB002\t01\t2"
                                       << "第2行与第1行是同一货品颜色，全部未粘贴！";
    }
    void refusedBlocksChangeNothing()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, block);
        QFETCH(QString, message);
        // Moving the cursor stores the line being entered; the paste itself must store nothing.
        m_w->lines()->setCurrentCell(row, m_w->lineColumn(field));
        const QStringList before = stored(*m_c);
        m_c->prompt.answer(A::Ok);
        pasteAt(*m_w, row, qPrintable(field), block);
        QCOMPARE(m_c->prompt.texts(), QStringList{message});
        QCOMPARE(stored(*m_c), before);
        QCOMPARE(m_w->cell(1, QStringLiteral("x_2")), QString());
    }

    // Rows that name goods and colour fill their own line or add one.
    void blockWithGoodsAddsLines()
    {
        pasteAt(*m_w, 2, "x_1", QStringLiteral("B002\t01\t7\nA001\t02\t2\t2"));
        QCOMPARE(m_c->prompt.texts(), QStringList());
        QCOMPARE(stored(*m_c), (QStringList{"A001/02: 2,2,,,,,, = 4", "B002/01: 7,,,,,,, = 7", "B002/02: 1,,,,,,, = 1",
                                            "B002/03: 1,,,,,,, = 1"}));
        QCOMPARE(m_c->data.value(QStringLiteral("salesdetail"), QStringLiteral("name"), QStringLiteral("goodsid"), "A001"),
                 QVariant(QStringLiteral("圆领T恤")));
    }

    // Inside an open cell the block still goes across; a single value is the editor's own paste.
    void blockIntoAnOpenCell()
    {
        m_w->lines()->setCurrentCell(1, m_w->lineColumn(QStringLiteral("x_3")));
        m_w->lines()->editCell(1, m_w->lineColumn(QStringLiteral("x_3")));
        QLineEdit *editor = m_w->sizeEditor();
        QVERIFY(editor);
        QApplication::clipboard()->setText(QStringLiteral("3\t4"));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(stored(*m_c).contains(QStringLiteral("B002/02: 1,,3,4,,,, = 8")));
    }

private:
    std::unique_ptr<Connected> m_c;
    std::unique_ptr<Window> m_w;
};

QTEST_MAIN(TestSizePaste)
#include "tst_sizepaste.moc"
