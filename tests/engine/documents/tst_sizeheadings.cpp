/*
 * Checks SizeHeadings against the fixture's size groups, with one empty group added first. It
 * covers the stacked column titles, the sizes of single goods and the width of the widest group.
 * Each query reports through a result and fills its output arguments.
 */
#include "engine/documents/SizeHeadings.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QTest>

class TestSizeHeadings : public QObject {
    Q_OBJECT
private slots:
    void headings_data() { testing::addBackendRows(); }
    void headings()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // A group without sizes still takes its line.
        f.insert(QStringLiteral("Sizegroup"), {{QStringLiteral("No"), QStringLiteral("9")}, {QStringLiteral("SizeGroup"), QStringLiteral("空组")}});

        QStringList titles;
        int groups = 0;
        // The three groups include the empty one. Each of the eight titles stacks one entry per
        // group joined by newlines, and a group with nothing at a position shows a single space.
        QVERIFY(SizeHeadings::stackedTitles(f.db, &titles, &groups).ok());
        QCOMPARE(groups, 3);
        QCOMPARE(titles.size(), 8);
        QCOMPARE(titles.at(0).split(u'\n').size(), 3);
        QVERIFY(titles.at(0).split(u'\n').contains(QStringLiteral("S")));
        QVERIFY(titles.at(0).split(u'\n').contains(QStringLiteral("90")));
        QVERIFY(titles.at(3).split(u'\n').contains(QStringLiteral(" ")));
        QVERIFY(titles.at(7).split(u'\n').contains(QStringLiteral("160")));

        QStringList sizes;
        QVERIFY(SizeHeadings::goodsSizes(f.db, QStringLiteral("A001"), &sizes).ok());
        QCOMPARE(sizes, (QStringList{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")}));
        // B002 uses an eight-size group whose first size is 90.
        QVERIFY(SizeHeadings::goodsSizes(f.db, QStringLiteral("B002"), &sizes).ok());
        QCOMPARE(sizes.size(), 8);
        QCOMPARE(sizes.first(), QStringLiteral("90"));
        // An unknown goods id containing a quote still succeeds and gives an empty list.
        QVERIFY(SizeHeadings::goodsSizes(f.db, QStringLiteral("NONE'"), &sizes).ok());
        QVERIFY(sizes.isEmpty());

        int widest = -1;
        QVERIFY(SizeHeadings::widestGroup(f.db, &widest).ok());
        // The widest group has 8 sizes, and the empty group does not lower that.
        QCOMPARE(widest, 8);
    }
};

QTEST_MAIN(TestSizeHeadings)
#include "tst_sizeheadings.moc"
