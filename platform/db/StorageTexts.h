#pragma once
// What the storage layer tells a clerk when a database or a file cannot be
// made, found, written or removed: the system's own words, one place.
#include <QString>

namespace db::texts {

inline QString databaseExists(const QString &name) { return QStringLiteral("数据库 %1 已经存在！").arg(name); }
inline QString databaseMissing(const QString &name) { return QStringLiteral("数据库 %1 不存在！").arg(name); }
inline QString cannotUpgrade(const QString &name, const QString &why)
{
    return QStringLiteral("帐套 %1 不能升级到本系统的版本：%2").arg(name, why);
}
inline QString notOfThisSystem(const QString &name) { return QStringLiteral("数据库 %1 不是本系统的帐套！").arg(name); }
inline QString invalidName(const QString &name) { return QStringLiteral("数据库名称“%1”无效！").arg(name); }
inline QString cannotCreate(const QString &path) { return QStringLiteral("不能建立 %1，请检查文件夹和权限！").arg(path); }
inline QString cannotWrite(const QString &path) { return QStringLiteral("不能写入 %1，请检查文件夹和权限！").arg(path); }
inline QString cannotRemove(const QString &path) { return QStringLiteral("不能删除 %1，请检查文件是否被占用！").arg(path); }

}  // namespace db::texts
