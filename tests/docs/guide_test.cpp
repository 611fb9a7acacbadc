// The user guide tells the truth: every "$ vexlo-cli ..." example in it runs
// through the built tool and prints exactly the lines the guide shows; the
// program listings it prints are the sample files installed beside it; and
// its instruction reference names every instruction of the calculator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "engine/instruction_table.h"

namespace vexlo::testing {
namespace {

const std::filesystem::path kDocs = VEXLO_DOCS_DIR;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> GuideLines() { return Lines(ReadWholeFile(kDocs / "user-guide.md")); }

// The listings keep the single-byte division and multiplication signs.
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The words of a shell command line as the guide writes them: blanks
// separate, single or double quotes keep a word together.
std::vector<std::string> ShellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    EXPECT_EQ(quote, 0) << "unbalanced quote in: " << line;
    if (inWord) words.push_back(word);
    return words;
}

struct Example {
    int guideLine = 0;       // 1-based, for the failure message
    std::string command;     // after "$ vexlo-cli"
    std::vector<std::string> output;
};

// The fenced blocks of one kind ("console", "text"): their lines.
struct Block {
    int firstLine = 0;
    std::vector<std::string> lines;
};

std::vector<Block> Blocks(const std::vector<std::string>& guide, const std::string& kind) {
    std::vector<Block> blocks;
    Block* open = nullptr;
    bool inOther = false;
    for (size_t i = 0; i < guide.size(); ++i) {
        const std::string& line = guide[i];
        if (line.rfind("```", 0) == 0) {
            if (open) {
                open = nullptr;
            } else if (inOther) {
                inOther = false;
            } else if (line == "```" + kind) {
                blocks.push_back({static_cast<int>(i) + 2, {}});
                open = &blocks.back();
            } else {
                inOther = true;
            }
        } else if (open) {
            open->lines.push_back(line);
        }
    }
    return blocks;
}

std::vector<Example> GuideExamples() {
    std::vector<Example> examples;
    const std::string prompt = "$ vexlo-cli";
    for (const Block& block : Blocks(GuideLines(), "console")) {
        for (size_t i = 0; i < block.lines.size(); ++i) {
            const std::string& line = block.lines[i];
            if (line.rfind(prompt, 0) == 0) {
                examples.push_back({block.firstLine + static_cast<int>(i), line.substr(prompt.size()), {}});
            } else {
                EXPECT_FALSE(examples.empty()) << "guide line " << block.firstLine + i
                                               << ": a console block must start with a vexlo-cli command";
                if (!examples.empty()) examples.back().output.push_back(line);
            }
        }
    }
    return examples;
}

TEST(UserGuide, EveryExamplePrintsWhatTheGuideShows) {
    const std::vector<Example> examples = GuideExamples();
    ASSERT_GE(examples.size(), 40u);   // the guide is made of examples: none was lost to a parse slip
    for (const Example& example : examples) {
        CliCall call;
        for (std::string word : ShellWords(example.command)) {
            // Sample programs are named as the guide's reader finds them.
            if (word.rfind("examples/", 0) == 0) word = (kDocs / word).string();
            call.args.push_back(word);
        }
        const CliResult result = RunTool(call);
        EXPECT_EQ(result.exitCode, 0) << "guide line " << example.guideLine << ": " << example.command << "\n"
                                      << result.err;
        EXPECT_EQ(Lines(result.out), example.output)
            << "guide line " << example.guideLine << ": vexlo-cli" << example.command;
    }
}

TEST(UserGuide, ItsListingsAreTheSampleFiles) {
    const std::string heading = " Vexlo Program Listing: ";
    int listings = 0;
    for (const Block& block : Blocks(GuideLines(), "text")) {
        if (block.lines.empty() || block.lines[0].rfind(heading, 0) != 0) continue;
        ++listings;
        const std::string name = block.lines[0].substr(heading.size());
        const std::filesystem::path file = kDocs / "examples" / (name + ".txt");
        ASSERT_TRUE(std::filesystem::exists(file)) << "guide line " << block.firstLine << ": no " << file;
        EXPECT_EQ(Lines(Latin1ToUtf8(ReadWholeFile(file))), block.lines) << "guide line " << block.firstLine;
    }
    EXPECT_EQ(listings, 3);
}

// The instruction-reference chapter, as text.
std::string ReferenceChapter() {
    std::string chapter;
    bool inside = false;
    for (const std::string& line : GuideLines()) {
        if (line.rfind("## ", 0) == 0) inside = line == "## Instruction reference";
        if (inside) chapter += line + "\n";
    }
    return chapter;
}

// The instruction without its operand: "[STO] .A" is "[STO]", "[g][LBL] 7"
// is "[g][LBL]", "[f][FLOAT][.]" and "[STO][(i)]" stay whole.
std::string Family(const std::string& mnemonic) {
    const std::string text = Latin1ToUtf8(mnemonic);
    return text.substr(0, text.find(' '));
}

TEST(UserGuide, TheReferenceNamesEveryInstruction) {
    const std::string reference = ReferenceChapter();
    ASSERT_FALSE(reference.empty()) << "no chapter \"## Instruction reference\"";
    int checked = 0;
    for (int row = 1; row <= kLastInstructionRow; ++row) {
        const std::string mnemonic = kInstructionTable[row].mnemonic;
        // The digit keys have a row of their own in the reference.
        if (mnemonic.size() == 1) continue;
        ++checked;
        EXPECT_NE(reference.find("`" + Family(mnemonic)), std::string::npos)
            << "row " << row << ": " << Latin1ToUtf8(mnemonic) << " is missing from the instruction reference";
    }
    EXPECT_GT(checked, 200);
    EXPECT_NE(reference.find("`0` … `9`, `A` … `F`"), std::string::npos);
}

}  // namespace
}  // namespace vexlo::testing
