// vexlo-cli end to end: the built tool run as a user runs it, with its
// files in a temporary folder and its settings folder there too.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cli_process.h"
#include "support/sample_listings.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class CliTest : public ::testing::Test {
protected:
    // Every run keeps its settings folder and home inside the test's own
    // folder: the user's real settings are never touched.
    CliResult Run(const Args& args, const std::string& input = {}) {
        CliCall call = IsolatedCall(args, dir.Path(), dir / "home", dir / "run");
        call.input = input;
        CliResult r = RunTool(call);
        EXPECT_FALSE(r.timedOut) << "vexlo-cli did not finish";
        return r;
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    fs::path SettingsFile() const { return dir / "vexlo" / "settings.ini"; }

    CTempFolder dir;
};

// The field of a JSON report as the tool lays it out: one member a line.
std::string Member(const std::string& name, const std::string& value) {
    return "\"" + name + "\": " + value;
}

// ------------------------------------------------------------------- keys

struct KeysCase {
    Args args;
    const char* out;
};

class CliKeysTest : public CliTest {
protected:
    // Each run succeeds, prints its line and nothing on standard error.
    template <size_t N>
    void ExpectOutputs(const KeysCase (&cases)[N]) {
        for (const auto& c : cases) {
            const CliResult r = Run(c.args);
            std::string joined;
            for (const auto& a : c.args) joined += a + " ";
            EXPECT_EQ(r.exitCode, 0) << joined << r.err;
            EXPECT_EQ(r.out, c.out) << joined;
            EXPECT_EQ(r.err, "") << joined;
        }
    }
};

TEST_F(CliKeysTest, PressesTheKeysAndPrintsTheDisplayAsItReads) {
    const KeysCase cases[] = {
        {{}, "0 h\n"},
        {{"1", "ENTER", "2", "+"}, "3 h\n"},
        {{"DEC", "1", "2", "ENTER", "3", "0", "+"}, "42 d\n"},
        // Several keys in one argument; names in any case.
        {{"dec 1 2 enter 3 0 +"}, "42 d\n"},
        {{"DEC", "7", "ENTER", "3", "\xE2\x88\x92"}, "4 d\n"},
        {{"DEC", "6", "ENTER", "7", "\xC3\x97"}, "42 d\n"},
        {{"DEC", "8", "4", "ENTER", "2", "\xC3\xB7"}, "42 d\n"},
        // A lone "-" is the subtract key, before and after "--".
        {{"5", "ENTER", "3", "-"}, "2 h\n"},
        {{"--", "5", "ENTER", "3", "-"}, "2 h\n"},
        {{"DEC", "5", "CHS"}, "-5 d\n"},
        {{"BIN", "1", "0", "1"}, "101 b\n"},
        {{"F", "F", "F", "F", "BIN"}, "11111111 .b\n"},
        // A word-size overflow lights G; the product keeps its low bits
        // with the sign bit cleared.
        {{"DEC", "3", "0", "0", "0", "0", "ENTER", "*"}, "26880 d  [G]\n"},
        {{"F", "F", "F", "F", "ENTER", "1", "+"}, "0 h  [C]\n"},
        {{"f", "RCL", "4", "1", ".", "5", "ENTER", "3", "/"}, "0.5000\n"},
        {{"1", "ENTER", "0", "/"}, "Error 0\n"},
        {{"f"}, "0 h  [f]\n"},
        {{"g", "R/S"}, "000-  [PRGM]\n"},
        {{"ON"}, "\n"},   // switched off: nothing lit
    };
    ExpectOutputs(cases);
}

TEST_F(CliTest, UnknownKeyIsAUsageErrorBeforeAnyKeyIsPressed) {
    const CliResult r = Run({"-o", P("after.state"), "1", "2", "FOO", "3"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("unknown key 'FOO' at position 3"), std::string::npos) << r.err;
    // Nothing ran: the state the keys would have led to was never written.
    EXPECT_FALSE(fs::exists(dir / "after.state"));
}

TEST_F(CliTest, EveryWrongSpellingIsNamed) {
    // Lower-case hex letters, unknown names, the comment sign (only files
    // have comments), a name glued to a digit.
    const std::pair<std::string, std::string> cases[] = {
        {"a", "'a' at position 2"},
        {"G", "'G' at position 2"},
        {"ENTERR", "'ENTERR' at position 2"},
        {"#", "'#' at position 2"},
        {"STO5", "'STO5' at position 2"},
        {"R/", "'R/' at position 2"},
    };
    for (const auto& [token, expected] : cases) {
        const CliResult r = Run({"1", token, "2"});
        EXPECT_EQ(r.exitCode, 2) << token;
        EXPECT_EQ(r.out, "") << token;
        EXPECT_NE(r.err.find(expected), std::string::npos) << token << ": " << r.err;
    }
    // Positions count the keys, also inside one argument.
    const CliResult r = Run({"DEC", "1 ENTER 2 plus"});
    EXPECT_NE(r.err.find("'plus' at position 5"), std::string::npos) << r.err;
}

TEST_F(CliTest, KeysFilesWithCommentsInCommandLineOrder) {
    const fs::path file = dir.Write("sum.keys", "DEC 1 2   # twelve\nENTER     # lift it\n\n3 0 +\n");
    CliResult r = Run({"-k", file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "42 d\n");

    // Arguments and files are pressed in the order given.
    const fs::path middle = dir.Write("middle.keys", "ENTER 2");
    r = Run({"DEC", "1", "-k", middle.string(), "+"});
    EXPECT_EQ(r.out, "3 d\n");
    r = Run({"DEC", "1", "--keys-file=" + middle.string(), "*"});
    EXPECT_EQ(r.out, "2 d\n");

    // Standard input.
    r = Run({"-k", "-"}, "DEC 6 ENTER 7 * # forty-two\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "42 d\n");
}

TEST_F(CliTest, UnknownKeyInAFileNamesTheFileAndTheLine) {
    const fs::path file = dir.Write("bad.keys", "1 ENTER # fine\n2 PLUS\n");
    const CliResult r = Run({"DEC", "-k", file.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("'PLUS' at position 5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad.keys, line 2"), std::string::npos) << r.err;
}

// ---------------------------------------------------------------- options

TEST_F(CliTest, UsageErrors) {
    const std::pair<Args, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-tk"}, "unknown option '-tk'"},
        {{"--state"}, "--state needs a value"},
        {{"-s", "a.state", "-s", "b.state"}, "--state given twice"},
        {{"--json=yes"}, "--json takes no value"},
        {{"--max-run-seconds", "soon"}, "'soon'"},
        {{"--max-run-seconds", "-1"}, "'-1'"},
        {{"--max-run-seconds", "nan"}, "'nan'"},
        {{"--json", "--trace"}, "cannot be combined"},
        {{"--real-speed", "--no-throttle"}, "cannot be combined"},
        {{"--as", "hex"}, "give the text with --paste"},
        {{"--paste", "1", "--as", "hex12"}, "'hex12'"},
        {{"--paste", "1", "--as", "hex", "--as", "Hex"}, "'Hex'"},
        {{"--paste", "1", "--paste", "2"}, "--paste given twice"},
        {{"--paste"}, "--paste needs a value"},
    };
    for (const auto& [args, expected] : cases) {
        const CliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << expected;
        EXPECT_EQ(r.out, "") << expected;
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

TEST_F(CliTest, HelpAndVersion) {
    CliResult r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Usage: vexlo-cli [OPTIONS] [KEY ...]", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--max-run-seconds"), std::string::npos);
    // Every exit code is listed, each on a line of its own.
    for (int code = 0; code <= 5; ++code)
        EXPECT_NE(r.out.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
    r = Run({"-h", "1", "+"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Usage:", 0), 0u);

    r = Run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string("vexlo-cli ") + VEXLO_VERSION + "\n");
}

TEST_F(CliTest, TheReportShowsAFloatBeingKeyedAsTheStackViewDoes) {
    // FLOAT 2, then 1.5 typed but not entered: x is the number typed (as
    // it will be once entered), while the register still holds 0.
    CliResult typing = Run({"--json", "f", "RCL", "2", "1", ".", "5"});
    CliResult entered = Run({"--json", "f", "RCL", "2", "1", ".", "5", "ENTER"});
    ASSERT_EQ(typing.exitCode, 0) << typing.err;
    ASSERT_EQ(entered.exitCode, 0) << entered.err;
    const std::string field = "\"y\": ";
    const std::size_t at = entered.out.find(field);
    ASSERT_NE(at, std::string::npos) << entered.out;
    const std::string value = entered.out.substr(at + field.size(), entered.out.find('\n', at) - at - field.size());
    EXPECT_NE(value, "\"0\",");
    EXPECT_NE(typing.out.find("\"x\": " + value), std::string::npos) << typing.out;
    EXPECT_NE(typing.out.find(Member("xWord", "\"0x0000000000000000\"")), std::string::npos) << typing.out;
}

// ------------------------------------------------------------------ paste

TEST_F(CliKeysTest, PasteStoresAReadingOfTheTextBeforeTheKeys) {
    const KeysCase cases[] = {
        {{"--paste", "0x1F", "--as", "hex", "DEC"}, "31 d\n"},
        {{"--paste", "0x1F", "--as", "dec", "DEC"}, "0 d\n"},
        {{"--paste", "101", "--as", "bin", "DEC"}, "5 d\n"},
        {{"--paste", "101", "--as", "oct", "DEC"}, "65 d\n"},
        {{"--paste", "  -45 apples", "--as", "dec", "DEC"}, "-45 d\n"},
        // Without --as the number mode decides: HEX on a fresh calculator.
        {{"--paste", "12"}, "12 h\n"},
        // More than 64 bits: all ones, which the word size cuts.
        {{"--paste=123456789ABCDEF012345", "--as=hex"}, "FFFF h\n"},
        // X takes the reading with the stack lift of a recalled number.
        {{"--paste", "6", "--as", "dec", "DEC", "ENTER", "7", "*"}, "42 d\n"},
        {{"--paste", "6", "--as", "dec", "DEC", "+"}, "6 d\n"},
        // Texts without a number read as zero.
        {{"--paste", "", "--as", "dec", "DEC"}, "0 d\n"},
        {{"--paste", "\xff\x01" "42", "--as", "dec", "DEC"}, "0 d\n"},
        // The largest float word, 09999999999099 in HEX, cut to 16 bits.
        {{"--paste", "1e400", "--as", "float"}, "9099 h\n"},
    };
    ExpectOutputs(cases);

    // A state in FLOAT mode takes a float, by default too.
    ASSERT_EQ(Run({"-o", P("float.state"), "f", "RCL", "2"}).exitCode, 0);
    CliResult r = Run({"-s", P("float.state"), "--paste", "-2.5e3", "--as", "float"});
    EXPECT_EQ(r.out, "-2,500.00\n") << r.err;
    r = Run({"-s", P("float.state"), "--paste", "1.5"});
    EXPECT_EQ(r.out, "1.50\n") << r.err;

    // In DEC with two's complement on 16 bits, the reading 70000 is stored
    // as Paste Special's OK stores it (one engine operation for both): the
    // display's DEC form of the word, -28304. Pasted in HEX first and then
    // shown in DEC, the word was cut to 16 bits in HEX's form already.
    ASSERT_EQ(Run({"-o", P("dec.state"), "DEC"}).exitCode, 0);
    r = Run({"-s", P("dec.state"), "--paste", "70000", "--as", "dec"});
    EXPECT_EQ(r.out, "-28304 d\n") << r.err;
    EXPECT_EQ(Run({"--paste", "70000", "--as", "dec", "DEC"}).out, "4464 d\n");
}

// --------------------------------------------------------------- programs

TEST_F(CliTest, ProgramListingRunsAndTheJsonReportShowsTheResult) {
    const fs::path listing = dir.Write("sum.txt", kSumListing);
    const CliResult r = Run({"-p", listing.string(), "--json", "DEC", "1", "0", "GSB", "A"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string& j = r.out;
    ASSERT_EQ(j.rfind("{\n", 0), 0u) << j;
    EXPECT_EQ(j.substr(j.size() - 2), "}\n");
    for (const std::string& member : {
             Member("display", "\"      55 D\""), Member("annunciators", "[]"), Member("on", "true"),
             Member("error", "0"), Member("mode", "3"), Member("complement", "2"), Member("wordSize", "16"),
             Member("flags", "0"), Member("stackLift", "true"), Member("x", "\"55 d\""),
             Member("y", "\"10 d\""), Member("lastX", "\"1 d\""), Member("xWord", "\"0x0000000000000037\""),
             Member("yWord", "\"0x000000000000000A\""), Member("i", "\"0 d\""), Member("iExtension", "0"),
             Member("status", "\" 2-16-0000\""), Member("registerCount", "406"),
             Member("registers", "{\n    \"0\": \"55 d\"\n  }"), Member("line", "0"), Member("lastLine", "10"),
             Member("running", "false"),
         })
        EXPECT_NE(j.find(member), std::string::npos) << member << "\n" << j;
    // The listing: every line from 000 to the last, as the program view
    // and listings show them.
    EXPECT_NE(j.find("\"listing\": [\n      \"000 - \",\n      \"001 - 43,22, A\",\n      \"002 - 44 32\","),
              std::string::npos)
        << j;
    EXPECT_NE(j.find("\"010 - 43 21\"\n    ]"), std::string::npos) << j;
    // Exactly the documented members, in the documented order.
    const char* names[] = {"display", "annunciators", "on", "error", "mode", "complement", "wordSize",
                           "flags", "stackLift", "floatDigits", "floatSci", "x", "y", "z", "t", "lastX",
                           "xWord", "yWord", "zWord", "tWord", "lastXWord", "i", "iWord", "iExtension",
                           "mem", "status", "registerCount", "registers", "program", "running"};
    size_t at = 0;
    for (const char* name : names) {
        const size_t found = j.find("\n  \"" + std::string(name) + "\": ", at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order";
        at = found + 1;
    }
    size_t members = 0;
    for (size_t pos = j.find("\n  \""); pos != std::string::npos; pos = j.find("\n  \"", pos + 1)) ++members;
    EXPECT_EQ(members, std::size(names)) << "no member beyond the documented ones";
}

TEST_F(CliTest, TraceShowsEveryKeyAndEveryExecutedLine) {
    const fs::path listing = dir.Write("double.txt", kDoubleListing);
    const CliResult r = Run({"-t", "-p", listing.string(), "5", "GSB", "A"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "      0 h\n"
              "5     5 h\n"
              "GSB   5 h\n"
              "  001 - 43,22, A  [g][LBL] A      X: 5 h\n"
              "  002 - 2         2               X: 2 h\n"
              "  003 - 20        [\xC3\x97]             X: A h\n"
              "  004 - 43 21     [g][RTN]        X: A h\n"
              "A     A h\n");
}

TEST_F(CliTest, TraceOfATestThatSkipsALine) {
    const fs::path listing = dir.Write("sum.txt", kSumListing);
    const CliResult r = Run({"--trace", "-p", listing.string(), "DEC", "2", "GSB", "A"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // DSZ reaches zero on the second pass and skips the GTO.
    EXPECT_NE(r.out.find("  007 - 43 23     [g][DSZ]        X: 3 d\n"
                         "  009 - 44 0      [STO] 0         X: 3 d\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 10), "A     3 d\n");
}

TEST_F(CliTest, SingleStepsRunOneLineEach) {
    const fs::path listing = dir.Write("double.txt", kDoubleListing);
    // After loading, the pointer sits on the last line; GTO . 001 moves it.
    const CliResult r = Run({"-t", "-p", listing.string(), "7", "GTO", ".", "0", "0", "1", "SST", "SST", "SST"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("  001 - 43,22, A  [g][LBL] A      X: 7 h\n"
                         "SST   7 h\n"
                         "  002 - 2         2               X: 2 h\n"
                         "SST   2 h\n"
                         "  003 - 20        [\xC3\x97]             X: E h\n"
                         "SST   E h\n"),
              std::string::npos)
        << r.out;
}

TEST_F(CliTest, SavedProgramsLoadBackInBothForms) {
    const fs::path listing = dir.Write("sum.txt", kSumListing);
    CliResult r = Run({"-p", listing.string(), "--save-program", P("sum.vxl"), "--save-program"});
    EXPECT_EQ(r.exitCode, 2);   // the second has no file
    r = Run({"-p", listing.string(), "--save-program", P("sum.vxl"), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The binary form leaves the pointer at 000, a listing on its last
    // line; the lines themselves must come back the same.
    const std::string original = r.out.substr(r.out.find("\"lastLine\""));

    r = Run({"-p", P("sum.vxl"), "--save-program", P("copy.txt"), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.find("\"lastLine\"")), original);
    EXPECT_NE(ReadWholeFile(dir / "copy.txt").find("Vexlo Program Listing: copy"), std::string::npos);

    r = Run({"-p", P("copy.txt"), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.find("\"lastLine\"")), original);
}

// ------------------------------------------------------------ exit codes

TEST_F(CliTest, FilesThatCannotBeReadExitWithOne) {
    dir.Write("garbage.vxl", "this is not a program");
    dir.Write("wrong.txt", "000 -\n001 - 43,22, A\n002 - 99\n");
    dir.Write("empty.state", "[Vexlo Internal State]\nNumber Mode=3\n");
    const std::pair<Args, std::string> cases[] = {
        {{"-s", P("missing.state")}, "Import Vexlo State File Failed"},
        {{"-s", P("empty.state")}, "Import Vexlo State File Failed"},
        {{"-p", P("missing.txt")}, "missing.txt"},
        {{"-p", P("garbage.vxl")}, "Not an Vexlo program file"},
        {{"-p", P("wrong.txt")}, "Invalid Program Code encountered. Line: 3"},
        {{"-k", P("missing.keys")}, "missing.keys"},
        {{"-k", dir.Path().string()}, "folder"},
    };
    for (const auto& [args, expected] : cases) {
        Args withKeys = args;
        withKeys.insert(withKeys.end(), {"-o", P("never.state"), "1"});
        const CliResult r = Run(withKeys);
        EXPECT_EQ(r.exitCode, 1) << expected;
        EXPECT_EQ(r.out, "") << expected;
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "never.state")) << expected;
    }
}

TEST_F(CliTest, FilesThatCannotBeWrittenExitWithOneAndLeaveNothing) {
    dir.Write("plain", "a file, not a folder");
    const CliResult r = Run({"DEC", "4", "2", "-o", P("plain/x.state"), "--save-program", P("nowhere/x.vxl")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Export Vexlo State File Failed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nowhere"), std::string::npos) << r.err;
    // The keys were pressed: the display is still printed.
    EXPECT_EQ(r.out, "42 d\n");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(ReadWholeFile(dir / "plain"), "a file, not a folder");
}

TEST_F(CliTest, ARunThatDoesNotEndIsStoppedWithExitThree) {
    const fs::path listing = dir.Write("loop.txt", kLoopListing);
    const CliResult r = Run({"-p", listing.string(), "--max-run-seconds", "0.3", "--json", "-o", P("stopped.state"),
                             "GSB", "B", "7", "7"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.err, "");
    // Stopped as a key stops it; the keys after the run are not pressed.
    EXPECT_NE(r.out.find(Member("running", "false")), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"77 h\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("RUNNING"), std::string::npos) << r.out;
    // What was asked to be written is written.
    EXPECT_TRUE(fs::exists(dir / "stopped.state"));

    // The human line, too.
    const CliResult line = Run({"-p", listing.string(), "--max-run-seconds=0.2", "GSB", "B"});
    EXPECT_EQ(line.exitCode, 3);
    ASSERT_FALSE(line.out.empty());
    EXPECT_EQ(line.out.back(), '\n');
    EXPECT_EQ(line.out.find('\n'), line.out.size() - 1);
}

TEST_F(CliTest, ARunThatEndsInTimeExitsWithZero) {
    const fs::path listing = dir.Write("sum.txt", kSumListing);
    const CliResult r = Run({"-p", listing.string(), "--max-run-seconds", "30", "DEC", "1", "0", "0", "GSB", "A"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "5050 d\n");
    // At the calculator's own speed (500 ms, then 100 ms a line) the same
    // program is stopped long before its end.
    const CliResult slow =
        Run({"-p", listing.string(), "--real-speed", "--max-run-seconds", "1", "--json", "DEC", "1", "0", "0", "GSB", "A"});
    EXPECT_EQ(slow.exitCode, 3);
    EXPECT_EQ(slow.out.find(Member("x", "\"5050 d\"")), std::string::npos) << slow.out;
}

// ------------------------------------------------------------ persistence

TEST_F(CliTest, ExportedStateImportsToTheSameReport) {
    const fs::path listing = dir.Write("sum.txt", kSumListing);
    const CliResult first = Run({"-p", listing.string(), "--json", "-o", P("saved.state"), "DEC", "5", "GSB", "A",
                                 "7", "STO", ".", "3", "f", "ENTER", "1", "g", "4", "3", "CHS", "ENTER"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_TRUE(fs::exists(dir / "saved.state"));
    const CliResult second = Run({"--state", P("saved.state"), "--json"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_NE(first.out.find(Member("19", "\"7 d\"")), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(Member("flags", "8")), std::string::npos) << first.out;
}

TEST_F(CliTest, MemoryGoesThroughTheSettingsStore) {
    // Without --memory the settings store is never touched.
    CliResult r = Run({"DEC", "4", "2", "ENTER"});
    EXPECT_EQ(r.out, "42 d\n");
    EXPECT_FALSE(fs::exists(SettingsFile()));

    r = Run({"--memory", "DEC", "4", "2", "ENTER"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "42 d\n");
    ASSERT_TRUE(fs::exists(SettingsFile()));

    r = Run({"--memory", "1", "+"});
    EXPECT_EQ(r.out, "43 d\n");
    // Loaded with the calculator off, stack lift comes back enabled: the 1
    // lifted the 42 that ENTER had left in X.
    r = Run({"--memory", "--json"});
    EXPECT_NE(r.out.find(Member("y", "\"42 d\"")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(Member("x", "\"43 d\"")), std::string::npos) << r.out;
    // A fresh calculator knows nothing of it.
    r = Run({});
    EXPECT_EQ(r.out, "0 h\n");
}

TEST_F(CliTest, TheToolsRunSpeedIsNeverSavedAsTheCalculatorsOption) {
    fs::create_directories(SettingsFile().parent_path());
    dir.Write("vexlo/settings.ini",
              "[Software\\Marbleway\\Vexlo\\2.0\\Options]\n\"Fast Execution\"=dword:00000000\n");
    CliResult r = Run({"--memory", "1"});   // runs are fast here ...
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadWholeFile(SettingsFile()).find("\"Fast Execution\"=dword:00000000"), std::string::npos);

    dir.Write("vexlo/settings.ini",
              "[Software\\Marbleway\\Vexlo\\2.0\\Options]\n\"Fast Execution\"=dword:00000001\n");
    r = Run({"--memory", "--real-speed", "1"});   // ... and slow here
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadWholeFile(SettingsFile()).find("\"Fast Execution\"=dword:00000001"), std::string::npos);
}

TEST_F(CliTest, AnUnreadableSettingsFileIsSetAsideWithAWarning) {
    fs::create_directories(SettingsFile().parent_path());
    dir.Write("vexlo/settings.ini", "this is not a settings file\n");
    const CliResult r = Run({"--memory", "5"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "5 h\n");
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(SettingsFile().string() + ".bad"));
    EXPECT_EQ(Run({"--memory"}).out, "5 h\n");
}

// ---------------------------------------------------------- timed displays

TEST_F(CliTest, SettleLetsTimedDisplaysEnd) {
    EXPECT_EQ(Run({"f", "."}).out, "2-16-0000\n");
    EXPECT_EQ(Run({"--settle", "f", "."}).out, "0 h\n");

    // SHOW DEC switches to decimal only while it shows.
    CliResult r = Run({"F", "F", "f", "DEC", "--json"});
    EXPECT_NE(r.out.find(Member("display", "\"     255 D\"")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(Member("mode", "3")), std::string::npos) << r.out;
    r = Run({"F", "F", "f", "DEC", "--json", "--settle"});
    EXPECT_NE(r.out.find(Member("display", "\"      FF H\"")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(Member("mode", "4")), std::string::npos) << r.out;

    // With a trace, every line waits for the display to settle.
    r = Run({"-t", "--settle", "1", "f", ".", "2", "+"});
    EXPECT_EQ(r.out, "      0 h\n1     1 h\nf     1 h  [f]\n.     1 h\n2     2 h\n+     3 h\n");
}

// ------------------------------------------------------------ robustness

TEST_F(CliTest, GarbageInputNeverCrashesTheTool) {
    std::mt19937 random(7);
    for (int i = 0; i < 6; ++i) {
        std::string bytes(200 + i * 50, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        const fs::path file = dir.Write("garbage" + std::to_string(i), bytes);
        for (const Args& args : {Args{"-k", file.string()}, Args{"-s", file.string()}, Args{"-p", file.string()},
                                 Args{"-p", (dir / ("g" + std::to_string(i) + ".vxl")).string()}}) {
            if (args[1].ends_with(".vxl")) fs::copy_file(file, args[1], fs::copy_options::overwrite_existing);
            const CliResult r = Run(args);
            EXPECT_GE(r.exitCode, 0) << args[0] << " " << args[1] << " crashed";
            EXPECT_LE(r.exitCode, 2) << args[0] << " " << args[1];
        }
    }
    // Any key sequence is calculator business: it ends with exit 0.
    std::vector<std::string> tokens = {"0", "1", "7", "9", "A", "F", "f", "g", "/", "*", "-", "+", "CHS",
                                       ".", "ENTER", "STO", "RCL", "GSB", "GTO", "HEX", "DEC", "OCT", "BIN",
                                       "R/S", "SST", "RDN", "X<>Y", "BSP"};
    for (int i = 0; i < 4; ++i) {
        std::string keys;
        for (int k = 0; k < 120; ++k) keys += tokens[random() % tokens.size()] + " ";
        const CliResult r = Run({"--max-run-seconds", "2", "-k", "-"}, keys);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << keys << "\n" << r.err;
    }
}

}  // namespace
}  // namespace vexlo::testing
