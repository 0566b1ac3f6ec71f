#include "engine/imports/CsvFile.h"

#include <QFile>
#include <QStringDecoder>

namespace CsvFile {

db::Result decode(const QByteArray &bytes, QString *text, QString *encoding)
{
    // The explicit prefix test limits this branch to the UTF-8 mark and the two UTF-16 marks,
    // whatever else encodingForData would report.
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
        bom && bytes.size() >= 2 && (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
        QStringDecoder decoder(*bom, QStringDecoder::Flag::Stateless);
        *text = decoder.decode(bytes);
        // If the mark survives decoding as U+FEFF it is removed, otherwise the first title would
        // begin with it and match no field.
        if (text->startsWith(QChar(0xFEFF)))
            text->remove(0, 1);
        *encoding = *bom == QStringConverter::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("UTF-16");
        if (decoder.hasError())
            return db::Result::refused(QStringLiteral("文件含有无法识别的字符，请另存为UTF-8编码的CSV文件！"));
        return {};
    }
    // Without a mark, strict UTF-8 is tried first, so plain ASCII files also come out as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *encoding = QStringLiteral("UTF-8");
        return {};
    }
    // The GB18030 codec depends on what the local Qt build provides, hence the validity check
    // before use.
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (!gb.isValid())
        return db::Result::failure(QStringLiteral("本机不能读取GB18030编码的文件，请另存为UTF-8编码的CSV文件！"));
    *text = gb.decode(bytes);
    *encoding = QStringLiteral("GB18030");
    // The encoding is recorded even when the decode fails.
    if (gb.hasError())
        return db::Result::refused(QStringLiteral("文件含有无法识别的字符，请另存为UTF-8编码的CSV文件！"));
    return {};
}

db::Result parse(const QString &text, CsvTable *table)
{
    table->titles.clear();
    table->records.clear();
    QList<CsvRecord> records;
    CsvRecord record;
    QString field;
    // Counts physical lines, including breaks inside quoted fields, so each record keeps the file
    // line it starts on.
    int line = 1;
    record.line = 1;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the field began with a quote
    // Line where the still-open quote began, used in the unclosed-quote message.
    int quoteLine = 0;
    auto endField = [&] {
        record.fields << field;
        field.clear();
        wasQuoted = false;
    };
    // Records whose fields are all blank after trimming are dropped, e.g. a line of only ",,,";
    // the next record starts on the current line.
    auto endRecord = [&] {
        endField();
        bool blank = true;
        for (const QString &f : std::as_const(record.fields))
            if (!f.trimmed().isEmpty())
                blank = false;
        if (!blank)
            records << record;
        record = CsvRecord{};
        record.line = line;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
                continue;
            }
            // An LF or a lone CR counts a line; for CRLF the CR is skipped below and its LF is
            // counted once.
            if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text.at(i + 1) == u'\n')))
                ++line;
            // A line break inside a field is kept as "\n".
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                continue;
            field += c == u'\r' ? QChar(u'\n') : c;
            continue;
        }
        // A quote opens a quoted field only when nothing but spaces precedes it, and those spaces
        // are discarded; a quote anywhere else, even after a closing quote, is kept as text.
        if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            field.clear();
            quoted = wasQuoted = true;
            quoteLine = line;
            continue;
        }
        if (c == u',') {
            endField();
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            ++line;
            endRecord();
            continue;
        }
        field += c;
    }
    if (quoted)
        return db::Result::refused(QStringLiteral("第%1行的引号没有结束！").arg(quoteLine));
    // A file that ends with a line break has already closed its last record here, so no empty
    // record is added.
    if (!field.isEmpty() || !record.fields.isEmpty())
        endRecord();
    if (records.isEmpty() || records.first().line != 1)
        return db::Result::refused(QStringLiteral("文件的第1行应当是列标题！"));
    table->titles = records.takeFirst().fields;
    table->records = records;
    return {};
}

db::Result read(const QString &path, CsvTable *table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return db::Result::refused(QStringLiteral("文件%1不能打开！").arg(path));
    QString text;
    if (db::Result r = decode(file.readAll(), &text, &table->encoding); !r)
        return r;
    return parse(text, table);
}

}  // namespace CsvFile
