#pragma once
// What every step window shares: fixed size, centred, a picture strip, a
// button row, and closing it ends the run.
#include <QDialog>
#include <QGuiApplication>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace setmanager {

class Wizard;
class WizardPicture;

class WizardWindow : public QDialog {
    Q_OBJECT
public:
    // Window: the wizard's main frame (system menu and minimise);
    // Dialog: a dialog frame, where Esc cancels.
    enum class Frame { Window, Dialog };

    WizardWindow(Wizard &wizard, Frame frame, const QString &objectName, const QString &caption, QSize size,
                 int pictureHeight);

    QPushButton *button(const QString &objectName) const;

protected:
    Wizard &wizard() const { return m_wizard; }
    QVBoxLayout *body() const { return m_body; }
    // Buttons sit right-aligned in the bottom row, in the order added.
    QPushButton *addButton(const QString &objectName, const QString &text, const QString &shortcut = QString());
    // A read-only name box or a text box, and a label above it.
    QLineEdit *addLabelledBox(QLayout *layout, const QString &objectName, const QString &label);
    QLabel *busyLabel(const QString &text);
    // The task is over: no way forward or back, "取消" becomes "完成".
    void finishTask(QPushButton *next, QPushButton *back, QPushButton *cancel);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    Wizard &m_wizard;
    Frame m_frame;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

// A file-name box with its browse button.
class FileNameBox : public QWidget {
    Q_OBJECT
public:
    explicit FileNameBox(const QString &objectName, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QToolButton *browseButton() const { return m_button; }

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};

// The hourglass while a long step runs; the label, if any, shows meanwhile.
class BusyScope {
public:
    explicit BusyScope(QLabel *label = nullptr);
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    QLabel *m_label;
};

}  // namespace setmanager
