// SPDX-License-Identifier: GPL-3.0-or-later
// What the tuning store costs the user-interface thread: parsing the preset table, the fresh
// read of the custom store that every list refresh makes, and an atomic (synced) save.
#include "BaseUtils.h"
#include "DefaultsStore.h"
#include "PropertyList.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray resource(const char* name)
{
    QFile f(QStringLiteral(":/tables/%1.plist").arg(QLatin1String(name)));
    // Returns an empty array when the resource cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_ParsePresetTableXml(benchmark::State& state)
{
    const QByteArray xml = resource("TuningTable");
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::parse(xml, PropertyList::Root::Dictionary));
    // Throughput is the size of the XML text times the number of iterations.
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}
BENCHMARK(BM_ParsePresetTableXml);

void BM_ParsePresetTableBinary(benchmark::State& state)
{
    // The binary form is made once, outside the loop and from the same table, so only the parse is
    // timed and the two cases compare formats over equal content.
    const QByteArray binary = PropertyList::toBinary(PropertyList::parse(resource("TuningTable")));
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::parse(binary, PropertyList::Root::Dictionary));
    state.SetBytesProcessed(int64_t(state.iterations()) * binary.size());
}
BENCHMARK(BM_ParsePresetTableBinary);

void BM_StoreStartup(benchmark::State& state)
{
    // The temporary home and its preferences file are removed when the benchmark returns.
    QTemporaryDir home;
    DefaultsStore defaults(home.filePath(QStringLiteral("prefs.ini")));
    BaseUtils::prepareDefaults(defaults);
    // A new store is built and loaded in every iteration, so both its construction and loadPList
    // are timed; the defaults are prepared only once.
    for (auto _ : state) {
        BaseUtils store(defaults, home.path());
        store.loadPList();
        benchmark::DoNotOptimize(store.tunings());
    }
}
BENCHMARK(BM_StoreStartup)->Unit(benchmark::kMicrosecond);

// The custom store with state.range(0) tunings of eight strings.
QVariantMap customStore(int count)
{
    // All rows are the same eight-string tuning and differ only in their name.
    QVariantList rows;
    for (int i = 0; i < count; ++i)
        rows.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("Tuning %1").arg(i)},
                                {QStringLiteral("desc"), QStringLiteral("F#1 B1 E2 A2 D3 G3 B3 E4 ")},
                                {QStringLiteral("strings"), QStringLiteral("34456778")},
                                {QStringLiteral("note"), QStringLiteral("FBEADGBE10000000")},
                                {QStringLiteral("oct"), QStringLiteral("11222334")},
                                {QStringLiteral("stringbg"), QStringLiteral("1")}});
    // One mode and one section holding all the rows.
    return {{QStringLiteral("modes"), QVariantList{QStringLiteral("Custom Tunings")}},
            {QStringLiteral("tunings"), QVariantList{rows}}};
}

void BM_CustomStoreRead(benchmark::State& state)
{
    QTemporaryDir home;
    DefaultsStore defaults(home.filePath(QStringLiteral("prefs.ini")));
    BaseUtils::prepareDefaults(defaults);
    BaseUtils store(defaults, home.path());
    store.loadPList();
    // The table is saved once before timing, so each iteration times only the read.
    store.saveCustomizeData(customStore(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.cusTunings());
}
// Ten, a hundred and a thousand tunings show how the read grows with the size of the store.
BENCHMARK(BM_CustomStoreRead)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CustomStoreSave(benchmark::State& state)
{
    QTemporaryDir home;
    DefaultsStore defaults(home.filePath(QStringLiteral("prefs.ini")));
    // This store is neither given prepared defaults nor loaded. Each iteration saves the same
    // table again over the previous one.
    BaseUtils store(defaults, home.path());
    const QVariantMap table = customStore(int(state.range(0)));
    for (auto _ : state)
        store.saveCustomizeData(table);
}
BENCHMARK(BM_CustomStoreSave)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
