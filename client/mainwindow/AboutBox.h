#pragma once
// "关于(&A)...": the About box titled "vivavav V1.08" with the program's icon.
#include <QDialog>

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);
    static QString title();
};
