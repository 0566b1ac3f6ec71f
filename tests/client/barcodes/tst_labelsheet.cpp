/*
 * Tests label rendering and layout. Single labels drawn at 300 dpi are read back by the external
 * zbarimg reader. An A4 layout's grid and a roll's page size are checked with numbers, and a
 * 40-label print without a printer is counted as PDF pages. An optional preview screenshot is
 * scripted by timers that fire inside the preview dialog's modal loop.
 */
#include "client/labels/LabelSheet.h"
#include "engine/barcodes/BarcodeFormat.h"

#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every test label shares the same goods fields and price and differs only in its code.
LabelService::Label label(const QString &code)
{
    return {QStringLiteral("TX24001"), QStringLiteral("圆领纯棉T恤"), QStringLiteral("001 黑色"), QStringLiteral("XL"),
            *Money::parse(QStringLiteral("69.00")), code};
}

}  // namespace

class TestLabelSheet : public QObject {
    Q_OBJECT
private slots:
    // zbarimg, a reader that is none of ours, reads back what a label carries.
    void labelsReadBackByAnIndependentReader_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("our EAN-13, 40x30") << BarcodeFormat::inStoreCode(1234) << 40.0 << 30.0;
        QTest::newRow("supplier EAN-13, 50x30") << "6901234567892" << 50.0 << 30.0;
        QTest::newRow("UPC-A, 40x30") << "036000291452" << 40.0 << 30.0;
        QTest::newRow("Code 128, 60x40") << "SUP-01/M" << 60.0 << 40.0;
    }
    void labelsReadBackByAnIndependentReader()
    {
        QFETCH(QString, code);
        QFETCH(double, width);
        QFETCH(double, height);
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        // A missing reader fails the test rather than skipping it, so the check cannot pass
        // unseen.
        if (zbarimg.isEmpty())
            QFAIL("zbarimg is not installed (Debian zbar-tools; scripts/install-deps.sh test installs it)");
        LabelLayout layout;
        layout.width = width;
        layout.height = height;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("label.png"));
        QVERIFY(LabelSheet::image(label(code), layout, 300).save(file));
        QProcess reader;
        reader.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        // The reader gets up to 30 seconds; a nonzero exit fails with the reader's error output as
        // the message.
        QVERIFY(reader.waitForFinished(30000));
        const QString read = QString::fromLatin1(reader.readAllStandardOutput()).trimmed();
        QVERIFY2(reader.exitCode() == 0, qPrintable(QString::fromLatin1(reader.readAllStandardError())));
        // A reader may give a UPC-A code in its EAN-13 form.
        QVERIFY2(BarcodeFormat::lookupForms(code).contains(read), qPrintable(read));
    }

    // Sheets of A4 take as many labels as fit; a roll takes one a page.
    void sheetsHoldWhatFits()
    {
        LabelLayout a4;
        // The default layout holds 4 across and 8 down, 32 labels a sheet.
        QCOMPARE(a4.perPage(), 4 * 8);
        // Index 5 with 4 across is column 1, row 1: a margin of 8 plus one pitch of 42 by 32,
        // which is a 40 by 30 label with a gap of 2 each way.
        QCOMPARE(a4.labelRect(5), QRectF(8 + 42, 8 + 32, 40, 30));
        // The count stays at 4 across even with across set to 9.
        a4.across = 9;  // no more than the sheet is wide
        QCOMPARE(a4.perPage(), 4 * 8);
        LabelLayout roll;
        roll.roll = true;
        QCOMPARE(roll.perPage(), 1);
        // A roll page is the label's own size in millimetres.
        QCOMPARE(roll.pageSize().size(QPageSize::Millimeter), QSizeF(40, 30));

        // Without a printer the sheets become a PDF: 40 labels, two pages.
        QTemporaryDir dir;
        const QString pdf = LabelSheet::printOut(dir.path(), QStringLiteral("标签"), LabelSheet::Labels(40, label(QStringLiteral("2000000000015"))), LabelLayout());
        QFile file(pdf);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(pdf));
        const QByteArray bytes = file.readAll();
        // 40 labels at 32 a sheet need 2 pages. The page marker is counted only with each byte
        // that can end it, so "/Type /Pages" is not counted.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/") + bytes.count("/Type /Page "), 2);
    }

    // A picture of the preview, to look at: DURORA_SHOTS=<folder>.
    void previewPicture()
    {
        const QString shots = qEnvironmentVariable("DURORA_SHOTS");
        if (shots.isEmpty())
            QSKIP("DURORA_SHOTS names no folder");
        QDir().mkpath(shots);
        LabelSheet::Labels labels;
        const QStringList sizes{"S", "M", "L", "XL", "XXL"};
        for (int i = 0; i < 20; ++i) {
            LabelService::Label l = label(BarcodeFormat::inStoreCode(101 + i));
            // Sizes cycle through five values, and the first ten labels get one colour and the
            // rest another, so the preview shows varied rows.
            l.size = sizes.at(i % 5);
            l.colour = i < 10 ? QStringLiteral("001 黑色") : QStringLiteral("002 白色");
            labels << l;
        }
        bool grabbed = false;
        // Both timers fire while preview runs its modal loop. The first enlarges the dialog; the
        // second grabs it and rejects it, which lets preview return.
        QTimer::singleShot(200, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->resize(1100, 900);
        });
        QTimer::singleShot(2000, [&] {
            if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
                grabbed = dialog->grab().save(QDir(shots).filePath(QStringLiteral("label-sheet-preview.png")));
                dialog->reject();
            }
        });
        LabelLayout layout;
        QWidget parent;
        parent.resize(1000, 900);
        LabelSheet::preview(&parent, labels, layout);
        // grabbed stays false if no print preview dialog was modal when the second timer fired.
        QVERIFY(grabbed);
    }
};

QTEST_MAIN(TestLabelSheet)
#include "tst_labelsheet.moc"
