// State export and import, loading a 203-line program from a listing and
// from the binary form, and reading the continuous memory back from the
// settings file as a start does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_host.h"
#include "storage/ini_file.h"
#include "storage/program_file.h"
#include "storage/settings.h"
#include "storage/settings_store.h"
#include "storage/state_file.h"

namespace vexlo::bench {
namespace {

// A calculator with a full program and every register in use.
void FillCalculator(CBenchHost& host) {
    host.Press("DEC 1 2 3 ENTER 4 5 6 ENTER 7 8 9 ENTER");
    std::lock_guard lk(host.state.m_lock);
    CalcState& s = host.state;
    // Each register gets a distinct value, 0x1234 times its one-based index: register 0 holds
    // 0x1234 and register 2 holds 0x369C.
    for (int k = 0; k < kRegisterPoolSize; ++k) s.m_registers[k].m_value = 0x1234u * static_cast<unsigned>(k + 1);
    s.ClearProgram();
    // Lines 001..203 cycling through every instruction row.
    for (int line = 1; line <= kMaxLastLine; ++line) s.InsertLine(line, 1 + (line * 37) % 245);
}

// Owns a file in the temp directory whose name carries the process id, so two bench processes
// running at once use different files.
class CScratch {
public:
    explicit CScratch(const char* name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("vexlo-bench-" + std::to_string(::getpid()) + "-" + name)) {}
    ~CScratch() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when the file was never
        // written or is already gone.
        std::filesystem::remove(m_path, ec);
    }
    // Truncates and rewrites the whole file on each call, and returns a reference that stays valid
    // only while this object lives.
    const std::filesystem::path& Write(const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(m_path, std::ios::binary) << bytes;
        return m_path;
    }

private:
    std::filesystem::path m_path;
};

void BM_StateExport(benchmark::State& st) {
    CBenchHost host;
    FillCalculator(host);
    std::size_t bytes = 0;
    for (auto _ : st) {
        CIniFile file;
        WriteStateSections(file, host.state, 8);
        const std::string text = file.Serialize();
        // The size is kept from the last pass and used after the loop to report throughput.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_StateExport);

void BM_StateImport(benchmark::State& st) {
    CBenchHost source;
    FillCalculator(source);
    CIniFile exported;
    WriteStateSections(exported, source.state, 8);
    const std::string text = exported.Serialize();
    // A second, untouched host, so each import fills a calculator other than the one that was
    // exported.
    CBenchHost host;
    for (auto _ : st) {
        // Reset on each pass, so every import starts from the same value even if the call changes
        // it.
        int windowEnd = 8;
        // Parsing is inside the timed loop, so the figure covers both parsing the text and
        // restoring the state.
        const StorageResult result = ImportStateSections(host.state, CIniFile::Parse(text), windowEnd, "bench.state");
        if (!result) st.SkipWithError("import failed");
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StateImport);

void BM_ListingLoad203(benchmark::State& st) {
    CBenchHost source;
    FillCalculator(source);
    CScratch file("listing.txt");
    // The listing is written once, and each pass reads it back from disk.
    const std::filesystem::path& path = file.Write(ProgramListingText(source.state, "bench"));
    CBenchHost host;
    for (auto _ : st) {
        const StorageResult result = ReadProgramListing(host.state, path);
        if (!result) st.SkipWithError(result.message.c_str());
    }
    // Checked once after timing, so the check adds no cost to the loop.
    if (host.state.m_program.m_lastLine != kMaxLastLine) st.SkipWithError("not all 203 lines loaded");
    // kIsRate divides by the elapsed time: for example, 1000 passes of 203 lines each give 203000
    // lines over the measured seconds.
    st.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(st.iterations() * kMaxLastLine), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListingLoad203)->Unit(benchmark::kMicrosecond);

void BM_BinaryLoad203(benchmark::State& st) {
    CBenchHost source;
    FillCalculator(source);
    CScratch file("program.vxl");
    const std::filesystem::path& path =
        file.Write(EncodeProgramBinary(source.state.m_program.m_code.data(), source.state.m_program.m_lastLine));
    CBenchHost host;
    for (auto _ : st) {
        const StorageResult result = ReadProgramBinary(host.state, path);
        if (!result) st.SkipWithError(result.message.c_str());
    }
    if (host.state.m_program.m_lastLine != kMaxLastLine) st.SkipWithError("not all 203 lines loaded");
}
BENCHMARK(BM_BinaryLoad203)->Unit(benchmark::kMicrosecond);

// The settings file of a full calculator, as a close writes it.
std::string FullSettingsText(const std::filesystem::path& path) {
    CBenchHost source;
    FillCalculator(source);
    {
        CSettingsStore store(path);
        std::lock_guard lk(source.state.m_lock);
        SaveSettings(source.state, store, WindowSettings{});
        store.Flush();
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_SettingsParse(benchmark::State& st) {
    CScratch file("settings.ini");
    // Writing an empty string creates the file and yields its path, and FullSettingsText then
    // overwrites it.
    const std::string text = FullSettingsText(file.Write(""));
    for (auto _ : st) {
        // The tree is parsed from the text in memory, so no file access is timed here.
        auto tree = CSettingsStore::ParseTree(text);
        if (!tree) st.SkipWithError("the settings file did not parse");
        benchmark::DoNotOptimize(tree);
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SettingsParse)->Unit(benchmark::kMicrosecond);

// A start's reading of the memory: the file read, parsed and the state
// restored from it.
void BM_SettingsLoad(benchmark::State& st) {
    CScratch file("settings.ini");
    const std::filesystem::path& path = file.Write("");
    // The returned text is not needed; only the file left on disk matters.
    FullSettingsText(path);
    CBenchHost host;
    for (auto _ : st) {
        // A new store on each pass, so every iteration reads the file afresh, as a start does.
        CSettingsStore store(path);
        WindowSettings window;
        std::lock_guard lk(host.state.m_lock);
        LoadSettings(host.state, store, window);
        // Any problem the store reports while loading ends the benchmark with that message.
        if (!store.LoadProblem().empty()) st.SkipWithError(store.LoadProblem().c_str());
    }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexlo::bench
