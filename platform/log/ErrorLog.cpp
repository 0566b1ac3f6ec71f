/*
 * Appends timestamped one-line entries to a log file in the home folder. When the next line would
 * push the file past the cap, the file is first renamed to a ".1" copy. One process-wide mutex
 * guards both the cap and each write, so entries from different threads do not interleave and a
 * rotation does not race a write.
 */
#include "platform/log/ErrorLog.h"

#include "platform/settings/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &logMutex()
{
    static QMutex m;
    return m;
}

qint64 &cap()
{
    // Starts at DefaultCap; setCap() replaces it under the same mutex that write() holds.
    static qint64 bytes = ErrorLog::DefaultCap;
    return bytes;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

QString ErrorLog::filePath() { return QDir(Settings::homeDir()).filePath(QStringLiteral("durora.log")); }

void ErrorLog::setCap(qint64 bytes)
{
    QMutexLocker lock(&logMutex());
    cap() = bytes;
}

void ErrorLog::write(const QString &topic, const QString &text)
{
    QString flat = text;
    // Line breaks become blanks, so each entry stays on one line of the file.
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    const QByteArray line = QStringLiteral("%1 [%2] %3\n")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), topic, flat)
                                .toUtf8();
    QMutexLocker lock(&logMutex());
    const QString path = filePath();
    QFile file(path);
    // Example: with the 1,048,576-byte default cap, a 1,048,500-byte file and a 100-byte line
    // total 1,048,600, so the file rotates and the line starts a fresh one.
    if (file.exists() && file.size() + line.size() > cap()) {
        const QString old = path + QStringLiteral(".1");
        // Removed first because QFile::rename does not overwrite an existing file.
        QFile::remove(old);
        QFile::rename(path, old);
    }
    // Created with the owner's rights only, so no other user reads it even for a moment.
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly, kOwnerOnly))
        return;
    // A file left by an older program may be wider open.
    file.setPermissions(kOwnerOnly);
    file.write(line);
}
