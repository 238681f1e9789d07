#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <functional>
#include <type_traits>

namespace bench {

// The body of a benchmark program's main: runs the benchmarks the command line picks inside a Qt
// application of the given kind, whose event loop workers report through. A window application
// runs headless unless QT_QPA_PLATFORM says otherwise. beforeQuit drops what must go while the
// application still stands, such as windows kept from one benchmark to the next.
template <class TApplication> int RunBenchmarks(int argc, char** argv, const std::function<void()>& beforeQuit = {})
{
    if constexpr (std::is_base_of_v<QGuiApplication, TApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit)
        beforeQuit();
    return 0;
}

}
