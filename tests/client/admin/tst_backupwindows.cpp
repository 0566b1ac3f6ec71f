/*
 * Drives the client's backup, restore and choice windows over a ClientFixture: the sample set with
 * the data module connected and the administrator logged in. Messages go to a ScriptedPrompt; the
 * tests read back the texts shown and queue the answers given. Modal file dialogs and task windows
 * are handled by zero-delay timers set before the click that opens them, because the click does
 * not return until the modal loop ends. The tests check names, titles, sizes, message sequences,
 * the files written, and that the data module lets go of the set while a window is open and
 * reconnects afterwards.
 */
#include "client/admin/BackupChoiceWindow.h"
#include "client/admin/SetBackupWindow.h"
#include "client/admin/SetRestoreWindow.h"
#include "engine/data/DataModule.h"
#include "platform/settings/Localization.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/client/admin/BackupFixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testing::BackupFixture;

namespace {

// The client over the set: the data module connected as the login leaves it.
struct ClientFixture : BackupFixture {
    // Declared before dm, so it is constructed first.
    ScriptedPrompt prompt;
    DataModule dm;

    explicit ClientFixture(const QString &backend = QStringLiteral("sqlite")) : BackupFixture(backend)
    {
        // Registers the data source under the data module's name, pointing at "acct" with user
        // "sa" and the other fields empty.
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("acct"), {}, QStringLiteral("sa"), {}, {}});
        dm.session().accountNo = QStringLiteral("acct");
        dm.session().accountName = QStringLiteral("示例公司");
        if (db::Result r = dm.connectAccountSet(); !r)
            qFatal("connect: %s", qPrintable(r.message()));
        // The session from LoginService::check is stored as the logged-in operator, as a real
        // login would leave it.
        dm.session().loggedIn = LoginService::check(dm.database(), QStringLiteral("老板"), QStringLiteral("secret1")).session;
    }
    void shoot(QWidget *w, const QString &name)
    {
        // Screenshots are written only when the variable names a directory, as DIR/name.png.
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + u'/' + name + QStringLiteral(".png"));
    }
};

QString cancelText(const SetFileDialog &w) { return w.cancelButton()->text(); }

// Answers the file dialog the window opens next: picks path, or cancels when empty.
void answerFileDialog(const QString &path, QString *title = nullptr)
{
    // A zero-delay timer fires once the event loop runs, which is inside the file dialog's modal
    // loop started by the click; the lambda then finds the dialog as the active modal widget.
    QTimer::singleShot(0, [path, title] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // A failed check here only returns from the lambda; the failure is still recorded for the
        // test.
        QVERIFY(dialog);
        if (title)
            *title = dialog->windowTitle() + u'|' + dialog->nameFilters().join(u';');
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // Calls the dialog's accept slot by name through the meta-object system, as a user's OK
        // would.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

}  // namespace

class TestBackupWindows : public QObject {
    Q_OBJECT
private slots:
    void backupWritesTheSetAndReconnects_data() { testing::addBackendRows(); }
    void backupWritesTheSetAndReconnects()
    {
        QFETCH(QString, backend);
        ClientFixture f(backend);
        const testing::TableRows before = f.rows();
        {
            SetBackupWindow w(f.dm);
            // Constructing the window alone already disconnects the data module.
            QVERIFY(!f.dm.isConnected());  // let go while the window is open
            w.show();
            QCOMPARE(w.objectName(), QStringLiteral("TForm38"));
            QCOMPARE(w.windowTitle(), QStringLiteral("数据备份"));
            QCOMPARE(w.size(), QSize(268, 243));
            QCOMPARE(w.nameBox()->text(), QStringLiteral("示例公司"));
            // The proposed name is the set code followed by "bk_data", e.g. "acct" gives
            // "acctbk_data".
            QCOMPARE(w.proposedName(), QStringLiteral("acctbk_data"));
            QVERIFY(!w.busyNote()->isVisible());
            QCOMPARE(w.busyNote()->text(), QStringLiteral("数据库正在备份之中......"));
            if (backend == u"sqlite")
                f.shoot(&w, QStringLiteral("TForm38"));

            // With the file box empty, only the request for a file name appears and nothing else
            // happens.
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
            QCOMPARE(f.prompt.texts(), QStringList{"请输入数据库备份文件名！"});
            QCOMPARE(f.prompt.entries().last().caption, QStringLiteral("信息提示"));

            f.prompt.clear();
            f.prompt.answer(Prompt::Answer::Cancel);
            const QString file = f.file(QStringLiteral("acctbk_data"));
            // Surrounding spaces are added on purpose: the file later appears at the trimmed path.
            w.fileBox()->setText(QStringLiteral("  ") + file + QStringLiteral(" "));
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
            // Answering Cancel to the confirmation stops before any file is written.
            QCOMPARE(f.prompt.texts(), QStringList{"确定要备份数据库吗?)"});
            QVERIFY(!QFile::exists(file));

            f.prompt.clear();
            f.prompt.answer(Prompt::Answer::Ok);
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
            QCOMPARE(f.prompt.texts(), (QStringList{"确定要备份数据库吗?)", "数据库备份完毕！"}));
            QVERIFY(QFile::exists(file));
            // After success the window allows no second run, and cancel now reads as the finish
            // button.
            QVERIFY(!w.okButton()->isEnabled());
            QCOMPARE(cancelText(w), QStringLiteral("完成"));
            QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        }
        // Destroying the window reconnects the data module with a valid work date.
        QVERIFY(f.dm.isConnected());
        QVERIFY(f.dm.session().workDate.isValid());
        // The file restores to what was backed up.
        f.dm.disconnectAccountSet();
        f.change();
        QVERIFY(f.sets.restore(QStringLiteral("acct"), f.file(QStringLiteral("acctbk_data"))).ok());
        QVERIFY(f.rows() == before);
    }

    void restoreReplacesTheSet_data() { testing::addBackendRows(); }
    void restoreReplacesTheSet()
    {
        QFETCH(QString, backend);
        ClientFixture f(backend);
        const QString file = f.file(QStringLiteral("saved"));
        // The data module lets go before the backup, then reconnects, so the window's own
        // disconnect can be checked below.
        f.dm.disconnectAccountSet();
        QVERIFY(f.sets.backup(QStringLiteral("acct"), file).ok());
        const testing::TableRows saved = f.rows();
        f.change();
        QVERIFY(f.dm.connectAccountSet().ok());
        {
            SetRestoreWindow w(f.dm);
            w.show();
            QCOMPARE(w.objectName(), QStringLiteral("TForm39"));
            QCOMPARE(w.windowTitle(), QStringLiteral("数据恢复"));
            QCOMPARE(w.size(), QSize(268, 243));
            QVERIFY(!f.dm.isConnected());

            w.fileBox()->setText(f.file(QStringLiteral("nothing")));
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
            QCOMPARE(f.prompt.texts(), QStringList{"没有找到该数据库文件，请核实！"});

            // "否" in the warning leaves everything.
            f.prompt.clear();
            // Two answers in order: Ok to the confirmation, then No to the deletion warning.
            f.prompt.answer({Prompt::Answer::Ok, Prompt::Answer::No});
            w.fileBox()->setText(file);
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
            QCOMPARE(f.prompt.texts(), (QStringList{"确定要恢复数据库吗?)", "该操作将删除现有数据库，确认恢复吗？"}));
            QCOMPARE(f.prompt.entries().last().caption, QStringLiteral("恢复警告"));
            // The set still holds the changed rows, so the No really stopped the restore.
            QVERIFY(f.rows() != saved);

            f.prompt.clear();
            f.prompt.answer({Prompt::Answer::Ok, Prompt::Answer::Yes});
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
            QCOMPARE(f.prompt.texts(),
                     (QStringList{"确定要恢复数据库吗?)", "该操作将删除现有数据库，确认恢复吗？", "数据库已被恢复，请核实！"}));
            QVERIFY(!w.okButton()->isEnabled());
            QCOMPARE(cancelText(w), QStringLiteral("完成"));
            if (backend == u"sqlite")
                f.shoot(&w, QStringLiteral("TForm39"));
            QVERIFY(f.rows() == saved);
            w.close();
        }
        QVERIFY(f.dm.isConnected());
        QVERIFY(f.dm.session().workDate.isValid());
    }

    // The set was deleted meanwhile (by setkeeper): made again from the file,
    // and the window stays ready for another file.
    void restoreOntoAMissingSet()
    {
        ClientFixture f;
        const QString file = f.file(QStringLiteral("saved"));
        f.dm.disconnectAccountSet();
        QVERIFY(f.sets.backup(QStringLiteral("acct"), file).ok());
        const testing::TableRows saved = f.rows();
        QVERIFY(f.dm.connectAccountSet().ok());
        SetRestoreWindow w(f.dm);
        w.show();
        // The set is dropped while the window is open, as another program could do.
        QVERIFY(f.fixture.server().drop(QStringLiteral("acct")).ok());
        // Only one answer is needed: with the set gone, the deletion warning is not shown, as the
        // message list below confirms.
        f.prompt.answer(Prompt::Answer::Ok);
        w.fileBox()->setText(file);
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), (QStringList{"确定要恢复数据库吗?)", "数据库恢复完成！"}));
        QCOMPARE(f.prompt.entries().last().caption, QStringLiteral("信息提示"));
        // Unlike the replacing restore, this one leaves the window usable with the file box
        // cleared.
        QVERIFY(w.okButton()->isEnabled());
        QCOMPARE(w.fileBox()->text(), QString());
        QVERIFY(f.rows() == saved);
        w.close();
        QVERIFY(f.dm.isConnected());
    }

    void failedRestoreSaysWhyAndKeepsTheSet()
    {
        ClientFixture f;
        const QString bad = f.file(QStringLiteral("bad"));
        // 4096 bytes of one repeated value, which cannot be read as a backup.
        BackupFixture::writeFile(bad, QByteArray(4096, '\x33'));
        SetRestoreWindow w(f.dm);
        w.show();
        const testing::TableRows before = f.rows();
        f.prompt.answer({Prompt::Answer::Ok, Prompt::Answer::Yes});
        w.fileBox()->setText(bad);
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        // Confirmation, warning, then the failure message.
        QCOMPARE(f.prompt.texts().size(), 3);
        // The window's own first line is followed by the backup layer's reason, which here starts
        // with the same prefix the library test expects for unreadable files.
        QVERIFY2(f.prompt.lastText().startsWith(QStringLiteral("数据库恢复失败，原有数据未作改动。\n\n备份文件")), qPrintable(f.prompt.lastText()));
        QCOMPARE(f.prompt.entries().last().kind, Prompt::Kind::Warning);
        QVERIFY(w.okButton()->isEnabled());
        // After a failure the window is not finished: cancel keeps its original text.
        QCOMPARE(cancelText(w), QStringLiteral("取消"));
        QVERIFY(f.rows() == before);
    }

    // Another workstation is in the set: said plainly, nothing started.
    void refusedWhileAnotherWorkstationIsIn()
    {
        ClientFixture f;
        const QString file = f.file(QStringLiteral("acctbk_data"));
        // A second connection held open makes the set count as in use by another workstation.
        f.fixture.connect(QStringLiteral("acct"), QStringLiteral("workstation2"));
        SetBackupWindow w(f.dm);
        w.show();
        w.fileBox()->setText(file);
        f.prompt.answer(Prompt::Answer::Ok);
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("数据库备份失败，\n\n其他操作人员正在使用本帐套，请等其退出后再进行操作！"));
        QVERIFY(!QFile::exists(file));
        QVERIFY(w.okButton()->isEnabled());
    }

    void fileDialogs()
    {
        ClientFixture f;
        const QString first = f.file(QStringLiteral("first"));
        // The restore dialog needs an existing file to select, so a one-byte file is made.
        BackupFixture::writeFile(first, "x");
        {
            SetRestoreWindow w(f.dm);
            w.show();
            QString seen;
            answerFileDialog(first, &seen);
            QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("openButton")), Qt::LeftButton);
            QCOMPARE(seen, QStringLiteral("读取文件|数据库文件 (*)"));
            QCOMPARE(w.fileBox()->text(), first);
            // Cancelled: the file chosen before stays.
            answerFileDialog(QString());
            QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("openButton")), Qt::LeftButton);
            QCOMPARE(w.fileBox()->text(), first);
        }
        {
            SetBackupWindow w(f.dm);
            w.show();
            QString seen;
            const QString target = f.file(QStringLiteral("target"));
            answerFileDialog(target, &seen);
            QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
            QCOMPARE(seen, QStringLiteral("保存文件|数据库文件 (*)"));
            QCOMPARE(w.fileBox()->text(), target);
        }
    }

    void choiceOpensTheChosenWindow_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void choiceOpensTheChosenWindow()
    {
        QFETCH(bool, restore);
        ClientFixture f;
        // Made with new and watched through a QPointer because the window frees itself when done;
        // the pointer becomes null then.
        QPointer<BackupChoiceWindow> w = new BackupChoiceWindow(&f.dm);
        w->show();
        QCOMPARE(w->objectName(), QStringLiteral("TForm29"));
        QCOMPARE(w->windowTitle(), QStringLiteral("备份和恢复"));
        QCOMPARE(w->size(), QSize(268, 243));
        QVERIFY(w->backupChoice()->isChecked());
        QCOMPARE(w->backupChoice()->text(), QStringLiteral("  数  据  备  份"));
        QCOMPARE(w->restoreChoice()->text(), QStringLiteral("  数  据  恢  复"));
        if (!restore)
            f.shoot(w, QStringLiteral("TForm29"));
        // For the backup row this sets the restore choice to false and leaves the default backup
        // choice checked.
        w->restoreChoice()->setChecked(restore);
        QString opened;
        // The chosen task window opens modally; the timer records its object name and closes it so
        // the click can return.
        QTimer::singleShot(0, [&opened] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            opened = modal->objectName();
            modal->close();
        });
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(opened, restore ? QStringLiteral("TForm39") : QStringLiteral("TForm38"));
        // Polls while processing events until the deferred deletion has happened or the timeout
        // expires.
        QTRY_VERIFY(!w);  // closed and freed once the task window is done
        QVERIFY(f.dm.isConnected());
    }

    // With Qt's Chinese translations installed (as both programs do at
    // start-up), the file dialog and its overwrite question speak Chinese.
    void fileDialogSpeaksChinese()
    {
        ClientFixture f;
        // Installs the translations into the test's own application, as both programs do at
        // start-up.
        QVERIFY(Localization::install(*QCoreApplication::instance()));
        const QString existing = f.file(QStringLiteral("old"));
        BackupFixture::writeFile(existing, "x");
        SetBackupWindow w(f.dm);
        w.show();
        QStringList seen;
        QString question;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Enlarged only so the screenshot shows the whole dialog.
            dialog->resize(800, 500);
            f.shoot(dialog, QStringLiteral("backup-file-dialog"));
            for (const char *label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                seen << dialog->findChild<QLabel *>(QLatin1String(label))->text();
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            seen << buttons->button(QDialogButtonBox::Save)->text() << buttons->button(QDialogButtonBox::Cancel)->text();
            // The file is there already: the question comes, "否" keeps the dialog open.
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                question = box->text();
                for (QAbstractButton *b : box->buttons())
                    question += u'|' + b->text();
                box->button(QMessageBox::No)->click();
            });
            dialog->selectFile(existing);
            // Accepting an existing file name brings up the overwrite question; its No keeps the
            // dialog open, and the reject that follows then cancels it, so the file box stays
            // empty.
            QMetaObject::invokeMethod(dialog, "accept");
            dialog->reject();
        });
        QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
        QCOMPARE(seen, (QStringList{"查找范围：", "文件名称(&N)：", "文件类型：", "保存(&S)", "取消"}));
        QCOMPARE(question, QStringLiteral("old 已存在。\n您想要替换它吗？|是(&Y)|否(&N)"));
        QVERIFY(w.fileBox()->text().isEmpty());
    }

    // The choice window and the task window it opens sit over the middle of
    // the main window, not in the screen's corner.
    void windowsCentredOnTheMainWindow()
    {
        ClientFixture f;
        QWidget main;
        main.setGeometry(120, 80, 1000, 760);
        main.show();
        QPointer<BackupChoiceWindow> w = new BackupChoiceWindow(&f.dm, &main);
        // Adds the dialog flag the main window uses when it opens this window, so the window
        // centres over its parent.
        w->setWindowFlags(w->windowFlags() | Qt::Dialog);  // as the main window opens it
        w->show();
        // Both centres must match exactly, not just lie on the same screen.
        QCOMPARE(w->frameGeometry().center(), main.frameGeometry().center());
        QPoint taskCentre;
        QTimer::singleShot(0, [&taskCentre] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            taskCentre = modal->frameGeometry().center();
            modal->close();
        });
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        // The task window opened from the choice window is centred over the same main window too.
        QCOMPARE(taskCentre, main.frameGeometry().center());
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
