/*
 * Validates and derives retail barcodes: a check digit with weights 3 and 1, readable error
 * messages, a symbology chosen by digit count, the 12- and 13-digit forms of one code for lookups,
 * and in-store codes. An in-store code is prefix 2, an 11-digit zero-padded serial and a check
 * digit, and inStoreSerial reads the serial back.
 */
#include "engine/barcodes/BarcodeFormat.h"

namespace BarcodeFormat {

namespace {

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

constexpr int kInStoreDigits = 11;
const QChar kInStorePrefix = u'2';

}  // namespace

int checkDigit(QStringView digits)
{
    if (!allDigits(digits))
        return -1;
    // Weights 3 and 1 alternate from the digit next to the check digit.
    int sum = 0;
    bool three = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int d = digits[i].unicode() - u'0';
        sum += three ? 3 * d : d;
        three = !three;
    }
    return (10 - sum % 10) % 10;
}

QString problem(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("条码不能为空！");
    if (code.size() > MaxLength)
        return QStringLiteral("条码不能超过%1个字符！").arg(MaxLength);
    for (const QChar c : code)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return QStringLiteral("条码只能由字母、数字和符号组成！");
    if (code.startsWith(u' ') || code.endsWith(u' '))
        return QStringLiteral("条码前后不能有空格！");
    if ((code.size() == 13 || code.size() == 12) && allDigits(code)) {
        if (checkDigit(QStringView(code).left(code.size() - 1)) != code.back().unicode() - u'0')
            return QStringLiteral("条码%1的校验位不对！").arg(code);
    }
    return {};
}

Symbology symbologyOf(const QString &code)
{
    if (allDigits(code) && code.size() == 13)
        return Symbology::Ean13;
    if (allDigits(code) && code.size() == 12)
        return Symbology::UpcA;
    return Symbology::Code128;
}

QStringList lookupForms(const QString &code)
{
    QStringList forms{code};
    if (!allDigits(code))
        return forms;
    // A 12-digit code is also searched with a leading zero, and a 13-digit code starting with 0
    // also without it, so either spelling finds the same goods.
    if (code.size() == 12)
        forms << u'0' + code;
    else if (code.size() == 13 && code.startsWith(u'0'))
        forms << code.mid(1);
    return forms;
}

QString inStoreCode(qint64 serial)
{
    // Serial 1 gives body 200000000001; the rightmost 1 weighs 3 and the leading 2 weighs 1, so
    // the sum is 5, the check digit is (10 - 5) % 10 = 5 and the code is 2000000000015.
    const QString body = kInStorePrefix + QStringLiteral("%1").arg(serial, kInStoreDigits, 10, QChar(u'0'));
    return body + QChar(u'0' + checkDigit(body));
}

qint64 inStoreSerial(const QString &code)
{
    // Any code not shaped this way, including one with a wrong check digit, gives 0.
    if (code.size() != 13 || !code.startsWith(kInStorePrefix) || !problem(code).isEmpty())
        return 0;
    return code.mid(1, kInStoreDigits).toLongLong();
}

}  // namespace BarcodeFormat
