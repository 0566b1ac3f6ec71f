/*
 * Tests the import service on each database backend. ImportFixture adds three colours, one
 * supplier category and one customer category to the document fixture. Its file() encodes text,
 * optionally behind a byte order mark, and reads it back through CsvFile::decode and
 * CsvFile::parse. Its import() calls ImportService::run with the fixture's auditor. snapshot()
 * captures every table an import writes, so a refused import can be shown to have written nothing.
 * The tests cover encodings, refusals of a single row, problems with column titles, skipping or
 * updating existing codes, and opening stock.
 */
#include "engine/imports/ImportService.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "platform/db/DbServer.h"
#include "platform/db/Money.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QStringEncoder>
#include <QTest>

namespace {


// Colours and partner categories the files name, on top of the document fixture.
struct ImportFixture : DocumentFixture {
    // The colours get No 1 to 3 in list order and the codes 01 to 03. The goods files refer to
    // colours by these codes, as in "01/02", and read the names back: 03 is 白.
    explicit ImportFixture(const QString &backend) : DocumentFixture(backend)
    {
        const QList<std::array<const char *, 2>> colours{{"01", "红"}, {"02", "蓝"}, {"03", "白"}};
        int no = 0;
        for (const auto &[code, name] : colours)
            insert("colour", {{"No", QString::number(++no)}, {"color", QString::fromUtf8(name)}, {"colorNO", code}});
        // These are the only categories added, so 成衣厂 and 批发客户 are accepted and any other name,
        // such as 面料商, is unknown.
        insert("厂商类别", {{"factoryType", "成衣厂"}});
        insert("客户类别", {{"customertype", "批发客户"}});
    }

    // Builds the table the way a saved file would arrive. The text is encoded with the named
    // codec, and the UTF-8 byte order mark is prepended when bom is set. Decoding then detects the
    // encoding and stores it in table.encoding. A decode or parse failure ends the whole test
    // process through qFatal.
    CsvTable file(const QString &text, const QByteArray &encoding = "UTF-8", bool bom = false)
    {
        QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        QStringEncoder encoder(encoding.constData());
        bytes += QByteArray(encoder.encode(text));
        CsvTable table;
        QString decoded;
        if (const db::Result r = CsvFile::decode(bytes, &decoded, &table.encoding); !r)
            qFatal("decode: %s", qPrintable(r.message()));
        if (const db::Result r = CsvFile::parse(decoded, &table); !r)
            qFatal("parse: %s", qPrintable(r.message()));
        return table;
    }

    // When the caller passes no plan, a local throwaway plan takes it, so run always gets a plan
    // to fill. outcome may stay null.
    db::Result import(const ImportKind &kind, const CsvTable &table, bool update = false, ImportPlan *plan = nullptr,
                      ImportOutcome *outcome = nullptr)
    {
        ImportOptions options;
        options.update = update;
        ImportPlan ignored;
        return ImportService::run(db, auditor(), kind, table, options, plan ? plan : &ignored, outcome);
    }

    // Every row of the tables an import writes, to compare before and after.
    QList<QList<QVariantList>> snapshot()
    {
        // The tables come in a fixed order, so two snapshots compare position by position.
        QList<QList<QVariantList>> out;
        for (const char *t : {"货品", "货品颜色", "供应商", "客户", "stock", "stockdetail"})
            out << rows(QString::fromUtf8(t), {}, {});
        return out;
    }
};

// The titles are Chinese and the lines end in CRLF. C101 has a quoted memo with a comma and a line
// break, and two colours joined by "/". C102 has a quoted price with a thousands comma. C103 has
// doubled quotes inside its quoted name and empty price, colour and memo.
const QString kGoods = QStringLiteral(
    "货品编码,货品名称,货品类型,性质,单位,零售价格,颜色,备注\r\n"
    "C101,纯棉圆领T恤,T恤,自己销,件,59.90,01/02,\"含,逗号\n和换行\"\r\n"
    "C102,童装卫衣,童衫,代销,件,\"1,280.00\",03,\r\n"
    "C103,\"防风\"\"冲锋衣\"\"\",T恤,自己销,件,,,\r\n");

}  // namespace

class TestImportService : public QObject {
    Q_OBJECT
private slots:
    // A file saved as UTF-8, UTF-8 with a byte order mark or GB18030 brings
    // the same goods, colours and Chinese names.
    void everyEncodingReadsTheSame_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<bool>("bom");
        // Three rows per backend: plain UTF-8, UTF-8 behind a byte order mark, and GB18030.
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + QStringLiteral(" UTF-8"))) << b << QByteArray("UTF-8") << false;
            QTest::newRow(qPrintable(b + QStringLiteral(" UTF-8 with BOM"))) << b << QByteArray("UTF-8") << true;
            QTest::newRow(qPrintable(b + QStringLiteral(" GB18030"))) << b << QByteArray("GB18030") << false;
        }
    }
    void everyEncodingReadsTheSame()
    {
        QFETCH(QString, backend);
        QFETCH(QByteArray, encoding);
        QFETCH(bool, bom);
        ImportFixture f(backend);
        const CsvTable table = f.file(kGoods, encoding, bom);
        // The detected name must be the codec's own; with a byte order mark it is still "UTF-8".
        QCOMPARE(table.encoding, QString::fromLatin1(encoding));
        ImportPlan plan;
        ImportOutcome outcome;
        const db::Result r = f.import(ImportKinds::goods(), table, false, &plan, &outcome);
        // On failure, the run's message and every row problem are printed.
        QVERIFY2(r, qPrintable(r.message() + plan.problemTexts().join(u'\n')));
        QCOMPARE(outcome.added, 3);
        // Each title maps to its column in file order, for example 货品编码 to goodsid and 颜色 to
        // colorno.
        QCOMPARE(plan.fields, (QStringList{"goodsid", "name", "goodstype", "kind", "unit", "retailprice", "colorno", "memo"}));
        QCOMPARE(f.value("货品", "name", "goodsid", "C101").toString(), QStringLiteral("纯棉圆领T恤"));
        // A doubled quote inside a quoted field reads as one quote.
        QCOMPARE(f.value("货品", "name", "goodsid", "C103").toString(), QStringLiteral("防风\"冲锋衣\""));
        QCOMPARE(f.value("货品", "memo", "goodsid", "C101").toString(), QStringLiteral("含,逗号\n和换行"));
        // Inside quotes the comma in "1,280.00" is a thousands separator, not a field break, so
        // the price is 1280.
        QCOMPARE(Money::fromVariant(f.value("货品", "retailprice", "goodsid", "C102")), *Money::parse(QStringLiteral("1280")));
        // New goods are stamped with the auditor as creator and are not stopped.
        QCOMPARE(f.value("货品", "creator", "goodsid", "C102").toString(), DocumentFixture::AuditorName);
        QVERIFY(!f.value("货品", "stopflag", "goodsid", "C102").toBool());
        // "01/02" makes two colour rows for C101; the empty colour of C103 makes none.
        QCOMPARE(f.count("货品颜色", "goodsid", "C101"), 2);
        QCOMPARE(f.value("货品颜色", "color", "goodsid", "C102").toString(), QStringLiteral("白"));
        QCOMPARE(f.count("货品颜色", "goodsid", "C103"), 0);
    }

    // Any bad row stops the whole file: nothing is written and the row is named.
    void oneBadRowWritesNothing_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem");  // the problem of line 3
        struct Case { const char *name, *kind, *file, *problem; };
        // The expected texts rely on fixture data: supplier S1 already named 厂'甲, goods A001 and
        // B002, and warehouse 总仓. Size titles also match by position: x_2 is shown as M, and 90 is
        // not in A001's group.
        const Case cases[] = {
            {"goods: missing code", "goods", "goodsid,name,goodstype,kind,unit\nC1,甲,T恤,自己销,件\n,乙,T恤,自己销,件\n", "第3行：货品编码不能为空"},
            {"goods: unknown type", "goods", "goodsid,name,goodstype,kind,unit\nC1,甲,T恤,自己销,件\nC2,乙,夹克,自己销,件\n", "第3行：货品类型“夹克”不存在"},
            {"goods: unknown colour", "goods", "货品编码,货品名称,货品类型,性质,单位,颜色\nC1,甲,T恤,自己销,件,01\nC2,乙,T恤,自己销,件,01/09\n", "第3行：颜色“09”不存在"},
            {"goods: duplicate", "goods", "goodsid,name,goodstype,kind,unit\nC1,甲,T恤,自己销,件\nC1,乙,T恤,自己销,件\n", "第3行：货品编码“C1”与第2行重复"},
            {"goods: too wide", "goods", "goodsid,name,goodstype,kind,unit\nC1,甲,T恤,自己销,件\nC2,乙,T恤,自己销,件件件件件件件件件件件\n", "第3行：单位超过10个字符"},
            {"goods: bad number", "goods", "goodsid,name,goodstype,kind,unit,retailprice\nC1,甲,T恤,自己销,件,1\nC2,乙,T恤,自己销,件,九元\n", "第3行：零售价格“九元”不是金额"},
            {"goods: bad kind", "goods", "goodsid,name,goodstype,kind,unit\nC1,甲,T恤,自己销,件\nC2,乙,T恤,寄卖,件\n", "第3行：性质只能是自己销或代销"},
            {"suppliers: unknown category", "suppliers", "厂商编码,厂商名称,厂商类型\nS9,新厂,成衣厂\nS8,旧厂,面料商\n", "第3行：厂商类型“面料商”不存在"},
            {"suppliers: name of another", "suppliers", "code,suppier,factorytype\nS9,新厂,成衣厂\nS8,厂'甲,成衣厂\n", "第3行：厂商名称“厂'甲”已经用于厂商编码S1"},
            {"customers: bad flag", "customers", "客户编码,客户名称,客户类型,暂停标志\nK1,甲店,批发客户,否\nK2,乙店,批发客户,也许\n", "第3行：暂停标志“也许”应为是或否"},
            {"stock: colour of another goods", "stock", "仓库名称,货品编码,货品颜色,x_1\n总仓,A001,01,5\n总仓,B002,02,5\n", "第3行：货品B002没有颜色“02”"},
            {"stock: size of another group", "stock", "仓库名称,货品编码,货品颜色,S,90\n总仓,A001,01,5,\n总仓,A001,02,5,3\n", "第3行：货品A001没有尺码90"},
            {"stock: unknown warehouse", "stock", "仓库名称,货品编码,货品颜色,x_1\n总仓,A001,01,5\n后仓,A001,02,5\n", "第3行：仓库“后仓”不存在"},
            {"stock: negative", "stock", "仓库名称,货品编码,货品颜色,x_1,x_2\n总仓,A001,01,5,\n总仓,A001,02,5,-1\n", "第3行：尺码M的数量不能小于0"},
        };
        // Every case runs on every backend.
        for (const QString &b : testing::backends())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(b + u' ' + QString::fromUtf8(c.name)))
                    << b << QString::fromUtf8(c.kind) << QString::fromUtf8(c.file) << QString::fromUtf8(c.problem);
    }
    void oneBadRowWritesNothing()
    {
        QFETCH(QString, backend);
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, problem);
        ImportFixture f(backend);
        const auto before = f.snapshot();
        ImportPlan plan;
        const db::Result r = f.import(*ImportKinds::byName(kind), f.file(file), false, &plan);
        QVERIFY(r.isRefused());
        QVERIFY2(r.message().contains(QStringLiteral("没有导入任何数据")), qPrintable(r.message()));
        QCOMPARE(plan.problemTexts(), QStringList{problem});
        QCOMPARE(f.snapshot(), before);
    }

    void unknownOrMissingColumnsAreNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("refusal");
        // 面料 matches no column title.
        QTest::newRow("unknown") << "goods" << "货品编码,货品名称,货品类型,性质,单位,面料" << "“面料”不认识";
        // balance does not count as a known title for supplier imports, so it is refused.
        QTest::newRow("hidden in the window") << "suppliers" << "code,suppier,factorytype,balance" << "“balance”不认识";
        // goodsid and 货品编码 name the same column, so this counts as a repeated column.
        QTest::newRow("twice") << "goods" << "goodsid,货品编码,name,goodstype,kind,unit" << "列“货品编码”重复";
        QTest::newRow("missing") << "customers" << "客户编码,客户名称" << "缺少“客户类型”列";
        // The two trailing titles are empty, but the data line has x in column 5.
        QTest::newRow("data without a title") << "customers" << "客户编码,客户名称,客户类型,," << "第5列有数据但没有标题";
    }
    // This test runs on sqlite only. ImportService::plan alone must already give the refusal, and
    // a full run of the same file must be refused and leave every table unchanged.
    void unknownOrMissingColumnsAreNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, titles);
        QFETCH(QString, refusal);
        ImportFixture f(QStringLiteral("sqlite"));
        const auto before = f.snapshot();
        // The same data line goes under every title row. Its five fields are what put data under
        // the empty fifth title.
        const QString file = titles + QStringLiteral("\nK1,甲,批发客户,,x\n");
        ImportOptions options;
        const ImportPlan plan = ImportService::plan(f.db, *ImportKinds::byName(kind), f.file(file), options);
        QVERIFY2(plan.refusal.contains(refusal), qPrintable(plan.refusal));
        ImportPlan ran;
        QVERIFY(f.import(*ImportKinds::byName(kind), f.file(file), false, &ran).isRefused());
        QCOMPARE(f.snapshot(), before);
    }

    // Existing codes are skipped unless the user asks for updates; a second
    // run of the same file then changes nothing.
    void existingCodesAreSkippedOrUpdated_data() { testing::addBackendRows(); }
    // S1 already exists, so without updates its phone stays empty and only S2 is added. Running
    // both files again adds nothing: all three goods are skipped and the snapshot stays the same.
    void existingCodesAreSkippedOrUpdated()
    {
        QFETCH(QString, backend);
        ImportFixture f(backend);
        QVERIFY(f.import(ImportKinds::goods(), f.file(kGoods)));
        const QString partners = QStringLiteral("厂商编码,厂商名称,厂商类型,电话\nS1,厂'甲,成衣厂,020-1\nS2,新厂,成衣厂,\n");
        QVERIFY(f.import(ImportKinds::suppliers(), f.file(partners)));
        QCOMPARE(f.value("供应商", "tel", "code", "S1").toString(), QString());  // S1 was there: skipped
        const auto before = f.snapshot();

        ImportOutcome outcome;
        QVERIFY(f.import(ImportKinds::goods(), f.file(kGoods), false, nullptr, &outcome));
        QCOMPARE(outcome.skipped, 3);
        QCOMPARE(outcome.added + outcome.updated, 0);
        QVERIFY(f.import(ImportKinds::suppliers(), f.file(partners)));
        QCOMPARE(f.snapshot(), before);

        // Updates take the file's values and stamp the goods; colours are added, none removed.
        QString changed = kGoods;
        // Only C101's line changes: the price becomes 49.90 and the colours become 03.
        changed.replace(QStringLiteral("59.90,01/02"), QStringLiteral("49.90,03"));
        // With update set, all three existing goods count as updated. C101 takes the new price and
        // the auditor as editor. Its colours go from 01 and 02 to 01, 02 and 03, so three rows.
        QVERIFY(f.import(ImportKinds::goods(), f.file(changed), true, nullptr, &outcome));
        QCOMPARE(outcome.updated, 3);
        QCOMPARE(Money::fromVariant(f.value("货品", "retailprice", "goodsid", "C101")), *Money::parse(QStringLiteral("49.90")));
        QCOMPARE(f.value("货品", "editor", "goodsid", "C101").toString(), DocumentFixture::AuditorName);
        QCOMPARE(f.count("货品颜色", "goodsid", "C101"), 3);
        // With update set, the file's phone now replaces S1's empty one.
        QVERIFY(f.import(ImportKinds::suppliers(), f.file(partners), true));
        QCOMPARE(f.value("供应商", "tel", "code", "S1").toString(), QStringLiteral("020-1"));
    }

    // Opening stock: one audited stock-in note "初始库存" per warehouse, dated
    // the import day, sizes by position or by the goods' size names.
    void openingStockBecomesAuditedNotes_data() { testing::addBackendRows(); }
    // S, M and L match the goods' size names. x_8 is matched by position. 单价 gives a price only
    // for the 分仓 line. The 总仓 note holds A001/01 (5+6+7) and B002/01 (4), so its quantity sum is
    // 22 and it has two detail rows. L is A001's third size, so it lands in x_3.
    void openingStockBecomesAuditedNotes()
    {
        QFETCH(QString, backend);
        ImportFixture f(backend);
        const QString file = QStringLiteral("仓库名称,货品编码,货品颜色,S,M,L,x_8,单价\n"
                                            "总仓,A001,01,5,6,7,,\n"
                                            "分仓,A001,02,1,,,,8.00\n"
                                            "总仓,B002,01,,,,4,\n");
        ImportOutcome outcome;
        ImportPlan plan;
        const db::Result r = f.import(ImportKinds::stock(), f.file(file), false, &plan, &outcome);
        QVERIFY2(r, qPrintable(r.message() + plan.problemTexts().join(u'\n')));
        QCOMPARE(outcome.notes.size(), 2);
        const QList<QVariantList> notes = f.rows("stock", {}, {});
        QCOMPARE(notes.size(), 2);
        const schema::Table &stock = *schema::accountSet().table(QStringLiteral("stock"));
        // Reads a column of a raw stock row by its name, using the schema's column order.
        auto field = [&](const QVariantList &row, const char *name) { return row.at(stock.columnIndex(QString::fromLatin1(name))); };
        // The note date is compared with the database server's date, not the client's clock.
        const QDate today = db::DbServer::now(f.db).date();
        QStringList warehouses;
        for (const QVariantList &note : notes) {
            QCOMPARE(field(note, "type").toString(), QStringLiteral("初始库存"));
            QCOMPARE(field(note, "direction").toInt(), 1);
            QVERIFY(field(note, "auditflag").toBool());
            QCOMPARE(field(note, "audit").toString(), DocumentFixture::AuditorName);
            QCOMPARE(field(note, "date").toDateTime().date(), today);
            warehouses << field(note, "warehouse").toString();
        }
        // The notes are expected in the order their warehouses first appear in the file.
        QCOMPARE(warehouses, (QStringList{"总仓", "分仓"}));
        const qint64 main = field(notes.first(), "stockid").toLongLong();
        QCOMPARE(field(notes.first(), "quantitysum").toLongLong(), 22);
        QCOMPARE(f.count("stockdetail", "stockid", main), 2);
        QCOMPARE(f.value("stockdetail", "x_3", "goodsid", "A001").toLongLong(), 7);
        QCOMPARE(f.value("stockdetail", "x_8", "goodsid", "B002").toLongLong(), 4);
        // The goods' purchase price unless the file gives one.
        QCOMPARE(Money::fromVariant(f.value("stockdetail", "amount", "goodsid", "B002")), *Money::parse(QStringLiteral("80")));

        // The same file again: every piece has its opening stock already.
        const auto before = f.snapshot();
        // Each of the three lines already has opening stock, so all three are skipped and nothing
        // is written.
        QVERIFY(f.import(ImportKinds::stock(), f.file(file), false, nullptr, &outcome));
        QCOMPARE(outcome.skipped, 3);
        QCOMPARE(f.snapshot(), before);
        // Asking for updates of opening stock refuses the whole file.
        const db::Result again = f.import(ImportKinds::stock(), f.file(file), true, &plan);
        QVERIFY(again.isRefused());
        QVERIFY(plan.problemTexts().first().contains(QStringLiteral("不能更新")));
        QCOMPARE(f.snapshot(), before);
    }
};

// The tests need no GUI application object.
QTEST_GUILESS_MAIN(TestImportService)
#include "tst_importservice.moc"
