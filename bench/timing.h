// What every benchmark shares: timing, the heap and its size argument.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace kalvenor::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Merges the chunks freed so far, which malloc would otherwise do in whatever
// run allocates next; glibc also returns free pages to the system here.
inline void settleHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The size of the run: the first argument, `fallback` without one.
inline int countFrom(int argc, char** argv, int fallback, long minimum, long maximum,
                     const char* what)
{
    if (argc < 2)
        return fallback;
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || n < minimum || n > maximum) {
        std::fprintf(stderr, "usage: %s [%s, default %d]\n", argv[0], what, fallback);
        std::exit(2);
    }
    return int(n);
}

// The number of individuals: the first argument, 100,000 by default.
inline int individualsFrom(int argc, char** argv, long minimum = 1)
{
    return countFrom(argc, argv, 100000, minimum, 100000000, "individuals");
}

// Runs a benchmark in an offscreen application of the given kind. A failure
// is caught and printed, so that a private server stops on the way out.
template <class Application, class Run> int runOffscreen(int& argc, char** argv, Run run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    try {
        return run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
}

} // namespace kalvenor::bench
