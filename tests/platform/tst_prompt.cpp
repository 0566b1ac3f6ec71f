// Every message box is captioned in the system's words, an error too.
#include "platform/ui/Prompt.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The first test records prompts; the second shows the real message box.
class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    void errorsAreCaptionedAsEveryBox()
    {
        // While it lives, prompts are recorded as entries rather than shown, so the error() call
        // does not block.
        ScriptedPrompt prompt;
        Prompt::error(QStringLiteral("必须输入的内容不能为空！"));
        QCOMPARE(prompt.entries().size(), 1);
        QCOMPARE(prompt.entries().first().caption, QStringLiteral("提示信息"));
        QCOMPARE(prompt.entries().first().kind, Prompt::Kind::Error);
    }

    // The real box, as a clerk sees it.
    void theBoxShowsTheCaption()
    {
        QString caption;
        QStringList buttons;
        // Queued before the blocking error() call; it reads the box's title and buttons, then
        // clicks the first button so error() returns.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            box->buttons().first()->click();
        });
        Prompt::error(QStringLiteral("必须输入的内容不能为空！"));
        QCOMPARE(caption, QStringLiteral("提示信息"));
        // An error box offers a single button.
        QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
    }
};

QTEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
