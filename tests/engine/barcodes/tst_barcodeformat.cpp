/*
 * Unit tests for the barcode rules, needing no database: each case feeds a code or a typed scan to
 * BarcodeFormat or ScanInput and compares the verdict. BarcodeFormat::problem returns an empty
 * string when a code is taken, or a refusal text that the tests match by a fragment. Other cases
 * check the check-digit value, the in-store code built from a serial and read back from it, the
 * symbology a code is read as, and the forms a code is looked up by. ScanInput::parse splits an
 * optional "count*" prefix off the code.
 */
#include "engine/barcodes/BarcodeFormat.h"
#include "engine/barcodes/ScanInput.h"

#include <QTest>

class TestBarcodeFormat : public QObject {
    Q_OBJECT
private slots:
    // Codes printed on real goods, and our own first codes.
    void checkDigits_data()
    {
        // Each code carries its own check digit last, so one column is enough: the test splits it
        // off itself.
        QTest::addColumn<QString>("code");
        // Every row satisfies the EAN-13 weighting: for 690123456789 the odd places sum to 26, the
        // even ones to 34, times 3 gives 102, total 128, and 10 - 8 gives the trailing 2.
        QTest::newRow("EAN-13, Stabilo pen") << "4006381333931";
        QTest::newRow("EAN-13, GS1 China sample") << "6901234567892";
        QTest::newRow("EAN-13, GS1 sample") << "5901234123457";
        QTest::newRow("ISBN 978-0-306-40615-7") << "9780306406157";
        QTest::newRow("ISBN 978-0-201-63361-0") << "9780201633610";
        QTest::newRow("UPC-A, Wrigley's gum") << "036000291452";
        QTest::newRow("UPC-A, textbook example") << "012345678905";
        // Rows starting with 2 are codes the system makes itself, as inStoreCodesCountUp confirms.
        QTest::newRow("in-store 1") << "2000000000015";
        QTest::newRow("in-store 99999999999") << "2999999999991";
    }
    void checkDigits()
    {
        QFETCH(QString, code);
        // checkDigit gets every digit but the last; the last one must be exactly what it computes.
        QCOMPARE(BarcodeFormat::checkDigit(QStringView(code).left(code.size() - 1)), code.back().digitValue());
        QVERIFY2(BarcodeFormat::problem(code).isEmpty(), qPrintable(BarcodeFormat::problem(code)));
        // Any other last digit is refused.
        QString wrong = code;
        // Shifting the last digit by one, wrapping 9 to 0, gives a digit that cannot match: 2
        // becomes 3, 9 becomes 0.
        wrong.back() = QChar(u'0' + (code.back().digitValue() + 1) % 10);
        QVERIFY(BarcodeFormat::problem(wrong).contains(QStringLiteral("校验位")));
    }

    void inStoreCodesCountUp()
    {
        // Serial 1 is padded to eleven digits behind the prefix 2, giving 200000000001; its check
        // digit is 5 (odd places 2, even places 1 times 3).
        QCOMPARE(BarcodeFormat::inStoreCode(1), QStringLiteral("2000000000015"));
        // 99999999999 is the largest serial that fits in eleven digits.
        QCOMPARE(BarcodeFormat::inStoreCode(99999999999LL), QStringLiteral("2999999999991"));
        // Code and serial round-trip for small, mid-sized and nine-digit serials.
        for (qint64 serial : {1LL, 42LL, 123456789LL})
            QCOMPARE(BarcodeFormat::inStoreSerial(BarcodeFormat::inStoreCode(serial)), serial);
        // Supplier codes and codes with a wrong check digit are not ours.
        QCOMPARE(BarcodeFormat::inStoreSerial(QStringLiteral("6901234567892")), 0);
        // The prefix is right but the check digit is off by one, so 0 is returned, the same as for
        // a supplier code.
        QCOMPARE(BarcodeFormat::inStoreSerial(QStringLiteral("2000000000016")), 0);
    }

    void codesTheSystemTakes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("problem");  // part of the refusal; empty: taken
        // Read only for the rows that are taken; refused rows carry 0 and it is never checked.
        QTest::addColumn<int>("symbology");
        using S = BarcodeFormat::Symbology;
        QTest::newRow("EAN-13") << "6901234567892" << "" << int(S::Ean13);
        QTest::newRow("UPC-A") << "036000291452" << "" << int(S::UpcA);
        QTest::newRow("Code 128 text") << "AB-12/x y" << "" << int(S::Code128);
        // Eight digits are not taken as a short EAN code; they go to Code 128 like any text.
        QTest::newRow("8 digits as Code 128") << "12345678" << "" << int(S::Code128);
        QTest::newRow("20 characters") << "ABCDEFGHIJ0123456789" << "" << int(S::Code128);
        // Twenty characters is the longest code taken; one more is refused with a text naming the
        // limit.
        QTest::newRow("21 characters") << "ABCDEFGHIJ01234567890" << "20" << 0;
        QTest::newRow("empty") << "" << "不能为空" << 0;
        QTest::newRow("Chinese") << "条码123" << "字母" << 0;
        QTest::newRow("tab") << "12\t34" << "字母" << 0;
        QTest::newRow("leading blank") << " 123" << "空格" << 0;
        // A thirteen-digit code is checked as EAN-13, so a wrong last digit refuses it rather than
        // letting it through as Code 128.
        QTest::newRow("EAN-13 bad check") << "6901234567893" << "校验位" << 0;
        QTest::newRow("UPC-A bad check") << "036000291453" << "校验位" << 0;
    }
    void codesTheSystemTakes()
    {
        QFETCH(QString, code);
        QFETCH(QString, problem);
        QFETCH(int, symbology);
        const QString found = BarcodeFormat::problem(code);
        // An empty expected fragment means the code must be taken and read as the expected
        // symbology.
        if (problem.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found));
            QCOMPARE(int(BarcodeFormat::symbologyOf(code)), symbology);
        } else {
            QVERIFY2(found.contains(problem), qPrintable(found));
        }
    }

    void upcAndEanFormsMeetEachOther()
    {
        // A twelve-digit UPC-A code is looked up as itself first and then in its thirteen-digit
        // form with a leading 0.
        QCOMPARE(BarcodeFormat::lookupForms(QStringLiteral("036000291452")),
                 (QStringList{QStringLiteral("036000291452"), QStringLiteral("0036000291452")}));
        // The zero-led EAN-13 form gives the same two forms, itself first.
        QCOMPARE(BarcodeFormat::lookupForms(QStringLiteral("0036000291452")),
                 (QStringList{QStringLiteral("0036000291452"), QStringLiteral("036000291452")}));
        // An EAN-13 code not starting with 0 has no UPC-A form, so it stands alone.
        QCOMPARE(BarcodeFormat::lookupForms(QStringLiteral("6901234567892")), QStringList{QStringLiteral("6901234567892")});
    }

    void scansWithCounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("problem");
        // With no prefix the count is 1.
        QTest::newRow("plain") << "2000000000015" << 1 << "2000000000015" << "";
        QTest::newRow("three") << "3*2000000000015" << 3 << "2000000000015" << "";
        // Blanks and tabs around the count, the star and the code are dropped.
        QTest::newRow("blanks around") << " 12 * ABC \t" << 12 << "ABC" << "";
        QTest::newRow("zero") << "0*2000000000015" << 0 << "" << "大于0";
        QTest::newRow("negative") << "-2*2000000000015" << 0 << "" << "大于0";
        // Only bare digits count: a plus sign is refused like words, not read as a positive
        // number.
        QTest::newRow("plus sign") << "+2*2000000000015" << 0 << "" << "整数";
        QTest::newRow("words") << "两*2000000000015" << 0 << "" << "整数";
        // Counts above 9999 are refused with a text naming the limit.
        QTest::newRow("too many") << "10000*2000000000015" << 0 << "" << "9999";
        QTest::newRow("no code") << "3*" << 0 << "" << "不能为空";
        // Without a star the typed text is checked as a code, so a bad check digit is refused too.
        QTest::newRow("bad check digit") << "2000000000016" << 0 << "" << "校验位";
    }
    void scansWithCounts()
    {
        QFETCH(QString, typed);
        QFETCH(int, count);
        QFETCH(QString, code);
        QFETCH(QString, problem);
        const ScanInput scan = ScanInput::parse(typed);
        // On a refusal only the message is checked; count and code are left unchecked.
        if (!problem.isEmpty()) {
            QVERIFY2(scan.problem.contains(problem), qPrintable(scan.problem));
            return;
        }
        QVERIFY2(scan.problem.isEmpty(), qPrintable(scan.problem));
        QCOMPARE(scan.count, count);
        QCOMPARE(scan.code, code);
    }
};

// No application object is made, as nothing here uses signals or an event loop.
QTEST_APPLESS_MAIN(TestBarcodeFormat)
#include "tst_barcodeformat.moc"
