// Every registered window answers the toolbar commands it has with one of
// its own numbered commands that does something.
#include "client/FeatureWindows.h"
#include "client/frame/BusinessWindow.h"
#include "client/frame/WindowRegistry.h"
#include "tests/client/session/SessionFixture.h"

#include <QAction>
#include <QMetaMethod>
#include <QTest>
#include <memory>

namespace {

// QObject::isSignalConnected is for the object itself; reached from outside here.
struct ConnectionProbe : QObject {
    static bool connected(const QObject *object, const QMetaMethod &signal)
    {
        return (object->*(&ConnectionProbe::isSignalConnected))(signal);
    }
};

// The reports, the backup choice and the import window edit no records.
bool editsNoRecords(const QString &window)
{
    return window == u"TForm35" || window == u"TForm40" || window == u"TForm44" || window == u"TForm46"
        || window == u"TForm29" || window == u"TForm90";
}

}  // namespace

class TestWindowCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerFeatureWindows(); }

    void registeredWindowsAnswerWithLiveCommands_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &name : WindowRegistry::objectNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void registeredWindowsAnswerWithLiveCommands()
    {
        QFETCH(QString, window);
        testing::SessionFixture f;
        f.connect();
        f.exec(QStringLiteral("INSERT INTO \"Sizegroup\" (\"No\", \"SizeGroup\") VALUES ('01', '男装')"));
        const WindowEntry *entry = WindowRegistry::findByObjectName(window);
        QVERIFY(entry);
        std::unique_ptr<BusinessWindow> w(entry->create(&f.dm, nullptr));
        QVERIFY(w);
        QCOMPARE(w->objectName(), window);

        const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
        QHash<int, int> used;  // number -> command
        for (ChildCommand c : ChildCommands::all) {
            const int number = w->commandNumber(c);
            if (number == 0)
                continue;
            const QString name = QStringLiteral("Button%1").arg(number);
            auto *action = w->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
            QVERIFY2(action, qPrintable(name + " is missing"));
            QVERIFY2(ConnectionProbe::connected(action, triggered), qPrintable(name + " runs nothing"));
            QVERIFY2(!used.contains(number), qPrintable(name + " carries two toolbar commands"));
            used.insert(number, int(c));
        }

        // Windows the navigation bar opens take "增加".."取消" as Button1..Button5,
        // except the windows that edit no records.
        if (entry->menuId.isEmpty())
            return;
        const ChildCommand edits[] = {ChildCommand::Add, ChildCommand::Modify, ChildCommand::Delete, ChildCommand::Save,
                                      ChildCommand::Cancel};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w->commandNumber(edits[i]), editsNoRecords(window) ? 0 : i + 1);
    }
};

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
