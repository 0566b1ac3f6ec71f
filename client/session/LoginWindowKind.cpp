/*
 * Provides the two fixed LoginWindowKind values as function-local statics, built once on first use
 * and returned by reference, so a LoginWindow can keep a reference to them.
 */
#include "client/session/LoginWindowKind.h"

const LoginWindowKind &LoginWindowKind::login()
{
    static const LoginWindowKind k{QStringLiteral("TForm3"), QSize(257, 229), QStringLiteral("用 户"),
                                   QStringLiteral("密 码"), QStringLiteral("你无权进入系统，程序将停止运行！"), true};
    return k;
}

const LoginWindowKind &LoginWindowKind::operatorChange()
{
    static const LoginWindowKind k{QStringLiteral("TForm42"), QSize(265, 257), QStringLiteral("用  户"),
                                   QStringLiteral("密  码"), QStringLiteral("不能更换操作人员！"), false};
    return k;
}
