#include "client/documents/ScanField.h"
#include "client/trade/SalesDocuments.h"
#include "engine/barcodes/BarcodeFormat.h"
#include "engine/barcodes/BarcodeService.h"
#include "tests/client/documents/WindowDriver.h"

#include <QDir>

namespace {

// The codes of the fixture's goods: A001 (S, M, L) and B002 (90 .. 160).
struct Codes {
    QHash<QString, QString> byPiece;  // "A001/01/2" -> code
    QString operator()(const QString &piece) const { return byPiece.value(piece); }
};

Codes generate(DocumentFixture &data)
{
    Codes codes;
    BarcodeService service(data.db);
    for (const char *goods : {"A001", "B002"}) {
        if (!service.generate(data.auditor(), QString::fromLatin1(goods)))
            qFatal("generate");
        QList<BarcodeService::Entry> entries;
        service.codesOf(QString::fromLatin1(goods), &entries);
        for (const BarcodeService::Entry &e : entries)
            codes.byPiece.insert(QStringLiteral("%1/%2/%3").arg(e.goodsId, e.colourNo).arg(e.sizeNo), e.barcode);
    }
    return codes;
}

// A delivery being added, with its scan box.
struct Delivery : Window {
    explicit Delivery(Connected &c) : Window(c, SalesDocuments::delivery())
    {
        command(w->commandNumber(ChildCommand::Add));
        scanner = w->findChild<ScanField *>();
        field = scanner->edit();
    }
    void scan(const QString &typed, int delay = 0)
    {
        // Key events are made for ASCII only; anything else is pasted in.
        bool ascii = true;
        for (const QChar ch : typed)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(field, typed, Qt::NoModifier, delay);
        else
            field->insert(typed);
        QTest::keyClick(field, Qt::Key_Return);
    }
    int row(const QString &goods, const QString &colour) const
    {
        for (int r = 0; r < lineModel()->rowCount(); ++r)
            if (cell(r, QStringLiteral("goodsid")) == goods && cell(r, QStringLiteral("colorno")) == colour)
                return r;
        return -1;
    }
    // "A001/01:x_2=2" -- the filled sizes of every line, as the grid shows them.
    QStringList shown() const
    {
        QStringList out;
        for (int r = 0; r < lineModel()->rowCount(); ++r) {
            QStringList sizes;
            for (int k = 1; k <= 8; ++k) {
                const QString v = cell(r, QStringLiteral("x_%1").arg(k));
                if (!v.isEmpty() && v != u"0")
                    sizes << QStringLiteral("x_%1=%2").arg(k).arg(v);
            }
            out << cell(r, QStringLiteral("goodsid")) + u'/' + cell(r, QStringLiteral("colorno")) + u':' + sizes.join(u' ');
        }
        return out;
    }
    ScanField *scanner = nullptr;
    QLineEdit *field = nullptr;
};

}  // namespace

class TestScanField : public QObject {
    Q_OBJECT
private slots:
    // Known, unknown, multiplied and new-line scans, one after the other in
    // one delivery: what the grid shows and what the clerk is told.
    void scansAddPiecesOrAreRefused_data() { testing::addBackendRows(); }
    void scansAddPiecesOrAreRefused()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        const Codes code = generate(c.data);
        QVERIFY(BarcodeService(c.data.db).add(c.data.auditor(), QStringLiteral("036000291452"), "B002", "01", 3));
        // A suspended goods keeps its codes, but is not sold.
        c.data.insert("货品颜色", {{"goodsid", "Z009"}, {"colorNo", "01"}, {"color", "红"}});
        QVERIFY(BarcodeService(c.data.db).generate(c.data.auditor(), QStringLiteral("Z009")));
        QList<BarcodeService::Entry> z;
        BarcodeService(c.data.db).codesOf(QStringLiteral("Z009"), &z);

        Delivery d(c);
        QVERIFY(d.field->isEnabled());
        struct Case {
            QString typed;
            QString refusal;      // part of the message; empty: taken
            QStringList lines;    // the grid afterwards
        };
        const QString a1 = code("A001/01/1"), a2 = code("A001/01/2"), b8 = code("B002/01/8");
        const QList<Case> cases = {
            {a2, {}, {"A001/01:x_2=1"}},
            {a2, {}, {"A001/01:x_2=2"}},
            {QStringLiteral("3*") + a1, {}, {"A001/01:x_1=3 x_2=2"}},
            {code("A001/02/3"), {}, {"A001/01:x_1=3 x_2=2", "A001/02:x_3=1"}},
            {b8, {}, {"A001/01:x_1=3 x_2=2", "A001/02:x_3=1", "B002/01:x_8=1"}},
            {QStringLiteral("0036000291452"), {}, {"A001/01:x_1=3 x_2=2", "A001/02:x_3=1", "B002/01:x_3=1 x_8=1"}},
            {QStringLiteral("6901234567892"), QStringLiteral("条码6901234567892不存在！"), {}},
            {QStringLiteral("2000000000016"), QStringLiteral("校验位不对"), {}},
            {QStringLiteral("0*") + a1, QStringLiteral("数量必须大于0！"), {}},
            {QStringLiteral("-1*") + a1, QStringLiteral("数量必须大于0！"), {}},
            {QStringLiteral("条码"), QStringLiteral("字母"), {}},
            {z.value(0).barcode, QStringLiteral("货品Z009已暂停使用！"), {}},
        };
        QStringList expected;
        for (const Case &k : cases) {
            c.prompt.clear();
            d.scan(k.typed);
            if (k.refusal.isEmpty()) {
                QVERIFY2(c.prompt.texts().isEmpty(), qPrintable(k.typed + u' ' + c.prompt.texts().join(u'|')));
                QCOMPARE(d.field->text(), QString());
                expected = k.lines;
            } else {
                QCOMPARE(c.prompt.texts().size(), 1);
                QVERIFY2(c.prompt.lastText().contains(k.refusal), qPrintable(c.prompt.lastText()));
                // The field keeps the keyboard, with the refused text ready to be replaced.
                QCOMPARE(QApplication::focusWidget(), d.field);
                QCOMPARE(d.field->selectedText(), k.typed);
                d.field->clear();
            }
            QCOMPARE(d.shown(), expected);
        }
        // A new line takes the goods' fields and the delivery's price, as a pick would.
        const int b = d.row(QStringLiteral("B002"), QStringLiteral("01"));
        QCOMPARE(d.cell(b, QStringLiteral("name")), QStringLiteral("童装套衫"));
        QCOMPARE(d.cell(b, QStringLiteral("quantity")), QStringLiteral("2"));
        QCOMPARE(d.cell(b, QStringLiteral("unitprice")), QStringLiteral("30.00"));
        // Every scan is stored as it is made.
        QCOMPARE(c.data.count("salesdetail"), 3);
        QCOMPARE(c.data.value("salesdetail", "x_1", "goodsid", "A001").toInt() + c.data.value("salesdetail", "x_2", "goodsid", "A001").toInt(), 5);

        // Typed on a goods cell, the keys go into the goods pick as ever; Enter
        // over a known code scans it, and the cursor waits on a new line.
        c.prompt.clear();
        d.w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
        typeIntoPick(d.lines(), a2);
        QCOMPARE(d.shown().first(), QStringLiteral("A001/01:x_1=3 x_2=3"));
        QCOMPARE(d.lines()->currentIndex().column(), d.lineColumn(QStringLiteral("goodsid")));
        QCOMPARE(d.lines()->currentIndex().row(), d.lineModel()->rowCount() - 1);
        typeIntoPick(d.lines(), QStringLiteral("3*") + b8);
        QCOMPARE(d.shown().at(2), QStringLiteral("B002/01:x_3=1 x_8=4"));
        QCOMPARE(c.data.count("salesdetail"), 3);
        QVERIFY(c.prompt.texts().isEmpty());

        // Browsing: no scans.
        d.command(d.w->commandNumber(ChildCommand::Cancel));
        QVERIFY(!d.field->isEnabled());
        QVERIFY(!d.scanner->scan(a1));
    }

    // A scanner types a few milliseconds per character and Enter after each
    // code: a thousand scans in a row are all counted, none twice.
    void thousandFastScansAreCountedExactly_data() { testing::addBackendRows(); }
    void thousandFastScansAreCountedExactly()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        const Codes code = generate(c.data);
        const QStringList pieces = code.byPiece.keys();
        Delivery d(c);
        QHash<QString, int> expected;  // piece -> pieces scanned
        for (int i = 0; i < 1000; ++i) {
            const QString piece = pieces.at((i * 5) % pieces.size());  // 5 and 14 pieces: every piece in turn
            const int count = i % 10 == 9 ? 2 : 1;
            d.scan(count > 1 ? QStringLiteral("2*") + code(piece) : code(piece), 1);
            expected[piece] += count;
        }
        QVERIFY2(c.prompt.texts().isEmpty(), qPrintable(c.prompt.texts().join(u'|')));
        qint64 total = 0;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QStringList p = it.key().split(u'/');
            const int r = d.row(p[0], p[1]);
            QVERIFY(r >= 0);
            QCOMPARE(d.cell(r, QStringLiteral("x_") + p[2]).toInt(), it.value());
            total += it.value();
        }
        QCOMPARE(d.lineFooter(QStringLiteral("quantity")).remove(u',').toLongLong(), total);
        // And so says the database.
        qint64 stored = 0;
        for (const QVariantList &line : c.data.rows("salesdetail", {}, {}))
            stored += line.at(schema::accountSet().table(QStringLiteral("salesdetail"))->columnIndex(QStringLiteral("quantity"))).toLongLong();
        QCOMPARE(stored, total);
        if (!qEnvironmentVariableIsEmpty("DURORA_SHOTS")) {
            d.fillHeader(QStringLiteral("批发"));
            d.w->resize(1100, 640);
            QDir().mkpath(qEnvironmentVariable("DURORA_SHOTS"));
            QTest::keyClicks(d.field, QStringLiteral("3*") + code(pieces.first()));
            d.w->grab().save(QDir(qEnvironmentVariable("DURORA_SHOTS")).filePath(QStringLiteral("scan-delivery.png")));
        }
    }
};

QTEST_MAIN(TestScanField)
#include "tst_scanfield.moc"
