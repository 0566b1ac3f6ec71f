/*
 * Times a list of work pieces round after round and turns the times into median and minimum
 * figures, which it prints. timeRounds fills times[round][piece], and ratioOf or medianOf reduce
 * one or two of those columns through figureOf. It also reads peak memory from /proc, either for
 * this process or for a child run of the same executable, and formats round sizes as short labels.
 */
#include "bench/Rounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace bench {

QList<QList<double>> timeRounds(const QList<std::function<void()>> &work, int rounds)
{
    QList<QList<double>> times;
    for (int r = 0; r < rounds; ++r) {
        QList<double> ms(work.size());
        for (int k = 0; k < work.size(); ++k) {
            // Rotates which piece starts: with three pieces, round 0 runs 0,1,2, round 1 runs
            // 1,2,0 and round 2 runs 2,0,1. Each time is still stored under the piece's own index.
            const int piece = (r + k) % work.size();
            QElapsedTimer t;
            t.start();
            work.at(piece)();
            ms[piece] = t.nsecsElapsed() / 1e6;
        }
        times << ms;
    }
    return times;
}

Figure figureOf(QList<double> ratios)
{
    Figure f;
    if (ratios.isEmpty())
        return f;
    std::sort(ratios.begin(), ratios.end());
    const qsizetype n = ratios.size();
    // After sorting, the middle value (or the mean of the two middle values) is the median and the
    // first value is the minimum: {4,1,3,2} gives median 2.5, min 1, rounds 4.
    f.median = n % 2 ? ratios.at(n / 2) : (ratios.at(n / 2 - 1) + ratios.at(n / 2)) / 2;
    f.min = ratios.first();
    f.rounds = int(n);
    return f;
}

Figure ratioOf(const QList<QList<double>> &times, int program, int baseline)
{
    QList<double> ratios;
    for (const QList<double> &round : times)
        ratios << round.at(program) / round.at(baseline);
    return figureOf(ratios);
}

double medianOf(const QList<QList<double>> &times, int piece)
{
    QList<double> ms;
    for (const QList<double> &round : times)
        ms << round.at(piece);
    return figureOf(ms).median;
}

void printRatio(const QString &name, const Figure &figure)
{
    std::printf("ratio %s %.4g min %.4g rounds %d\n", qPrintable(name), figure.median, figure.min, figure.rounds);
    std::fflush(stdout);
}

void printPeak(const QString &name, double mib)
{
    std::printf("peak_mib %s %.1f\n", qPrintable(name), mib);
    std::fflush(stdout);
}

long peakKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

long childPeakKib(const QStringList &arguments)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    child.waitForFinished(-1);
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    bool ok = false;
    const long kib = lines.last().trimmed().toLong(&ok);
    // The last line counts only when it parses as a number and the child exited with code 0;
    // otherwise the result is -1.
    return ok && child.exitCode() == 0 ? kib : -1;
}

QString sizeLabel(qint64 n)
{
    // Only exact multiples shrink: 3000000 gives "3m", 100000 gives "100k", and 1500 stays "1500".
    if (n >= 1000000 && n % 1000000 == 0)
        return QString::number(n / 1000000) + u'm';
    if (n >= 1000 && n % 1000 == 0)
        return QString::number(n / 1000) + u'k';
    return QString::number(n);
}

}  // namespace bench
