// Speed of the decoder over a generated digest of some 24 MB of text: the table decoder, one
// record at a time, four side by side (in fixed groups of four, and over the whole list with
// each lane taking the next record as the search decodes them), against the one-bit tree walk and against zlib's
// inflate of the same plain text as one stream. Each figure is measured in turns with the
// others in the same run (the median of several rounds), and printed as MB of text per second
// with the ratio beside it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include "bench_digest.h"
#include "vwrdecode.h"

namespace {

// One coded paragraph. pb points into the bytes of DecodeData::file, so a record is good only
// while that string is neither changed nor freed.
struct Record {
    const uint8_t *pb;
    uint32_t cb;
    uint16_t cbText;
};

struct DecodeData {
    std::string file;              // the digest's bytes
    std::vector<Record> records;   // every paragraph's record
    std::unique_ptr<hdcode> code;
    std::unique_ptr<hdtable> table;
    size_t cbText = 0;
    std::string plain;
    std::vector<uint8_t> deflated;   // the plain text as one zlib stream
};

DecodeData *g_data = nullptr;

bool Prepare() {
    g_data = new DecodeData;
    bench::Generated g = bench::MakeDigest(24u * 1000 * 1000, 20240601);
    tvd::DigestLayout lay;
    g_data->file = tvd::WriteDigest(g.digest, &lay);
    const std::string &f = g_data->file;
    g_data->code = std::make_unique<hdcode>();
    memcpy(g_data->code->aulCode, f.data() + lay.codeTable, sizeof g_data->code->aulCode);
    memcpy(g_data->code->code_length, f.data() + lay.codeLengths, sizeof g_data->code->code_length);
    if (BuildDecompTree(g_data->code.get())) return false;
    g_data->table = std::make_unique<hdtable>();
    BuildDecodeTable(g_data->code.get(), DECMAP_RAW, g_data->table.get());
    for (size_t i = 0; i < g.digest.entries.size(); i++) {
        if (g.digest.entries[i].type != HDTYPE_PARAGRAPH) continue;
        const uint8_t *pb =
            reinterpret_cast<const uint8_t *>(f.data()) + lay.textArea + lay.entryText[i];
        Record r = {pb + 4, (uint32_t)(pb[0] | pb[1] << 8), (uint16_t)(pb[2] | pb[3] << 8)};
        g_data->records.push_back(r);
        g_data->cbText += r.cbText;
    }
    g_data->plain = g.plain;
    uLongf cb = compressBound(g.plain.size());
    g_data->deflated.resize(cb);
    if (compress2(g_data->deflated.data(), &cb, reinterpret_cast<const Bytef *>(g.plain.data()),
                  g.plain.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    g_data->deflated.resize(cb);
    return true;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Each decodes every paragraph record (or the zlib stream) into out and gives its seconds.
double RunTree(std::vector<char> &out) {
    auto t0 = Clock::now();
    // Each record overwrites the one before it at the start of out; only the time matters here,
    // and the text is not compared.
    for (const Record &r : g_data->records)
        DecompressTextBounded(g_data->code.get(), r.pb, r.cb, r.cbText, out.data());
    benchmark::DoNotOptimize(out.data());
    return Seconds(t0);
}

double RunTable(std::vector<char> &out) {
    auto t0 = Clock::now();
    for (const Record &r : g_data->records)
        DecodeWithTable(g_data->table.get(), r.pb, r.cb, r.cbText, out.data());
    benchmark::DoNotOptimize(out.data());
    return Seconds(t0);
}

void CountRun(void *pv, int32_t, const char *, uint16_t cb) { *static_cast<size_t *>(pv) += cb; }

// The records in fixed groups of four, each group a list of its own.
double RunTableFour(std::vector<char> &out) {
    static std::vector<decrun> runs;
    if (runs.empty())
        for (const Record &r : g_data->records) runs.push_back({r.pb, r.cb, r.cbText});
    char *apsz[DECODE_RUNS];
    for (int k = 0; k < DECODE_RUNS; k++) apsz[k] = out.data() + (size_t)k * 65536;
    size_t cb = 0;
    auto t0 = Clock::now();
    size_t i = 0;
    for (; i + DECODE_RUNS <= runs.size(); i += DECODE_RUNS)
        DecodeRunsWithTable(g_data->table.get(), runs.data() + i, DECODE_RUNS, apsz, 65536,
                            CountRun, &cb);
    for (; i < runs.size(); i++)
        cb += DecodeWithTable(g_data->table.get(), runs[i].pbCoded, runs[i].cbCoded, runs[i].cbText,
                              out.data());
    double sec = Seconds(t0);
    benchmark::DoNotOptimize(cb);
    return cb == g_data->cbText ? sec : -1;
}

double RunTableList(std::vector<char> &out) {
    static std::vector<decrun> runs;
    if (runs.empty())
        for (const Record &r : g_data->records) runs.push_back({r.pb, r.cb, r.cbText});
    char *apsz[DECODE_RUNS];
    for (int k = 0; k < DECODE_RUNS; k++) apsz[k] = out.data() + (size_t)k * 65536;
    size_t cb = 0;
    auto t0 = Clock::now();
    DecodeRunsWithTable(g_data->table.get(), runs.data(), (int32_t)runs.size(), apsz, 65536,
                        CountRun, &cb);
    double sec = Seconds(t0);
    benchmark::DoNotOptimize(cb);
    return cb == g_data->cbText ? sec : -1;
}

double RunInflate(std::vector<char> &out) {
    auto t0 = Clock::now();
    uLongf cb = out.size();
    int i = uncompress(reinterpret_cast<Bytef *>(out.data()), &cb, g_data->deflated.data(),
                       g_data->deflated.size());
    benchmark::DoNotOptimize(out.data());
    // The time is taken before the result is checked. A negative value marks failure, which a
    // steady clock's difference cannot give.
    double sec = Seconds(t0);
    if (i != Z_OK || cb != g_data->plain.size()) return -1;
    return sec;
}

// The five in turns, seven rounds; the medians give the figures.
void BM_Decoders(benchmark::State &state) {
    std::vector<char> out(std::max<size_t>(g_data->plain.size() + 16, 4 * 65536));
    std::vector<double> tree, table, four, list, zlib;
    for (auto _ : state) {
        for (int round = 0; round < 7; round++) {
            tree.push_back(RunTree(out));
            table.push_back(RunTable(out));
            double f = RunTableFour(out);
            if (f < 0) {
                state.SkipWithError("the decoder in groups of four gave a wrong count of bytes");
                return;
            }
            four.push_back(f);
            double l = RunTableList(out);
            if (l < 0) {
                state.SkipWithError("the list decoder gave a wrong count of bytes");
                return;
            }
            list.push_back(l);
            double z = RunInflate(out);
            if (z < 0) {
                state.SkipWithError("zlib could not inflate its own stream");
                return;
            }
            zlib.push_back(z);
        }
    }
    const double mbText = (double)g_data->cbText / 1e6,
                 mbPlain = (double)g_data->plain.size() / 1e6;
    double mbsTree = mbText / bench::Median(tree), mbsTable = mbText / bench::Median(table);
    double mbsFour = mbText / bench::Median(four), mbsZlib = mbPlain / bench::Median(zlib);
    double mbsList = mbText / bench::Median(list);
    state.counters["MB"] = mbText;
    state.counters["tree_MBps"] = mbsTree;
    state.counters["table_MBps"] = mbsTable;
    state.counters["table4_MBps"] = mbsFour;
    state.counters["zlib_MBps"] = mbsZlib;
    state.counters["table4_vs_zlib"] = mbsFour / mbsZlib;
    state.counters["list_MBps"] = mbsList;
    state.counters["list_vs_zlib"] = mbsList / mbsZlib;
    state.counters["list_vs_tree"] = mbsList / mbsTree;
    state.counters["table_vs_zlib"] = mbsTable / mbsZlib;
    state.counters["table4_vs_tree"] = mbsFour / mbsTree;
    state.counters["table_vs_tree"] = mbsTable / mbsTree;
}
BENCHMARK(BM_Decoders)->Iterations(1)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!Prepare()) {
        fprintf(stderr, "bench_decode: the benchmark digest could not be made\n");
        return 1;
    }
    fprintf(stderr, "bench_decode: %zu paragraph records, %.1f MB of text, zlib stream %.1f MB\n",
            g_data->records.size(), (double)g_data->cbText / 1e6,
            (double)g_data->deflated.size() / 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_data;
    return 0;
}
