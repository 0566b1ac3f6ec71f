/*
 * Builds a fixed-size About dialog on a grid: the application icon spans three rows on the left.
 * Beside it are the bold title from title(), a product line and the running Qt version with the
 * operating system's name. An OK button at the bottom right accepts. title() is shared by the
 * window caption and the bold label.
 */
#include "client/mainwindow/AboutBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>

AboutBox::AboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(title());
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->setHorizontalSpacing(16);

    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon, 0, 0, 3, 1);

    auto *name = new QLabel(title(), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("durora 服装批发进销存"), this), 1, 1);
    // qVersion() is the Qt library loaded at run time, not the one compiled against.
    layout->addWidget(new QLabel(QStringLiteral("Qt %1, %2").arg(QString::fromLatin1(qVersion()), QSysInfo::prettyProductName()), this), 2, 1);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 3, 1, Qt::AlignRight);
    // Taken after every widget is added, so the fixed size fits them all and the box cannot be
    // resized.
    setFixedSize(sizeHint());
}

QString AboutBox::title() { return QStringLiteral("vivavav V1.08"); }
