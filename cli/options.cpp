/*
 * Parses the tool's argument vector into Options. Each option is one row of a table that follows
 * the order of OptionId. A long name may carry "=value", and a short name may carry an attached
 * value. Anything not shaped like an option becomes a key argument, kept in order with the
 * --keys-file sources. Apply stores each value, refusing a second file path or --paste text and
 * malformed numbers, and ParseCommandLine then checks the combinations that cannot go together.
 * The first problem found ends the parse with one message.
 */
#include "cli/options.h"

#include "cli/key_input.h"
#include "display/paste_special.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vexlo::cli {
namespace {

enum class OptionId {
    kHelp, kVersion, kKeysFile, kState, kProgram, kExportState, kSaveProgram, kMemory,
    kRealSpeed, kNoThrottle, kMaxRunSeconds, kSettle, kTrace, kJson, kPaste, kPasteAs, kWaitSeconds,
};

struct OptionRow {
    OptionId id;
    char shortName;          // 0: none
    std::string_view longName;
    // True when the option reads a value, attached or from the next argument.
    bool takesValue;
};

// The row count is part of the type; the static_asserts below tie it and the row order to
// OptionId, so a new option needs an enum value and a row in the same place.
constexpr std::array<OptionRow, 17> kOptionRows = {{
    {OptionId::kHelp, 'h', "help", false},
    {OptionId::kVersion, 'V', "version", false},
    {OptionId::kKeysFile, 'k', "keys-file", true},
    {OptionId::kState, 's', "state", true},
    {OptionId::kProgram, 'p', "program", true},
    {OptionId::kExportState, 'o', "export-state", true},
    {OptionId::kSaveProgram, 0, "save-program", true},
    {OptionId::kMemory, 0, "memory", false},
    {OptionId::kRealSpeed, 0, "real-speed", false},
    {OptionId::kNoThrottle, 0, "no-throttle", false},
    {OptionId::kMaxRunSeconds, 0, "max-run-seconds", true},
    {OptionId::kSettle, 0, "settle", false},
    {OptionId::kTrace, 't', "trace", false},
    {OptionId::kJson, 0, "json", false},
    {OptionId::kPaste, 0, "paste", true},
    {OptionId::kPasteAs, 0, "as", true},
    {OptionId::kWaitSeconds, 0, "wait-seconds", true},
}};

// Row i must carry OptionId i; with the size check this means one row per option, none skipped or
// repeated.
constexpr bool RowsInIdOrder() {
    for (size_t i = 0; i < kOptionRows.size(); ++i)
        if (static_cast<size_t>(kOptionRows[i].id) != i) return false;
    return true;
}
// A short name of 0 means none, so several rows may lack one without clashing; a duplicate name
// would make FindLong or FindShort only ever return the first of its rows.
constexpr bool NamesUnique() {
    for (size_t i = 0; i < kOptionRows.size(); ++i)
        for (size_t j = i + 1; j < kOptionRows.size(); ++j)
            if (kOptionRows[i].longName == kOptionRows[j].longName ||
                (kOptionRows[i].shortName != 0 && kOptionRows[i].shortName == kOptionRows[j].shortName))
                return false;
    return true;
}
static_assert(kOptionRows.size() == static_cast<size_t>(OptionId::kWaitSeconds) + 1);
static_assert(RowsInIdOrder(), "one row per option, in the order of OptionId");
static_assert(NamesUnique(), "an option name names one option");

// The readings of --as, in the order of PasteChoice.
constexpr std::array<std::string_view, kPasteChoices> kPasteBases = {"hex", "dec", "oct", "bin", "float"};
// Apply stores the index of the matching reading in pasteAs, so this order must match the
// PasteChoice values; the assert checks both ends of it.
static_assert(kPasteBases[kPasteHex] == "hex" && kPasteBases[kPasteFloat] == "float");

// The longest wait a run may be given (a day); the waits are counted in
// milliseconds.
constexpr double kMaxRunSecondsLimit = 86400.0;

const OptionRow* FindLong(std::string_view name) {
    for (const auto& row : kOptionRows)
        if (row.longName == name) return &row;
    return nullptr;
}

// The zero check keeps a NUL character in an argument from matching a row that has no short name.
const OptionRow* FindShort(char c) {
    for (const auto& row : kOptionRows)
        if (row.shortName != 0 && row.shortName == c) return &row;
    return nullptr;
}

// Shared by the four file options. A second occurrence or an empty value, such as "--state=", is
// an error, and the message uses the row's long name even when the short form was typed.
bool SetPath(std::optional<std::filesystem::path>& slot, std::string_view optionName, const std::string& value,
             std::string& error) {
    if (slot) {
        error = "option --" + std::string(optionName) + " given twice";
        return false;
    }
    if (value.empty()) {
        error = "option --" + std::string(optionName) + " needs a file name";
        return false;
    }
    slot = std::filesystem::path(value);
    return true;
}

// Accepts only a strtod number with nothing after it: "1.5" gives 1.5, while "1.5s", "inf", "nan",
// out-of-range values and anything outside 0..86400 fail. strtod itself skips leading blanks.
bool ParseSeconds(const std::string& text, double& seconds) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    if (v < 0.0 || v > kMaxRunSecondsLimit) return false;
    // seconds is written only on success, so a rejected text leaves the earlier value in place.
    seconds = v;
    return true;
}

}  // namespace

// Rounds to the nearest millisecond and never below 1. For example, 1.0006 s gives 1000.6 ms and
// then 1001, and 0.0004 s gives 0.4 ms, rounds to 0 and is raised to 1. The negated comparison
// sends zero, negatives and NaN to 0.
long long LimitMilliseconds(double seconds) {
    if (!(seconds > 0.0)) return 0;
    // The limits are at most a day, so the product is exact enough and the
    // cast cannot overflow.
    const double ms = seconds * 1000.0;
    auto whole = static_cast<long long>(ms);
    if (ms - static_cast<double>(whole) >= 0.5) ++whole;
    return std::max(1LL, whole);
}

namespace {

// Called once per occurrence, with the value already taken; flags ignore it. Repeating a flag,
// --max-run-seconds, --wait-seconds or --as just sets it again, and only the paths and --paste
// refuse a repeat. The return after the switch is reached only for an id outside the enum.
bool Apply(const OptionRow& row, const std::string& value, Options& o, std::string& error) {
    switch (row.id) {
        case OptionId::kHelp: o.help = true; return true;
        case OptionId::kVersion: o.version = true; return true;
        case OptionId::kKeysFile:
            if (value.empty()) {
                error = "option --keys-file needs a file name (- for standard input)";
                return false;
            }
            // Each occurrence appends a source among the key arguments, so the file's keys are
            // pressed at the point where it appears on the command line.
            o.keys.push_back(KeySource{KeySource::kFile, value});
            return true;
        case OptionId::kState: return SetPath(o.stateFile, row.longName, value, error);
        case OptionId::kProgram: return SetPath(o.programFile, row.longName, value, error);
        case OptionId::kExportState: return SetPath(o.exportState, row.longName, value, error);
        case OptionId::kSaveProgram: return SetPath(o.saveProgram, row.longName, value, error);
        case OptionId::kMemory: o.memory = true; return true;
        case OptionId::kRealSpeed: o.realSpeed = true; return true;
        case OptionId::kNoThrottle: o.noThrottle = true; return true;
        case OptionId::kMaxRunSeconds:
            if (!ParseSeconds(value, o.maxRunSeconds)) {
                error = "option --max-run-seconds needs a number of seconds from 0 (no limit) to 86400, not '" +
                        Printable(value) + "'";
                return false;
            }
            return true;
        case OptionId::kSettle: o.settle = true; return true;
        case OptionId::kTrace: o.trace = true; return true;
        case OptionId::kJson: o.json = true; return true;
        case OptionId::kPaste:
            if (o.pasteText) {
                error = "option --paste given twice";
                return false;
            }
            o.pasteText = value;
            return true;
        case OptionId::kPasteAs: {
            int found = -1;
            for (size_t i = 0; i < kPasteBases.size(); ++i)
                if (value == kPasteBases[i]) found = static_cast<int>(i);
            if (found < 0) {
                error = "option --as needs hex, dec, oct, bin or float, not '" + Printable(value) + "'";
                return false;
            }
            o.pasteAs = found;
            return true;
        }
        case OptionId::kWaitSeconds:
            if (!ParseSeconds(value, o.waitSeconds)) {
                error = "option --wait-seconds needs a number of seconds from 0 to 86400, not '" + Printable(value) + "'";
                return false;
            }
            // Recorded apart from the value, so that the check after the loop can refuse
            // --wait-seconds without --memory whatever number was given, 0 included.
            o.waitSecondsGiven = true;
            return true;
    }
    return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
    // Starts from the defaults, so nothing from an earlier parse into the same object remains.
    o = Options{};
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Keys: anything after "--", a lone "-" (the subtract key), and
        // every argument that does not start with "-".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            o.keys.push_back(KeySource{KeySource::kArgument, arg});
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const OptionRow* row = nullptr;
        std::string shownName;
        std::optional<std::string> attached;
        if (arg[1] == '-') {
            std::string_view name = std::string_view(arg).substr(2);
            // Only the first '=' splits, so "--paste=a=b" gives the value "a=b", and "--paste="
            // gives an empty value, which still counts as attached.
            if (const size_t eq = name.find('='); eq != std::string_view::npos) {
                attached = std::string(name.substr(eq + 1));
                name = name.substr(0, eq);
            }
            row = FindLong(name);
            shownName = "--" + std::string(name);
        } else {
            row = FindShort(arg[1]);
            shownName = arg.substr(0, 2);
            // "-kfile" gives -k the value "file", while "-th" is not read as grouped flags and is
            // refused as an unknown option, with the whole argument shown.
            if (row && arg.size() > 2) {
                if (!row->takesValue) row = nullptr;   // no grouped flags
                else attached = arg.substr(2);
            }
            if (!row) shownName = arg;
        }
        if (!row) {
            error = "unknown option '" + Printable(shownName) + "'";
            return false;
        }

        std::string value;
        if (row->takesValue) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < args.size()) {
                // Without an attached value the next argument is taken whatever it looks like, so
                // "-k --trace" uses "--trace" as the file name.
                value = args[++i];
            } else {
                error = "option " + Printable(shownName) + " needs a value";
                return false;
            }
        } else if (attached) {
            error = "option " + Printable(shownName) + " takes no value";
            return false;
        }
        if (!Apply(*row, value, o, error)) return false;
    }

    // --help and --version skip the combination checks below, but errors found while reading the
    // arguments have already failed the parse.
    if (o.help || o.version) return true;
    if (o.json && o.trace) {
        error = "--json and --trace cannot be combined";
        return false;
    }
    if (o.waitSecondsGiven && !o.memory) {
        error = "--wait-seconds only applies to --memory";
        return false;
    }
    // Apply only stores indexes from 0, so a non-negative pasteAs means --as was given.
    if (o.pasteAs >= 0 && !o.pasteText) {
        error = "--as chooses the reading of --paste; give the text with --paste";
        return false;
    }
    if (o.noThrottle && o.realSpeed) {
        error = "--no-throttle only applies to fast execution; it cannot be combined with --real-speed";
        return false;
    }
    return true;
}

std::string HelpText() {
    // The option list in this text is written by hand, apart from kOptionRows and the messages
    // above, so a change to an option has to be made here as well.
    return R"(Usage: vexlo-cli [OPTIONS] [KEY ...]

Switches on a fresh calculator (HEX, two's complement, word size 16,
separate storage), presses the KEYs in order as on the keypad, and prints
the display.

Keys (one argument may hold several, separated by blanks):
  0-9 A-F             digit keys (upper case letters are hex digits)
  f g                 the prefix keys (lower case)
  / * - +             also the signs U+00F7, U+00D7, U+2212
  CHS . ENTER ON STO RCL GSB GTO HEX DEC OCT BIN R/S SST RDN X<>Y BSP
                      (names of more than one letter in any case)
R/S and GSB start a program run; the next key waits until it has ended.

Options:
  -k, --keys-file FILE    press the keys in FILE (- for standard input) at
                          this point; # starts a comment to the end of a line
  -s, --state FILE        import a state file first
  -p, --program FILE      load a program first (.vxl binary, else a listing)
      --memory            load the continuous memory from the settings store
                          and save it back at the end; while the Vexlo app
                          runs, press the keys in the app's calculator
      --wait-seconds N    with --memory: wait at most N seconds (default 10)
                          while another vexlo-cli holds the memory, or
                          for the running app to take the keys
  -o, --export-state FILE export the state after the keys
      --save-program FILE save the program after the keys (.vxl or listing)
      --paste TEXT        store TEXT read as a number in X before the keys,
                          as Paste Special does (stack lift included)
      --as BASE           how --paste reads TEXT: hex, dec, oct, bin or
                          float (default: the base of the number mode)
      --real-speed        run programs at the calculator's own speed
      --no-throttle       run programs without the 5 ms pause every 51 lines
      --max-run-seconds N stop a run after N seconds (default 60, 0: never);
                          the tool then exits with code 3
      --settle            let timed displays (MEM, STATUS, SHOW, CLEAR
                          PREFIX) end before printing
  -t, --trace             print the display after every key, and each
                          program line a run executes with X after it
      --json              print the calculator state as one JSON object
  -h, --help              show this help
  -V, --version           show the version
  --                      the arguments that follow are keys

Exit status:
  0  the keys were pressed (a calculator error is calculator state)
  1  a file could not be read or written
  2  usage error
  3  a run was stopped by --max-run-seconds
  4  with --memory: nothing was done, because the memory stayed in use by
     another vexlo-cli, or the running app could not be reached (it did
     not take the keys), or a program the user runs in it did not end,
     within --wait-seconds
  5  with --memory: the running app took the keys, then stopped answering
     (10 s without a word, or it closed): they may or may not have been
     pressed and the files written

See vexlo-cli(1) for the output formats.
)";
}

}  // namespace vexlo::cli
