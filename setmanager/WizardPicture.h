#pragma once
// The picture strip at the top of every wizard window.
#include <QWidget>

namespace setmanager {

class WizardPicture : public QWidget {
    Q_OBJECT
public:
    WizardPicture(const QString &title, int height, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

}  // namespace setmanager
