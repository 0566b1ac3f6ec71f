// "tradedesk report ..." run as a program, against the report window over the
// same account set; the workbook read back with a spreadsheet reader.
#include "engine/data/DataModule.h"
#include "client/frame/CriteriaStrip.h"
#include "client/frame/DatePicker.h"
#include "client/reports/PivotReportWindow.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/reports/PivotFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Outcome of one program run; exit stays -1 unless the program ended normally, so a crashed run
// never equals the expected exit codes 0, 1 or 2.
struct Run {
    int exit = -1;
    QByteArray out;
    QString err;
};

// Runs the program with "report" put before the given arguments and writes input to its standard
// input; the default input is the sample operators' password followed by a newline, which is what
// --password-stdin reads.
Run tradedesk(const QStringList &arguments, const QByteArray &input = "秘'密\n")
{
    QProcess p;
    p.setProgram(QStringLiteral(TRADEDESK_PATH));
    p.setArguments(QStringList{QStringLiteral("report")} + arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both variables taken out, the report command runs without the test's display settings.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));  // needs none
    p.setProcessEnvironment(env);
    p.start();
    p.write(input);
    // Closing the write end gives the program end-of-file after the one line, so its read of
    // standard input cannot wait for more.
    p.closeWriteChannel();
    // A run still going after 60 seconds aborts the whole test binary instead of returning a
    // partial Run.
    if (!p.waitForFinished(60000))
        qFatal("tradedesk report did not finish");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// Builds one goods line; sizes holds quantities by size column in order, so {3, 5, 6, 2} puts 3 in
// the first size column.
PivotFixture::Line line(const QString &goods, const QString &colour, QList<int> sizes, const QString &amount)
{
    PivotFixture::Line l;
    l.goods = goods;
    l.colour = colour;
    l.sizes = std::move(sizes);
    l.amount = amount;
    return l;
}

// An account set with sales documents and two operators: 王五 may use every
// report, 赵六 not the sales report.
void sample(PivotFixture &f)
{
    f.addSizes();
    // Both operators get the hash of the same password, so each refusal case differs only in set,
    // name, password or right.
    const QString hash = PasswordHash::hash(QStringLiteral("秘'密"));
    f.insert("clientright", {{"clientid", 1}, {"no", "01"}, {"clientname", "王五"}, {"password", hash}});
    f.insert("clientright", {{"clientid", 2}, {"no", "02"}, {"clientname", "赵六"}, {"password", hash}});
    // Only operator 2 gets a menu right row, marked false for menu 302; operator 1 has none and
    // may run the sales report.
    f.insert("menu1right", {{"userid", 2}, {"menuid", "302"}, {"menuname", "销售汇总表"}, {"right", false}});
    PivotFixture::Header h;
    h.id = 1;
    h.type = QStringLiteral("批发");
    h.values.insert("department", "销售部");
    h.lines = {line("A001", "01", {3, 5, 6, 2}, "1600.00"), line("S1", "红'", {0, 2, 2}, "480.00")};
    f.add(PivotFamily::sales(), h);
    h.id = 2;
    // Document 2 reuses h, so it keeps document 1's type and department; its direction of -1 turns
    // its quantities negative, so A001 colour 01 nets 3-1 = 2 in the first size, 16-1 = 15 in all,
    // and 1600.00-100.00 = 1500.00.
    h.direction = -1;
    h.lines = {line("A001", "01", {1}, "100.00")};
    f.add(PivotFamily::sales(), h);
    h.id = 3;
    h.direction = 1;
    // Document 3 sets direction back to 1 and a different type, so the later filter on type 批发
    // leaves it out.
    h.type = QStringLiteral("零售");
    h.lines = {line("A001", "02", {0, 1}, "95.50")};
    f.add(PivotFamily::sales(), h);
}

// Cells of the first sheet as openpyxl reads them: value, number format, bold.
QJsonArray readWorkbook(const QString &file)
{
    // The script prints every row of the first sheet as a JSON list of cells, each with value v,
    // number format f and bold flag b; ensure_ascii=False keeps the Chinese text as UTF-8.
    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "print(json.dumps([[{'v': c.value, 'f': c.number_format, 'b': bool(c.font.b)} for c in row] "
        "for row in ws.iter_rows()], ensure_ascii=False))\n");
    // The system's Python, where the distribution's openpyxl is installed.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // Without /usr/bin/python3, the bare name is left to QProcess to find on PATH.
    if (python.isEmpty())
        python = QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, file});
    // A timeout or a non-zero exit, for example when openpyxl cannot be imported, aborts with
    // Python's error text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("openpyxl: %s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

}  // namespace

class ReportCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void usageErrors_data();
    void usageErrors();
    // Each _data function adds one row per backend through testing::addBackendRows, so the test
    // runs once on each backend it lists.
    void refusals_data() { testing::addBackendRows(); }
    void refusals();
    void sameRowsAndFooterAsTheWindow_data() { testing::addBackendRows(); }
    void sameRowsAndFooterAsTheWindow();
    void workbookReadsBack();
};

// Each row breaks one rule of the command line: no report, an unknown report, no set, no password
// option, no output, two outputs, a workbook to "-", month 13, a criterion of another report, or
// an unknown option.
void ReportCommandLineTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QStringList login = {"--set", "reports", "--user", "王五", "--password-stdin"};
    QTest::newRow("no report") << QStringList(login + QStringList{"--csv", "-"});
    QTest::newRow("unknown report") << QStringList(QStringList{"stock"} + login + QStringList{"--csv", "-"});
    QTest::newRow("no set") << QStringList({"sales", "--user", "王五", "--password-stdin", "--csv", "-"});
    QTest::newRow("no password option") << QStringList({"sales", "--set", "reports", "--user", "王五", "--csv", "-"});
    QTest::newRow("no output") << QStringList(QStringList{"sales"} + login);
    QTest::newRow("two outputs") << QStringList(QStringList{"sales"} + login + QStringList{"--csv", "-", "--xlsx", "a.xlsx"});
    QTest::newRow("workbook to standard output") << QStringList(QStringList{"sales"} + login + QStringList{"--xlsx", "-"});
    QTest::newRow("bad date") << QStringList(QStringList{"sales"} + login + QStringList{"--from", "2026-13-01", "--csv", "-"});
    QTest::newRow("criterion of another report") << QStringList(QStringList{"sales"} + login + QStringList{"--warehouse", "总仓", "--csv", "-"});
    QTest::newRow("unknown option") << QStringList(QStringList{"sales"} + login + QStringList{"--shop", "x", "--csv", "-"});
}

// No account set is prepared here, so every row must fail on its arguments alone: exit code 2, a
// usage line on standard error and nothing on standard output.
void ReportCommandLineTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    const Run r = tradedesk(arguments);
    QCOMPARE(r.exit, 2);
    QVERIFY2(r.err.contains(QStringLiteral("usage: tradedesk report")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// Each refusal must exit with 1, print only the message on standard error and write nothing to
// standard output; the cases are a missing set, a wrong password, an unknown operator and an
// operator without the sales right.
void ReportCommandLineTest::refusals()
{
    QFETCH(QString, backend);
    PivotFixture f(backend);
    sample(f);
    const struct {
        QStringList arguments;
        QByteArray password;
        QString reason;
    } cases[] = {
        {{"sales", "--set", "nosuch", "--user", "王五", "--password-stdin", "--csv", "-"}, "秘'密\n", "帐套“nosuch”不存在"},
        {{"sales", "--set", "reports", "--user", "王五", "--password-stdin", "--csv", "-"}, "secret\n", "请确认登录的密码是否正确！"},
        {{"sales", "--set", "reports", "--user", "无名", "--password-stdin", "--csv", "-"}, "秘'密\n", "请确认登录的用户名是否正确！"},
        {{"sales", "--set", "reports", "--user", "赵六", "--password-stdin", "--csv", "-"}, "秘'密\n", "没有使用“销售综合查询报表”的权限"},
    };
    for (const auto &c : cases) {
        const Run r = tradedesk(c.arguments, c.password);
        QCOMPARE(r.exit, 1);
        QCOMPARE(r.err.trimmed(), c.reason);
        QVERIFY(r.out.isEmpty());
    }
    // A server that does not answer is not a set that is missing.
    const ServerChoice kept = Settings().server();
    ServerChoice away;
    away.backend = QStringLiteral("postgres");
    // No server listens at this path under the temp directory, so the run must report a connection
    // failure, not a missing set.
    away.host = QDir(QDir::tempPath()).filePath(QStringLiteral("no-such-server-here"));
    away.port = 5432;
    away.user = QStringLiteral("sa");
    Settings().setServer(away);
    const Run unreachable = tradedesk({"sales", "--set", "reports", "--user", "王五", "--password-stdin", "--csv", "-"});
    Settings().setServer(kept);
    QCOMPARE(unreachable.exit, 1);
    QCOMPARE(unreachable.err.trimmed(), QStringLiteral("无法连接数据库服务器，请检查网络和数据库服务器！"));
    // The refused operator may still run the reports he has a right to.
    const Run inventory = tradedesk({"inventory", "--set", "reports", "--user", "赵六", "--password-stdin", "--csv", "-"});
    // Operator 2's only refused right is menu 302, so the inventory report still exits 0.
    QCOMPARE(inventory.exit, 0);
}

void ReportCommandLineTest::sameRowsAndFooterAsTheWindow()
{
    QFETCH(QString, backend);
    PivotFixture f(backend);
    sample(f);
    // The expected footer sums the three rows: sizes 2+0+0 = 2, 5+1+2 = 8, 6+0+2 = 8 and 2;
    // quantity 15+1+4 = 20; amount 1500.00+95.50+480.00 = 2075.50.
    const Run all = tradedesk({"sales", "--set", "reports", "--user", "王五", "--password-stdin", "--csv", "-"});
    QCOMPARE(all.exit, 0);
    QVERIFY2(all.err.isEmpty(), qPrintable(all.err));
    // This run narrows the report to type 批发, one day and colour 01.
    const Run filtered = tradedesk({"sales", "--set", "reports", "--user", "王五", "--password-stdin", "--type", "批发",
                                    "--from", "2026-03-01", "--to", "2026-03-01", "--colour", "01", "--csv", "-"});
    QCOMPARE(filtered.exit, 0);

    // The first three bytes are the UTF-8 byte order mark checked on the next line; the rest is
    // split on CRLF, and the last empty string comes from the final line end.
    const QString text = QString::fromUtf8(all.out.mid(3));
    QVERIFY(all.out.startsWith("\xEF\xBB\xBF"));
    // Title, criteria as printed and the day above the table; a size column
    // no group uses is titled "未定义".
    QCOMPARE(text.split(QStringLiteral("\r\n")),
             QStringList({"销售综合查询表", "开始日期：  结束日期： 客户名称： 类别： 部门名称：",
                          "经手人：     货品名称：    货品颜色：    方式：   品牌名称：",
                          "导出日期：" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), "",
                          "货品编码,货品名称,货品型号,单  位,颜  色,\"S\n28\",\"M\n29\",\"L\n30\",\"XL\n \",未定义,未定义,未定义,未定义,数  量,金  额",
                          "A001,衬衫,M-1,件,01,2,5,6,2,0,0,0,0,15,\"1,500.00\"",
                          "A001,衬衫,M-1,件,02,0,1,0,0,0,0,0,0,1,95.50",
                          "S1,衬衫,M-1,件,红',0,2,2,0,0,0,0,0,4,480.00",
                          "合计,,,,,2,8,8,2,0,0,0,0,20,\"2,075.50\"", ""}));

    // The window over the same set shows and saves the same.
    ScriptedPrompt prompt;
    // The DataModule connects through this data source, which names database "reports", the set
    // the command-line runs used, with user sa.
    Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("reports"), {}, QStringLiteral("sa"), {}, {}});
    DataModule dm;
    QVERIFY(dm.connectAccountSet().ok());
    QTemporaryDir dir;
    PivotReportWindow w(PivotReportDescription::sales(), &dm);
    w.show();
    // Searching with empty criteria fills the window with every row before the first export.
    w.goodsCriteria()->findChild<QToolButton *>("SearchButton")->click();
    QVERIFY(w.exportTo(dir.filePath("all.csv")));
    // The same type, day range and colour as the filtered run are set through the criteria widgets
    // before searching again.
    w.headerCriteria()->findChild<QComboBox *>("wwDBComboBox1")->setEditText("批发");
    for (const char *picker : {"wwDBDateTimePicker1", "wwDBDateTimePicker2"})
        w.headerCriteria()->findChild<DatePicker *>(picker)->setValue(QDate(2026, 3, 1));
    w.goodsCriteria()->findChild<QComboBox *>("ColourCriterion")->setEditText("01");
    w.goodsCriteria()->findChild<QToolButton *>("SearchButton")->click();
    QVERIFY(w.exportTo(dir.filePath("filtered.csv")));
    // Each file the window saved must equal, byte for byte, the standard output of the matching
    // run, byte order mark and CRLF line ends included.
    for (const auto &[file, run] : {std::pair<QString, const Run *>{"all.csv", &all}, {"filtered.csv", &filtered}}) {
        QFile saved(dir.filePath(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), run->out);
    }
    // Only the A001 colour 01 row of the 批发 documents is left, so the footer 2,5,6,2 with 15 and
    // 1,500.00 equals that row of the full report.
    QVERIFY(QString::fromUtf8(filtered.out).contains(QStringLiteral("\r\n合计,,,,,2,5,6,2,0,0,0,0,15,\"1,500.00\"\r\n")));
    QVERIFY(QString::fromUtf8(filtered.out).contains(
        QStringLiteral("\r\n开始日期：2026-03-01  结束日期：2026-03-01 客户名称： 类别：批发 部门名称：\r\n"
                       "经手人：     货品名称：    货品颜色：01    方式：   品牌名称：\r\n")));
}

void ReportCommandLineTest::workbookReadsBack()
{
    // Runs on sqlite alone; the workbook goes to a file whose name has Chinese characters, and
    // standard output must stay empty.
    PivotFixture f(QStringLiteral("sqlite"));
    sample(f);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("销售.xlsx"));
    const Run r = tradedesk({"sales", "--set", "reports", "--user", "王五", "--password-stdin", "--xlsx", file});
    QCOMPARE(r.exit, 0);
    QVERIFY(r.out.isEmpty());
    const QJsonArray rows = readWorkbook(file);
    QCOMPARE(rows.size(), 10);  // title, two criteria lines, date, a blank row, titles, three rows, footer
    const auto cell = [&rows](int row, int column) { return rows.at(row).toArray().at(column).toObject(); };
    QCOMPARE(cell(0, 0)["v"].toString(), QStringLiteral("销售综合查询表"));
    QVERIFY(cell(0, 0)["b"].toBool());
    QCOMPARE(cell(1, 0)["v"].toString(), QStringLiteral("开始日期：  结束日期： 客户名称： 类别： 部门名称："));
    QCOMPARE(cell(3, 0)["v"].toString(), "导出日期：" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Row 5, counted from 0, holds the column titles: column 5 is the first size, 9 the first
    // undefined size after S, M, L and XL, 13 the quantity and 14 the amount.
    const int top = 5;
    QCOMPARE(cell(top, 0)["v"].toString(), QStringLiteral("货品编码"));
    QCOMPARE(cell(top, 5)["v"].toString(), QStringLiteral("S\n28"));
    QCOMPARE(cell(top, 9)["v"].toString(), QStringLiteral("未定义"));
    QCOMPARE(cell(top, 14)["v"].toString(), QStringLiteral("金  额"));
    QVERIFY(cell(top, 0)["b"].toBool());
    QCOMPARE(cell(top + 1, 4)["v"].toString(), QStringLiteral("01"));
    // Quantities and amounts come back as numbers, not text; the #,##0.00 format is what shows
    // 1500 as the CSV's "1,500.00".
    QCOMPARE(cell(top + 1, 13)["v"].toDouble(), 15.0);
    QCOMPARE(cell(top + 1, 14)["v"].toDouble(), 1500.0);
    QCOMPARE(cell(top + 1, 14)["f"].toString(), QStringLiteral("#,##0.00"));
    // top+3 is the third data row, S1, and the quote in its colour name is kept.
    QCOMPARE(cell(top + 3, 4)["v"].toString(), QStringLiteral("红'"));
    QCOMPARE(cell(top + 4, 0)["v"].toString(), QStringLiteral("合计"));
    QVERIFY(cell(top + 4, 0)["b"].toBool());
    // The footer's 20 and 2075.5 are the same sums as the CSV footer.
    QCOMPARE(cell(top + 4, 13)["v"].toDouble(), 20.0);
    QCOMPARE(cell(top + 4, 14)["v"].toDouble(), 2075.5);
    QCOMPARE(cell(top + 4, 14)["f"].toString(), QStringLiteral("#,##0.00"));
}

QTEST_MAIN(ReportCommandLineTest)
#include "tst_reportcommandline.moc"
