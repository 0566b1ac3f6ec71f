/*
 * Finds the shipped data folder, from the DURORA_DATA variable or beside the program, and builds
 * the catalogue, template and backup paths from it.
 */
#include "setmanager/DataFiles.h"

#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace setmanager {

namespace {
bool holdsFiles(const QString &dir)
{
    // A folder qualifies only when both "system" and "template" exist in it as regular files.
    return QFileInfo(QDir(dir).filePath(QStringLiteral("system"))).isFile()
        && QFileInfo(QDir(dir).filePath(QStringLiteral("template"))).isFile();
}
}  // namespace

QString DataFiles::dataDir()
{
    const QString fromEnv = qEnvironmentVariable("DURORA_DATA");
    // A DURORA_DATA folder is used as given, without checking that it holds the files.
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    const QDir exe(QCoreApplication::applicationDirPath());
    // data/ beside the program is tried before ../data.
    for (const QString &candidate : {exe.filePath(QStringLiteral("data")), exe.filePath(QStringLiteral("../data"))}) {
        if (holdsFiles(candidate))
            return QDir(candidate).absolutePath();
    }
    return {};
}

QString DataFiles::catalogueFile()
{
    const QString dir = dataDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("system"));
}

QString DataFiles::templateFile()
{
    const QString dir = dataDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("template"));
}

QString DataFiles::backupDir()
{
    return QDir(Settings::homeDir()).filePath(QStringLiteral("backup"));
}

}  // namespace setmanager
