#pragma once
// What the storage layer tells a clerk: a database or a file that cannot be
// made, found, written or removed, and every kind of database failure, each
// by its real cause. The system's own words, one place.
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

// A restore, create or delete holds the database right now.
inline QString busy() { return QStringLiteral("数据库正在恢复或删除，请稍后再试！"); }
inline QString inUse() { return QStringLiteral("数据库正在使用中，请先关闭所有连接到该帐套的程序！"); }
inline QString contention() { return QStringLiteral("数据正被其他用户使用，请稍后再试！"); }
inline QString keyViolation() { return QStringLiteral("关键字重复，请重新输入！"); }
inline QString missingValue() { return QStringLiteral("必须输入的内容不能为空！"); }
inline QString failed() { return QStringLiteral("数据库操作失败，详细情况已记入日志！"); }

// The server does not answer a new connection.
inline QString serverUnreachable() { return QStringLiteral("无法连接数据库服务器，请检查网络和数据库服务器！"); }
// A connection that worked is gone; the program connects again by itself.
inline QString connectionLost() { return QStringLiteral("与数据库服务器的连接已断开，正在重新连接，请稍后重试！"); }
inline QString reconnected() { return QStringLiteral("已重新连接到数据库服务器。"); }
// SQLite: the data folder or the database file cannot be written.
inline QString readOnlyFolder(const QString &folder)
{
    return QStringLiteral("数据文件夹 %1 是只读的，不能保存，请检查文件夹的权限！").arg(folder);
}
inline QString readOnly() { return QStringLiteral("数据库文件是只读的，不能保存，请检查数据文件夹的权限！"); }
inline QString cannotOpenFile() { return QStringLiteral("不能打开数据库文件，请检查数据文件夹和权限！"); }
inline QString damaged() { return QStringLiteral("数据库文件已损坏，请从备份恢复！"); }
// The server takes no writes (a standby).
inline QString serverReadOnly() { return QStringLiteral("数据库服务器只允许查询，不能保存！"); }
inline QString storageFull() { return QStringLiteral("磁盘空间已满，数据没有保存，请清理磁盘后再试！"); }

// A value the column cannot hold; name is what the window calls the field.
inline QString tooLong(const QString &name, int width)
{
    return QStringLiteral("%1 内容过长，最多 %2 个字符！").arg(name, QString::number(width));
}
inline QString invalidCharacter() { return QStringLiteral("输入的内容含有无效字符！"); }

}  // namespace db::texts
