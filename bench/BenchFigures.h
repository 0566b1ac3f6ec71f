#pragma once
// How the benchmarks report, so that no figure flatters: the program and its
// bare counterpart run in turn within each round, every round gives one
// ratio, and a figure is the median of those ratios (its minimum printed
// beside it). Peak memory is measured in child processes that do one thing
// each, the program's and the bare one.
#include "bench/BenchServer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace bench {

class Figure {
public:
    explicit Figure(QString name) : m_name(std::move(name)) {}
    // Milliseconds (or any unit, the same on both sides) of one round.
    void add(double program, double bare);
    double median() const;
    double min() const;
    // "ratio <name><suffix> <median>" and "ratio <name><suffix>_min <min>" on
    // standard output; the median times on standard error.
    void print(const QString &suffix) const;

private:
    QString m_name;
    QList<double> m_ratios, m_program, m_bare;
};

// One untimed run of each, then `rounds` rounds of both in turn (which goes
// first alternates). Each callable returns its own milliseconds, so set-up
// it needs stays outside its timer.
Figure interleave(const QString &name, int rounds, const std::function<double()> &program,
                  const std::function<double()> &bare);

// Peak resident memory of this process so far (VmHWM), KiB.
long peakKib();
// Runs this program again with the arguments; the KiB it prints last.
long childPeakKib(const QStringList &arguments);
// "peak_mib <name> <program MiB>" and "ratio peak_<name> <program/bare>".
void printPeak(const QString &name, long programKib, long bareKib);

}  // namespace bench
