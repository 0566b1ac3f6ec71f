#pragma once
// What the client's backup and restore windows share: the picture strip, the
// account set's name, the file box with its button, the busy note with a
// progress bar, and "确定" / "取消" (which becomes "完成"). The client's
// shared connection is let go while the window is open and taken up again
// (the working date read anew) when it closes. The work runs off the
// window's thread so the window keeps drawing.
#include "platform/db/DbError.h"

#include <QDialog>
#include <functional>

class DataModule;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class SetFileDialog : public QDialog {
    Q_OBJECT
public:
    ~SetFileDialog() override;

    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *fileBox() const { return m_file; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *busyNote() const { return m_busy; }
    QProgressBar *progress() const { return m_progress; }

    // The folder the file dialogs open in: "backup" beside the program.
    static QString backupFolder();
    static QString infoCaption();  // "信息提示"

protected:
    struct Texts {
        QString objectName;
        QString caption;
        QString nameLabel;
        QString fileLabel;
        QString busyText;
        QString buttonName;  // the file button's objectName
    };
    SetFileDialog(DataModule &dm, const Texts &texts, QWidget *parent);

    DataModule &dataModule() const { return m_dm; }
    QString databaseName() const;
    QString fileName() const;  // the file box, trimmed

    // Checks the two boxes in order: false, after saying so, when one is empty.
    bool checkBoxes();
    // Runs work on a worker thread, showing the busy note and the progress
    // bar meanwhile; the buttons are off until it ends.
    db::Result runInBackground(const std::function<db::Result()> &work);
    // Done: "确定" off and "取消" reads "完成".
    void markFinished();

    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    virtual void browse() = 0;
    virtual void accept() override = 0;

    DataModule &m_dm;
    QLineEdit *m_name;
    QLineEdit *m_file;
    QToolButton *m_browse;
    QLabel *m_busy;
    QProgressBar *m_progress;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_working = false;
    bool m_reconnected = false;
};
