/*
 * Brings a vexlo-cli run's files into a calculator state and writes them out again, turning each
 * failed StorageResult into one standard-error line that starts with the tool's name.
 * LoadToolFiles imports the state file before it loads the program, so a listing is tried on a
 * calculator with the imported memory model and word size. SaveToolFiles attempts both writes even
 * after a failure, and ToolReport takes the state's lock to build the final output.
 */
#include "session/tool_files.h"

#include <mutex>

#include "engine/calc_state.h"
#include "session/lifecycle.h"
#include "session/state_report.h"
#include "storage/program_file.h"
#include "storage/state_file.h"

namespace vexlo {

namespace {

constexpr const char* kNoProgramLines = "No program line could be loaded from %s.";

// Does a listing hold a program: a line numbered 000 and no numbered line
// that the recorder would skip? (A listing of an empty program holds line
// 000 alone.)
bool ListsAnEmptyProgram(std::string_view text) {
    // Unnumbered lines are skipped. Any numbered line other than 000 makes the answer false, and a
    // text with no numbered line at all also gives false.
    bool sawLine000 = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const ListingLine line = ParseListingLine(text.substr(pos, end - pos));
        pos = end + 1;
        if (!line.number) continue;
        if (*line.number != 0) return false;
        sawLine000 = true;
    }
    return sawLine000;
}

}  // namespace

std::string ToolErrorLine(const StorageResult& result) {
    std::string line = std::string(kToolName) + ": " + Printable(result.message);
    if (!result.detail.empty()) line += " (" + Printable(result.detail) + ")";
    return line + "\n";
}

// This takes the reason field, not the detail field that ToolErrorLine adds in brackets.
std::string MemoryNotSavedLine(const StorageResult& problem) {
    std::string line = std::string(kToolName) + ": the calculator's memory was not saved: " + Printable(problem.message);
    if (!problem.reason.empty()) line += " (" + Printable(problem.reason) + ")";
    return line + "\n";
}

StorageResult LoadToolProgram(CalcState& s, const std::filesystem::path& path) {
    const ProgramFormat format = ProgramFormatOf(path);
    if (format == ProgramFormat::kListing) {
        // Tried on a calculator of its own first: the user's program goes
        // only for a file that brings one.
        CalcState trial;
        {
            // The trial copies the memory model and word size under the state's lock and then
            // recomputes its memory, so it loads with the same layout as the state.
            std::lock_guard lock(s.m_lock);
            trial.m_memoryModel = s.m_memoryModel;
            trial.SetWordSize(s.m_wordSize);
            trial.RecomputeMemory();
        }
        if (StorageResult tried = LoadProgram(trial, path, format); !tried) return tried;
        if (trial.m_program.m_lastLine == 0) {
            const FileReadResult read = ReadFileLimited(path, kMaxListingFileSize);
            // A file that cannot be read again within the listing size limit is refused as well.
            if (!read.ok() || !ListsAnEmptyProgram(read.data))
                return StorageResult::Failure(FormatText(kNoProgramLines, path.string()),
                                              "no line numbered 000, 001, ... holds an instruction");
        }
    }
    // The file is loaded a second time, now into the real state. A binary file comes straight here
    // without a trial.
    return LoadProgram(s, path, format);
}

bool LoadToolFiles(CalcState& s, const ToolFiles& files, int& windowEnd, std::string& errors) {
    if (files.stateFile) {
        if (StorageResult imported = ImportState(s, *files.stateFile, windowEnd); !imported) {
            errors += ToolErrorLine(imported);
            return false;
        }
    }
    if (files.programFile) {
        if (StorageResult loaded = LoadToolProgram(s, *files.programFile); !loaded) {
            errors += ToolErrorLine(loaded);
            return false;
        }
    }
    return true;
}

// Both writes are attempted whatever the other's outcome, and each failure adds its own line.
bool SaveToolFiles(const CalcState& s, const ToolFiles& files, int windowEnd, std::string& errors) {
    bool ok = true;
    WriteOptions options;
    options.creationMask = files.creationMask;
    if (files.exportState) {
        if (StorageResult exported = ExportStateFile(s, *files.exportState, windowEnd, options); !exported) {
            errors += ToolErrorLine(exported);
            ok = false;
        }
    }
    if (files.saveProgram) {
        if (StorageResult saved = SaveProgram(s, *files.saveProgram, ProgramFormatOf(*files.saveProgram), options);
            !saved) {
            errors += ToolErrorLine(saved);
            ok = false;
        }
    }
    return ok;
}

std::string ToolReport(const CalcState& s, const CLcdModel::Snapshot& snapshot, bool json, bool trace) {
    std::lock_guard lock(s.m_lock);
    if (json) return JsonReport(s, snapshot) + "\n";
    // A trace returns an empty string, but the lock has still been taken.
    if (trace) return {};
    return HumanLine(snapshot) + "\n";
}

}  // namespace vexlo
