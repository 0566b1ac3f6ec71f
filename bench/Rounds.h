#pragma once
// Figures that cannot flatter: the program and its baselines are timed in
// the same rounds, the order rotating so none always runs first (on warm
// caches, or while a neighbour is busy), and each figure is the median of the
// per-round ratios, with their minimum beside it.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace bench {

// Milliseconds of every piece of work, once per round: times[round][piece].
QList<QList<double>> timeRounds(const QList<std::function<void()>> &work, int rounds);

struct Figure {
    double median = 0;
    double min = 0;
    int rounds = 0;
};
Figure figureOf(QList<double> ratios);
// The per-round ratios of piece `program` over piece `baseline`.
Figure ratioOf(const QList<QList<double>> &times, int program, int baseline);
// The median of one piece's times.
double medianOf(const QList<QList<double>> &times, int piece);

// "ratio <name> <median> min <min> rounds <n>"
void printRatio(const QString &name, const Figure &figure);
// "peak_mib <name> <mib>"
void printPeak(const QString &name, double mib);

// Peak resident memory of this process in KiB (VmHWM), -1 when unknown.
long peakKib();
// Runs this program again with `arguments` and reads the peak KiB the child
// prints as its last line of output (-1 when it printed none).
long childPeakKib(const QStringList &arguments);

// "1m", "3m", "100k" for round sizes, else the number.
QString sizeLabel(qint64 n);

}  // namespace bench
