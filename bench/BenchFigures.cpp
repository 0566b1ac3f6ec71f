/*
 * Collects paired timings of the program and its bare counterpart into a Figure, whose per-round
 * ratios give the median and minimum it prints. interleave drives the two timed callables and
 * fills the Figure through add, and print reads it back. Peak memory comes from VmHWM in /proc,
 * either for this process or for a child run of the same executable, and printPeak reports one
 * figure per side.
 */
#include "bench/BenchFigures.h"

#include "bench/BenchServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace bench {

namespace {
// Takes the list by value, so sorting leaves the caller's list alone; an empty list gives 0. An
// odd size picks the middle element and an even size averages the two middle ones: {3,1,2,4} sorts
// to {1,2,3,4} and gives 2.5.
double medianOf(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
}  // namespace

void Figure::add(double program, double bare)
{
    m_program << program;
    m_bare << bare;
    // A bare time of zero or less records a ratio of 0 instead of dividing, and that 0 then counts
    // toward the median and the minimum.
    m_ratios << (bare > 0 ? program / bare : 0);
}

double Figure::median() const { return medianOf(m_ratios); }

double Figure::min() const { return m_ratios.isEmpty() ? 0 : *std::min_element(m_ratios.begin(), m_ratios.end()); }

void Figure::print(const QString &suffix) const
{
    std::printf("ratio %s%s %.2f\n", qPrintable(m_name), qPrintable(suffix), median());
    std::printf("ratio %s%s_min %.2f\n", qPrintable(m_name), qPrintable(suffix), min());
    std::fflush(stdout);
    std::fprintf(stderr, "  %s%s: program %.1f ms, bare %.1f ms (medians of %lld rounds)\n", qPrintable(m_name),
                 qPrintable(suffix), medianOf(m_program), medianOf(m_bare), static_cast<long long>(m_ratios.size()));
}

Figure interleave(const QString &name, int rounds, const std::function<double()> &program,
                  const std::function<double()> &bare)
{
    // One warm-up call of each side, whose times are discarded.
    program();
    bare();
    Figure f(name);
    for (int i = 0; i < rounds; ++i) {
        // Even rounds time the program first and odd rounds the bare side first, so over four
        // rounds each side leads twice.
        if (i % 2 == 0) {
            const double p = program();
            f.add(p, bare());
        } else {
            const double b = bare();
            f.add(program(), b);
        }
    }
    return f;
}

long peakKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A matching line looks like "VmHWM:   12345 kB". Dropping the six-character prefix, trimming
    // and taking the first space-separated word leaves the number. An unreadable file, or no such
    // line, gives -1.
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
    // Waits without a timeout. The child's standard error passes through, only its standard output
    // is read, and its last line is taken as the KiB figure.
    child.waitForFinished(-1);
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() ? -1 : lines.last().trimmed().toLong();
}

void printPeak(const QString &name, long programKib, long bareKib)
{
    std::printf("peak_mib %s %.1f\n", qPrintable(name), programKib / 1024.0);
    // A bare peak of zero or less, -1 included, prints a ratio of 0.
    std::printf("ratio peak_%s %.2f\n", qPrintable(name), bareKib > 0 ? double(programKib) / double(bareKib) : 0.0);
    std::fflush(stdout);
    std::fprintf(stderr, "  %s: program %.1f MiB, bare %.1f MiB\n", qPrintable(name), programKib / 1024.0, bareKib / 1024.0);
}

}  // namespace bench
