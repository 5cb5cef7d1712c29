#pragma once
// What the benchmarks share: the median of their samples and the count they take on the
// command line.
#include <QStringList>
#include <algorithm>
#include <vector>

// The middle sample (the upper of the two middle ones); 0 when there is none.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The number after `option` in `args` ("--runs 11"), at least `least`; `fallback` when not given.
inline int countOption(const QStringList& args, const QString& option, int fallback, int least) {
    const qsizetype i = args.indexOf(option);
    return i > 0 && i + 1 < args.size() ? std::max(least, args.at(i + 1).toInt()) : fallback;
}
