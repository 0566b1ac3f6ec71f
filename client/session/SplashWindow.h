#pragma once
// The splash ("TForm1"): borderless, 362 x 259, centred, the picture with
// "V 1.08" in the upper right corner; it closes itself after two seconds.
#include <QWidget>

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
