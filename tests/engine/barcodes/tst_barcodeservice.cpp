/*
 * Integration tests of BarcodeService and LabelService over a DocumentFixture account set, run
 * once per database backend. Each case generates, adds, marks or removes codes through the
 * service, then reads them back with codesOf and compares codes, pieces and flags, including
 * refusals by rights. Codes made by generate are in-store codes numbered from the largest serial
 * used. The last case starts the barcode_generator program twice at once on split goods lists and
 * checks that the 240 serials made between them never repeat and leave no gap.
 */
#include "engine/barcodes/BarcodeFormat.h"
#include "engine/barcodes/BarcodeService.h"
#include "engine/barcodes/LabelService.h"
#include "engine/masterdata/GoodsService.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

// Flattens entries to their codes, keeping the order codesOf returned them in.
QStringList codes(const QList<BarcodeService::Entry> &entries)
{
    QStringList out;
    for (const BarcodeService::Entry &e : entries)
        out << e.barcode;
    return out;
}

QList<BarcodeService::Entry> codesOf(QSqlDatabase db, const QString &goods)
{
    QList<BarcodeService::Entry> entries;
    const db::Result r = BarcodeService(db).codesOf(goods, &entries);
    if (!r)
        qWarning("%s", qPrintable(r.message()));
    return entries;
}

// The piece's codes, the one for labels first.
QStringList pieceCodes(QSqlDatabase db, const QString &goods, const QString &colour, int size)
{
    // Filters the goods' codes to one colour and size position; the label code is put in front, so
    // value(0) is the code printed on labels.
    QStringList out;
    for (const BarcodeService::Entry &e : codesOf(db, goods))
        if (e.colourNo == colour && e.sizeNo == size)
            e.forLabels ? out.prepend(e.barcode) : out.append(e.barcode);
    return out;
}

}  // namespace

class TestBarcodeService : public QObject {
    Q_OBJECT
private slots:
    // Adds one row per database backend the tests run against.
    void generatesOneCodePerPieceAndKeepsThem_data() { testing::addBackendRows(); }
    void generatesOneCodePerPieceAndKeepsThem()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        BarcodeService service(f.db);
        int made = 0;
        QVERIFY(service.generate(f.auditor(), QStringLiteral("A001"), &made));
        // The fixture gives A001 two colours and three sizes, so one code per piece is six codes.
        QCOMPARE(made, 6);  // two colours, three sizes
        const QList<BarcodeService::Entry> first = codesOf(f.db, QStringLiteral("A001"));
        QCOMPARE(first.size(), 6);
        QStringList pieces;
        for (const BarcodeService::Entry &e : first) {
            QVERIFY2(BarcodeFormat::problem(e.barcode).isEmpty(), qPrintable(e.barcode));
            // A leading 2 marks in-store codes, as BarcodeFormat::inStoreCode makes them.
            QVERIFY(e.barcode.startsWith(u'2'));
            QVERIFY(e.generated && e.forLabels);
            pieces << e.colourNo + u'/' + e.sizeName;
        }
        // Pieces come colour by colour, and within a colour by size order.
        QCOMPARE(pieces, (QStringList{"01/S", "01/M", "01/L", "02/S", "02/M", "02/L"}));
        const QStringList made6 = codes(first);
        // Six distinct codes: no two pieces share one.
        QCOMPARE(QSet<QString>(made6.begin(), made6.end()).size(), 6);

        // Again: nothing new, nothing changed.
        QVERIFY(service.generate(f.auditor(), QStringLiteral("A001"), &made));
        // Pieces that already have a code get no new one, so a second run makes nothing.
        QCOMPARE(made, 0);
        QCOMPARE(codes(codesOf(f.db, QStringLiteral("A001"))), codes(first));

        // A new colour gets its codes, numbered on from the largest.
        f.insert("货品颜色", {{"goodsid", "A001"}, {"colorNo", "03"}, {"color", "黑"}});
        QVERIFY(service.generate(f.auditor(), QStringLiteral("A001"), &made));
        // Only the three pieces of the new colour are made; serials 1 to 6 are taken, so colour 03
        // gets 7 to 9.
        QCOMPARE(made, 3);
        QCOMPARE(pieceCodes(f.db, "A001", "03", 1), QStringList{BarcodeFormat::inStoreCode(7)});
        QCOMPARE(pieceCodes(f.db, "A001", "01", 1), QStringList{BarcodeFormat::inStoreCode(1)});

        // Goods that offer no piece, or none at all, are refused in words.
        const db::Result noColour = service.generate(f.auditor(), QStringLiteral("Z009"));
        // The goods exist but have no colour, which is refused rather than failed.
        QVERIFY(noColour.isRefused());
        QVERIFY(noColour.message().contains(QStringLiteral("没有颜色")));
        QVERIFY(service.generate(f.auditor(), QStringLiteral("NONE")).message().contains(QStringLiteral("不存在")));
    }

    void suppliersCodesSitBesideOurs_data() { testing::addBackendRows(); }
    void suppliersCodesSitBesideOurs()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        BarcodeService service(f.db);
        // The first code of a piece prints on its labels; later ones do not.
        QVERIFY(service.add(f.auditor(), QStringLiteral("6901234567892"), "A001", "01", 2));
        int made = 0;
        QVERIFY(service.generate(f.auditor(), QStringLiteral("A001"), &made));
        // Five, not six: piece 01 size 2 already has a code, so generate passes it over.
        QCOMPARE(made, 5);
        QCOMPARE(pieceCodes(f.db, "A001", "01", 2), QStringList{"6901234567892"});
        QVERIFY(service.add(f.auditor(), QStringLiteral("SUP-01/M"), "A001", "01", 2));
        // The second code is added behind, not for labels.
        QCOMPARE(pieceCodes(f.db, "A001", "01", 2), (QStringList{"6901234567892", "SUP-01/M"}));
        QVERIFY(service.markForLabels(f.auditor(), QStringLiteral("SUP-01/M")));
        // Marking one code for labels moves the flag off the other one of the same piece.
        QCOMPARE(pieceCodes(f.db, "A001", "01", 2), (QStringList{"SUP-01/M", "6901234567892"}));
        QString label;
        // labelCode answers with the code marked for labels of that piece.
        QVERIFY(service.labelCode("A001", "01", 2, &label));
        QCOMPARE(label, QStringLiteral("SUP-01/M"));
        // Removing the label code hands the labels to the piece's other code.
        QVERIFY(service.remove(f.auditor(), QStringLiteral("SUP-01/M")));
        QCOMPARE(pieceCodes(f.db, "A001", "01", 2), QStringList{"6901234567892"});

        // A UPC-A code is found in its EAN-13 form too, and is not taken twice.
        QVERIFY(service.add(f.auditor(), QStringLiteral("036000291452"), "B002", "01", 8));
        std::optional<BarcodeService::Entry> found;
        // The lookup goes through BarcodeFormat::lookupForms, so the EAN-13 form finds the stored
        // UPC-A code.
        QVERIFY(service.find(QStringLiteral("0036000291452"), &found));
        QVERIFY(found);
        QCOMPARE(found->goodsId, QStringLiteral("B002"));
        // Size position 8 of B002 reads back as its size name.
        QCOMPARE(found->sizeName, QStringLiteral("160"));

        struct Refused { const char *code, *goods, *colour; int size; const char *words; };
        // The first two rows are the same codes as stored ones, one in its other form, and name
        // the goods that already hold them.
        const Refused refused[] = {
            {"0036000291452", "A001", "02", 1, "已经用于货品B002"},
            {"6901234567892", "B002", "01", 1, "已经用于货品A001"},
            {"6901234567893", "A001", "02", 1, "校验位"},
            {"X1", "A001", "09", 1, "没有颜色09"},
            {"X1", "A001", "02", 4, "没有第4个尺码"},
            {"X1", "NONE", "01", 1, "不存在"},
            {"条码", "A001", "02", 1, "字母"},
        };
        for (const Refused &r : refused) {
            const db::Result result = service.add(f.auditor(), QString::fromUtf8(r.code), r.goods, r.colour, r.size);
            QVERIFY2(result.isRefused() && result.message().contains(QString::fromUtf8(r.words)), qPrintable(result.message()));
        }
        // Codes are goods data: an operator kept from the goods window writes none.
        f.insert("menu1right", {{"userid", 2}, {"menuid", "100"}, {"menuname", QStringLiteral("货品资料")}, {"right", false}});
        for (const db::Result &result : {service.add(f.clerk(), QStringLiteral("X2"), "A001", "02", 1),
                                         service.generate(f.clerk(), QStringLiteral("B002")),
                                         service.remove(f.clerk(), QStringLiteral("036000291452"))})
            QVERIFY2(result.isRefused() && result.message().contains(QStringLiteral("货品资料")), qPrintable(result.message()));
        // Neither the refused remove nor the refused generate touched B002, so only its UPC-A code
        // is left.
        QCOMPARE(codesOf(f.db, "B002").size(), 1);
    }

    // The goods window removes a goods or a colour together with its codes.
    void codesGoWithTheirGoodsAndColour_data() { testing::addBackendRows(); }
    void codesGoWithTheirGoodsAndColour()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        BarcodeService service(f.db);
        QVERIFY(service.generate(f.auditor(), QStringLiteral("A001")));
        QVERIFY(service.generate(f.auditor(), QStringLiteral("B002")));
        // Deleting colour 01 also deletes its three codes.
        QVERIFY(GoodsService(f.db, f.auditor()).deleteColour(QStringLiteral("A001"), QStringLiteral("01")));
        QCOMPARE(f.count("货品颜色", "goodsid", "A001"), 1);
        QList<BarcodeService::Entry> left = codesOf(f.db, "A001");
        QCOMPARE(left.size(), 3);
        for (const BarcodeService::Entry &e : left)
            QCOMPARE(e.colourNo, QStringLiteral("02"));
        QVERIFY(GoodsService(f.db, f.auditor()).deleteGoods(QStringLiteral("B002")));
        QCOMPARE(codesOf(f.db, "B002").size(), 0);
        // All B002 codes went with the goods, leaving only A001's three.
        QCOMPARE(f.count("barcode"), 3);
    }

    // A document's lines give one label per piece; goods without codes are named.
    void labelsOfADocumentsPieces_data() { testing::addBackendRows(); }
    void labelsOfADocumentsPieces()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // Only A001 gets codes; B002 is left without, to show up among the uncoded goods.
        QVERIFY(BarcodeService(f.db).generate(f.auditor(), QStringLiteral("A001")));
        const schema::Table &lines = *schema::accountSet().table(QStringLiteral("stockdetail"));
        QList<QVariantList> rows;
        // Quantities are per size position: A001 colour 02 has one S and two M, size L zero; B002
        // has one piece at position 8.
        for (const QVariantMap &m : {DocumentFixture::line("A001", "02", {1, 2, 0}), DocumentFixture::line("B002", "01", {0, 0, 0, 0, 0, 0, 0, 1})}) {
            // The row is laid out as the stockdetail table's columns, with the line's values
            // placed by column name.
            QVariantList row(lines.columns.size());
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                row[lines.columnIndex(it.key())] = it.value();
            rows << row;
        }
        const QList<LabelService::Piece> pieces = LabelService::piecesOf(lines, rows);
        // One entry per goods, colour and size with a quantity: A001/02 S, A001/02 M and B002/01
        // size 8.
        QCOMPARE(pieces.size(), 3);
        QList<LabelService::Label> labels;
        QStringList uncoded;
        QVERIFY(LabelService::labels(f.db, pieces, &labels, &uncoded));
        // B002 has no code, so it is named rather than labelled.
        QCOMPARE(uncoded, QStringList{"B002"});
        QStringList texts;
        for (const LabelService::Label &l : labels)
            texts << QStringList{l.goodsId, l.name, l.colour, l.size, l.price.toDisplayString(), l.barcode}.join(u' ');
        // value(0) is the label code, as pieceCodes puts it first.
        const QString s = pieceCodes(f.db, "A001", "02", 1).value(0), m = pieceCodes(f.db, "A001", "02", 2).value(0);
        // The M piece, with quantity 2, gives two identical labels.
        QCOMPARE(texts, (QStringList{"A001 圆领T恤 02 蓝 S 30.00 " + s, "A001 圆领T恤 02 蓝 M 30.00 " + m,
                                     "A001 圆领T恤 02 蓝 M 30.00 " + m}));
    }

    // Two workstations generating at the same time never make the same code.
    void twoProgramsGenerateAtOnce_data() { testing::addBackendRows(); }
    void twoProgramsGenerateAtOnce()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        QStringList mine, theirs;
        // Forty goods with two colours each; odd ones go to the first program, even ones to the
        // second.
        for (int i = 1; i <= 40; ++i) {
            const QString id = QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0'));
            f.insert("货品", {{"goodsid", id}, {"name", "并发"}, {"goodstype", "T恤"}, {"kind", "自己销"}, {"unit", "件"}});
            for (const char *colour : {"01", "02"})
                f.insert("货品颜色", {{"goodsid", id}, {"colorNo", colour}, {"color", colour}});
            (i % 2 ? mine : theirs) << id;
        }
        QProcess one, two;
        for (QProcess *p : {&one, &two})
            p->setProcessChannelMode(QProcess::ForwardedChannels);
        // The helper program's path comes from the BARCODE_GENERATOR macro; both programs start
        // before either is waited for, so their transactions overlap.
        one.start(QStringLiteral(BARCODE_GENERATOR), QStringList{QStringLiteral("docs")} + mine);
        two.start(QStringLiteral(BARCODE_GENERATOR), QStringList{QStringLiteral("docs")} + theirs);
        for (QProcess *p : {&one, &two}) {
            // Each program is given up to two minutes.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QSet<qint64> serials;
        for (const QVariantList &row : f.rows("barcode", {}, {}))
            serials.insert(BarcodeFormat::inStoreSerial(row.first().toString()));
        // 240 codes for 80 colours: three pieces per colour, all coded.
        QCOMPARE(f.count("barcode"), 240);
        // As many distinct serials as codes: no serial was handed out twice.
        QCOMPARE(serials.size(), 240);
        QVERIFY(!serials.contains(0));
        // The largest serial equals the count, so serials 1 to 240 are used with no gap.
        QCOMPARE(*std::max_element(serials.begin(), serials.end()), 240);
    }
};

QTEST_GUILESS_MAIN(TestBarcodeService)
#include "tst_barcodeservice.moc"
