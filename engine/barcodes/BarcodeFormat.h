#pragma once
// What a barcode text may be: an EAN-13 or UPC-A code whose check digit is
// right, or Code 128 text (printable ASCII) up to 20 characters. Our own
// codes are EAN-13 in the in-store range: "2", eleven digits of a serial
// number, the check digit.
#include <QString>
#include <QStringList>

namespace BarcodeFormat {

enum class Symbology { Ean13, UpcA, Code128 };

constexpr int MaxLength = 20;

// The EAN/UPC check digit (0..9) of the digits before it; -1 when the text
// is not all digits.
int checkDigit(QStringView digits);

// Empty when the code may be stored or scanned; otherwise why not, in the
// system's words.
QString problem(const QString &code);

// How an acceptable code is drawn: 13 digits EAN-13, 12 digits UPC-A, else Code 128.
Symbology symbologyOf(const QString &code);

// The forms under which a scanned code may be stored: a UPC-A code also
// arrives as EAN-13 with a leading 0, and the other way round.
QStringList lookupForms(const QString &code);

// Our in-store EAN-13 code with the serial number (1 .. 99999999999).
QString inStoreCode(qint64 serial);
// The serial number of one of our in-store codes; 0 for any other code.
qint64 inStoreSerial(const QString &code);

}  // namespace BarcodeFormat
