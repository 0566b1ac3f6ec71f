// The language both programs start in: a Chinese locale for dates and
// numbers unless the settings name another, and Qt's own texts to match.
#include "platform/settings/Localization.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class TestLocalization : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("DURORA_HOME", m_home->path().toLocal8Bit());
        QLocale::setDefault(QLocale::c());
    }

    void chineseByDefault()
    {
        QCOMPARE(Localization::localeName(), QStringLiteral("zh_CN"));
        QVERIFY(Localization::install(*QCoreApplication::instance()));
        QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 13), QLocale::ShortFormat), QStringLiteral("2026/12/13"));
        QCOMPARE(QLocale().toString(1234567.5, 'f', 2), QStringLiteral("1,234,567.50"));
        // Qt's own button texts, as its dialogs show them.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void aSettingChoosesAnother()
    {
        Settings().setValue(QStringLiteral("client/locale"), QStringLiteral("en_US"));
        Localization::install(*QCoreApplication::instance());
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 13), QLocale::ShortFormat), QStringLiteral("12/13/26"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_localization.moc"
