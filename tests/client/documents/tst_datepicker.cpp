// Dates a clerk types: as shown, without separators or with a two-digit year,
// in the date box alone and in every place it serves (a document's header, a
// document list's criteria); what is no date is refused with a notice.
#include "client/frame/CriteriaStrip.h"
#include "client/frame/DatePicker.h"
#include "client/trade/PurchaseDocuments.h"
#include "client/session/ClientStyle.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/client/documents/WindowDriver.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QDate kToday(2026, 3, 15);

// A date box with a text box after it, so Tab leaves the date box.
struct Form {
    QWidget window;
    DatePicker *date;
    QLineEdit *next;
    QList<QDate> edited;
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        date = new DatePicker(&window);
        date->setToday(kToday);
        next = new QLineEdit(&window);
        layout->addWidget(date);
        layout->addWidget(next);
        QObject::connect(date, &DatePicker::valueEdited, &window, [this](const QDate &d) { edited << d; });
        window.show();
        QApplication::setActiveWindow(&window);
        date->setFocus();
    }
    void type(const QString &text, Qt::Key then = Qt::Key_Tab)
    {
        date->lineEdit()->selectAll();
        QTest::keyClicks(date->lineEdit(), text);
        QTest::keyClick(date->lineEdit(), then);
    }
};

}  // namespace

class TestDatePicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ClientStyle::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }

    // What a typed text stands for; an invalid expected date is a refusal.
    void interpretsTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("as shown") << "2024-03-01" << QDate(2024, 3, 1);
        QTest::newRow("slashes, one digit") << "2024/3/1" << QDate(2024, 3, 1);
        QTest::newRow("dots") << "2024.03.01" << QDate(2024, 3, 1);
        QTest::newRow("run together") << "20240301" << QDate(2024, 3, 1);
        QTest::newRow("two-digit year") << "24-03-01" << QDate(2024, 3, 1);
        QTest::newRow("two-digit year run together") << "240301" << QDate(2024, 3, 1);
        QTest::newRow("last century") << "99-12-31" << QDate(1999, 12, 31);
        QTest::newRow("19 years ahead") << "45-01-01" << QDate(2045, 1, 1);
        QTest::newRow("80 years back") << "46-01-01" << QDate(1946, 1, 1);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("no such day") << "2024-02-30" << QDate();
        QTest::newRow("no such day run together") << "20230229" << QDate();
        QTest::newRow("no such month") << "2024-13-01" << QDate();
        QTest::newRow("seven digits") << "2024031" << QDate();
        QTest::newRow("no day") << "2024-03" << QDate();
        QTest::newRow("three-digit year") << "202-03-01" << QDate();
        QTest::newRow("two separators") << "2024--03-01" << QDate();
        QTest::newRow("before 1900") << "1899-12-31" << QDate();
        QTest::newRow("zeros") << "00000000" << QDate();
    }
    void interpretsTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        const std::optional<QDate> date = DatePicker::interpret(typed, kToday);
        QCOMPARE(date.has_value(), expected.isValid());
        if (date)
            QCOMPARE(*date, expected);
        QCOMPARE(DatePicker::interpret(QStringLiteral("  "), kToday), std::optional<QDate>(QDate()));
    }

    // The same table typed into an empty box and left with Tab: a date is
    // shown as yyyy-MM-dd; anything else is refused and the box stays empty.
    void typingIntoTheBox_data() { interpretsTypedText_data(); }
    void typingIntoTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        ScriptedPrompt prompt;
        Form f;
        f.type(typed);
        QCOMPARE(f.date->value(), expected);
        if (expected.isValid()) {
            QCOMPARE(f.date->lineEdit()->text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
            QCOMPARE(f.edited.last(), expected);
            QVERIFY(prompt.entries().isEmpty());
            QVERIFY(f.next->hasFocus());
        } else {
            QCOMPARE(prompt.texts(), QStringList{QStringLiteral("日期格式不正确，请按 yyyy-MM-dd 输入！")});
            QCOMPARE(prompt.entries().first().caption, QStringLiteral("提示信息"));
            QCOMPARE(f.date->lineEdit()->text(), QString());
            QVERIFY(f.date->lineEdit()->hasFocus());  // back to be typed again
        }
    }

    // A refusal brings back the date from before the typing, not a date read
    // halfway ("2024-02-3" on the way to "2024-02-30").
    void refusalKeepsTheDateBefore()
    {
        ScriptedPrompt prompt;
        Form f;
        f.date->setValue(QDate(2023, 5, 6));
        f.type(QStringLiteral("2024-02-30"), Qt::Key_Return);
        QCOMPARE(prompt.texts().size(), 1);
        QCOMPARE(f.date->value(), QDate(2023, 5, 6));
        QCOMPARE(f.date->lineEdit()->text(), QStringLiteral("2023-05-06"));
        QCOMPARE(f.edited.last(), QDate(2023, 5, 6));
        // Emptied by the clerk: empty, and said so.
        f.date->lineEdit()->selectAll();
        QTest::keyClick(f.date->lineEdit(), Qt::Key_Backspace);
        QTest::keyClick(f.date->lineEdit(), Qt::Key_Tab);
        QVERIFY(f.date->isEmpty());
        QCOMPARE(f.edited.last(), QDate());
    }

    // A click picks the part under it, so a typed year replaces the old one.
    void typedYearReplacesTheOld()
    {
        ScriptedPrompt prompt;
        Form f;
        f.date->setValue(QDate(2025, 6, 15));
        QLineEdit *edit = f.date->lineEdit();
        edit->setCursorPosition(2);  // where a click between "20" and "25" lands
        const QPoint between = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        edit->setCursorPosition(10);
        QTest::mouseClick(edit, Qt::LeftButton, {}, between);
        QCOMPARE(edit->selectedText(), QStringLiteral("2025"));
        QTest::keyClicks(edit, QStringLiteral("2024"));
        QCOMPARE(edit->text(), QStringLiteral("2024-06-15"));
        QCOMPARE(f.date->value(), QDate(2024, 6, 15));  // counts before the box is left
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(f.date->value(), QDate(2024, 6, 15));
        QVERIFY(prompt.entries().isEmpty());
    }

    // Up/Down start from today while empty and step the part the cursor is in;
    // the calendar opens on today, not on 1900; a read-only box does neither.
    void arrowsAndCalendar()
    {
        ScriptedPrompt prompt;
        Form f;
        QLineEdit *edit = f.date->lineEdit();
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(f.date->value(), kToday);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(f.date->value(), QDate(2026, 3, 16));
        edit->setCursorPosition(6);  // in the month
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(f.date->value(), QDate(2026, 2, 16));
        QCOMPARE(edit->selectedText(), QStringLiteral("02"));
        QCOMPARE(f.edited, (QList<QDate>{kToday, QDate(2026, 3, 16), QDate(2026, 2, 16)}));

        f.date->setValue({});
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = f.date->calendar();
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), kToday);
        QCOMPARE(calendar->monthShown(), 3);
        QCOMPARE(calendar->yearShown(), 2026);
        calendar->setSelectedDate(QDate(2026, 3, 20));
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
        QCOMPARE(f.date->value(), QDate(2026, 3, 20));
        QTRY_VERIFY(!f.date->calendar());

        f.date->setReadOnly(true);
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_F4);
        QCOMPARE(f.date->value(), QDate(2026, 3, 20));
        QVERIFY(!f.date->calendar());
        QVERIFY(prompt.entries().isEmpty());
    }

    // A document's header date and its list's date criteria, typed, on both backends.
    void typedDatesInADocumentWindow_data() { testing::addBackendRows(); }
    void typedDatesInADocumentWindow()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        Window w(c, PurchaseDocuments::receipt());
        w.command(1);
        w.setType(QStringLiteral("采购"));
        auto *date = qobject_cast<DatePicker *>(w->editor(QStringLiteral("date")));
        QVERIFY(date);
        QTest::mouseClick(date->lineEdit(), Qt::LeftButton);
        QVERIFY(date->lineEdit()->hasFocus());
        QTest::keyClicks(date->lineEdit(), QStringLiteral("2024-13-01"));
        QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
        QCOMPARE(c.prompt.texts(), QStringList{DatePicker::invalidText()});
        QVERIFY(date->isEmpty());
        c.prompt.clear();
        date->lineEdit()->selectAll();
        QTest::keyClicks(date->lineEdit(), QStringLiteral("24-03-01"));
        QTest::keyClick(date->lineEdit(), Qt::Key_Return);
        QCOMPARE(date->lineEdit()->text(), QStringLiteral("2024-03-01"));
        w.pickLookup(QStringLiteral("employee"), DocumentFixture::Employee);
        w.pickLookup(QStringLiteral("supplier"), DocumentFixture::Supplier);
        w.enterLine(QStringLiteral("A001"), QStringLiteral("01"), {QStringLiteral("2")});
        const bool shots = qEnvironmentVariableIsSet("DURORA_SCREENSHOTS") && backend == u"sqlite";
        if (shots) {
            w->resize(1280, 600);
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/datebox-header-typed.png");
        }
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(c.data.value("purchase", "date", "purchaseid", 1).toDateTime().date(), QDate(2024, 3, 1));

        // The list's criteria: typed as the clerk types them, searched by the button.
        w->tabs()->setCurrentIndex(0);
        auto *from = w->findChild<DatePicker *>(QStringLiteral("wwDBDateTimePicker2"));
        auto *to = w->findChild<DatePicker *>(QStringLiteral("wwDBDateTimePicker3"));
        auto *search = w->findChild<QAbstractButton *>(QStringLiteral("SearchButton"));
        QTest::keyClicks(from->lineEdit(), QStringLiteral("20240301"));
        QTest::keyClicks(to->lineEdit(), QStringLiteral("24/3/31"));
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(w.listed(), QStringList{QStringLiteral("00000001")});
        if (shots)
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/datebox-criteria-typed.png");
        from->lineEdit()->selectAll();
        QTest::keyClicks(from->lineEdit(), QStringLiteral("240302"));
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(w.listed(), QStringList{});
        // A criterion that is no date stops the search with the notice.
        to->lineEdit()->selectAll();
        QTest::keyClicks(to->lineEdit(), QStringLiteral("2024-04-31"));
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(c.prompt.texts(), QStringList{DatePicker::invalidText()});
        QCOMPARE(to->lineEdit()->text(), QStringLiteral("2024-03-31"));
    }
};

QTEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
