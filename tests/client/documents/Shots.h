#pragma once
// Pictures of windows for a person to look at: saved only when DURORA_SHOTS
// names a folder.
#include <QDir>
#include <QPixmap>
#include <QWidget>

inline void shot(QWidget *widget, const char *name)
{
    const QString dir = qEnvironmentVariable("DURORA_SHOTS");
    if (!dir.isEmpty())
        widget->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}
