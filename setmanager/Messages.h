/*
 * Inline functions that each build one fixed Chinese text for the user: a message-box caption,
 * messages for empty or unreachable computer and server names, the rules for an account set's
 * code, name, user name and password, missing template, catalogue and backup files, and the
 * questions and results of deleting, backing up and restoring a database. Because they are inline
 * in a header, many files can include them without duplicate definitions.
 */
#pragma once
// The texts setkeeper shows, in one place so the wizard and the command line
// say the same thing.
#include <QString>

namespace setmanager::msg {

inline QString infoCaption() { return QStringLiteral("信息提示"); }

inline QString computerNameEmpty() { return QStringLiteral("计算机名不能为空！"); }
inline QString serverNameEmpty() { return QStringLiteral("服务器名不能为空！"); }
inline QString serverUnknown() { return QStringLiteral("服务器连接失败！可能是所输入的服务器名有误，请重新输入。"); }
inline QString serverUnreachable() { return QStringLiteral("服务器连接失败！请检查数据库连接!"); }

// The code must be 3 to 10 letters and digits, and the name and user name at most 10 characters;
// these texts only report rules that callers check.
inline QString codeEmpty() { return QStringLiteral("帐套编码不能为空！"); }
inline QString codeRule() { return QStringLiteral("帐套编码由3-10位字母和数字组成！"); }
inline QString codeDuplicate() { return QStringLiteral("帐套编码不能重复！"); }
inline QString nameEmpty() { return QStringLiteral("帐套名称不能为空！"); }
inline QString nameTooLong() { return QStringLiteral("帐套名称不能超过10个字符！"); }
inline QString nameControlCharacter() { return QStringLiteral("帐套名称不能含有换行符等控制字符！"); }
inline QString adminControlCharacter() { return QStringLiteral("用户名称不能含有换行符等控制字符！"); }
inline QString adminEmpty() { return QStringLiteral("用户名称不能为空！"); }
inline QString adminTooLong() { return QStringLiteral("用户名称不能超过10个字符！"); }
inline QString passwordEmpty() { return QStringLiteral("密码不能为空！"); }
inline QString passwordMismatch() { return QStringLiteral("两次输入的密码不一致！"); }
inline QString noSuchAccountSet() { return QStringLiteral("没有找到该帐套！"); }
inline QString templateMissing() { return QStringLiteral("没有找到帐套模板文件 data/template，请核实！"); }
inline QString catalogueFileMissing() { return QStringLiteral("没有找到帐套目录文件 data/system，请核实！"); }
inline QString notAnAccountSetBackup() { return QStringLiteral("该文件不是帐套的备份文件，请核实！"); }

inline QString deleteQuestion() { return QStringLiteral("该操作将删除现有数据库，确认删除吗？"); }
inline QString deleteCaption() { return QStringLiteral("警告"); }
inline QString deleted() { return QStringLiteral("数据库删除成功！"); }

// RestoreWindow shows chooseDatabase through checkNameChosen, and backupFileEmpty when its file
// box is blank.
inline QString chooseDatabase() { return QStringLiteral("请选择数据库名称！"); }
inline QString backupFileEmpty() { return QStringLiteral("请输入数据库备份文件名！"); }
inline QString backupQuestion() { return QStringLiteral("确定要备份数据库吗?)"); }
inline QString backupDone() { return QStringLiteral("数据库备份完毕！"); }
inline QString serverFailed() { return QStringLiteral("连接数据库失败，\n\n请核实是否已正确安装 MS SQL Server2000！"); }

inline QString backupFileMissing() { return QStringLiteral("没有找到该数据库文件，请核实！"); }
inline QString restoreQuestion() { return QStringLiteral("确定要恢复数据库吗?)"); }
// Shown before restoring over a database that already exists; afterwards restoredNew follows a
// restore into a database that did not exist, and restoredOver follows one that replaced a
// database.
inline QString restoreReplaceQuestion() { return QStringLiteral("该操作将删除现有数据库，确认恢复吗？"); }
inline QString restoreReplaceCaption() { return QStringLiteral("恢复警告"); }
inline QString restoredNew() { return QStringLiteral("数据库恢复完成！"); }
inline QString restoredOver() { return QStringLiteral("数据库已被恢复，请核实！"); }

}  // namespace setmanager::msg
