#pragma once
// The backdrop ("TForm9"): a borderless child that fills the empty client
// area of the main window with a picture. It refuses every close, so it
// stays for the whole run and is what is active when no business window is.
#include <QWidget>

class Backdrop : public QWidget {
    Q_OBJECT
public:
    explicit Backdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
