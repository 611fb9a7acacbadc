// Seeded random keystrokes on a headless calculator, with the calculator's
// rules checked after every key: the deterministic sibling of the keystroke
// fuzz target (fuzz/keystroke_fuzzer.cpp), sharing its harness.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/key_tokens.h"
#include "fuzz/keystroke_harness.h"

namespace vexlo::testing {
namespace {

using fuzz::CKeystrokeHarness;

// The first broken rule, from whichever thread checked it.
class CRuleReports {
public:
    CRuleReports() { fuzz::BrokenRuleHandler() = &CRuleReports::Record; }
    ~CRuleReports() { fuzz::BrokenRuleHandler() = nullptr; }

    static std::string First() {
        std::lock_guard lk(Lock());
        return Text();
    }
    static void Clear() {
        std::lock_guard lk(Lock());
        Text().clear();
    }

private:
    static void Record(const std::string& report) {
        std::lock_guard lk(Lock());
        if (Text().empty()) Text() = report;
    }
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::string& Text() {
        static std::string text;
        return text;
    }
};

// An action list as key legends, "~" for time passing, to replay a failure
// by hand.
std::string Spell(const std::vector<uint8_t>& actions) {
    std::string out;
    for (uint8_t a : actions) {
        const int action = a % 48;
        out += action < kKeyCount ? std::string(TokenOfKey(action)) : std::string("~");
        out += ' ';
    }
    return out;
}

TEST(KeystrokeFuzz, SeededRandomKeysKeepEveryRule) {
    CRuleReports reports;
    constexpr int kSequences = 120;
    constexpr int kActions = 250;
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = 0; n < kSequences; ++n) {
        const auto setup = static_cast<uint8_t>(byte(random) & 3);
        std::vector<uint8_t> actions(kActions);
        for (uint8_t& a : actions) a = static_cast<uint8_t>(byte(random));
        CKeystrokeHarness h(setup);
        for (uint8_t a : actions) {
            h.Act(a);
            if (!CRuleReports::First().empty()) break;
        }
        ASSERT_EQ(CRuleReports::First(), "") << "sequence " << n << ", setup " << int(setup) << ": " << Spell(actions);
    }
}

// Sequences that reach far: programs recorded and run, subroutines, loops
// with DSZ, FLOAT, word sizes, the shared memory pool.
TEST(KeystrokeFuzz, KeyedProgramsRunUnderTheRules) {
    CRuleReports reports;
    struct Case {
        uint8_t setup;
        const char* keys;
    };
    const Case cases[] = {
        {0, "HEX 1 0 STO SST g R/S g GTO A g HEX GTO A g GSB g R/S GSB A R/S"},
        {1, "g R/S g GTO 1 GSB 2 g GSB g GTO 2 GSB 3 g GSB g GTO 3 1 + g GSB g R/S GSB 1 R/S"},
        {1, "8 f STO g R/S g GTO 0 1 + STO 0 GTO 0 g R/S R/S f 0 4 0 f STO f 0"},
        {0, "f RCL 2 1 . 5 ENTER 2 / g R/S g GTO B 3 * g 1 g GSB GTO B g R/S GSB B HEX DEC"},
        {2, "DEC 5 CHS STO SST g R/S g GTO C g DEC GTO C g GSB g R/S GSB C ON 1"},
    };
    for (const Case& c : cases) {
        CKeystrokeHarness h(c.setup);
        h.PlayTokens(c.keys);
        h.LetTimePass();
        EXPECT_EQ(CRuleReports::First(), "") << c.keys;
        CRuleReports::Clear();
    }
}

// The rules are not vacuous: a calculator put into a broken state by hand is
// caught by the next check.
TEST(KeystrokeFuzz, BrokenStatesAreReported) {
    CRuleReports reports;
    {
        CKeystrokeHarness h(0);
        {
            std::lock_guard lk(h.state.m_lock);
            h.state.m_program.m_code[0] = 12;
        }
        h.PressKey(kKey1);
        EXPECT_NE(CRuleReports::First().find("line 000"), std::string::npos) << CRuleReports::First();
        CRuleReports::Clear();
    }
    {
        CKeystrokeHarness h(0);
        // In program mode the display shows a line, and no display build
        // puts the stack back in its normal form.
        h.PlayTokens("DEC 5 ENTER g R/S");
        {
            std::lock_guard lk(h.state.m_lock);
            h.state.m_stack[1].m_value = 0xFFFF;   // -1 in word size 16 held masked, not sign-extended
        }
        h.PressKey(kKeySst);
        EXPECT_NE(CRuleReports::First().find("normal form"), std::string::npos) << CRuleReports::First();
        CRuleReports::Clear();
    }
    {
        CKeystrokeHarness h(1);   // shared pool
        {
            std::lock_guard lk(h.state.m_lock);
            h.state.m_registerCount = kRegisterPoolSize;
        }
        h.LetTimePass();
        EXPECT_NE(CRuleReports::First().find("register count"), std::string::npos) << CRuleReports::First();
        CRuleReports::Clear();
    }
    EXPECT_EQ(fuzz::CanonicalStackValue(CKeystrokeHarness(0).state, 0x1FFFF), 0xFFFFu);
}

TEST(KeystrokeFuzz, TextLongerThanTenCellsIsReported) {
    CRuleReports reports;
    fuzz::CheckDisplayFits("-1,234,567.890");   // ten cells: points share a cell
    EXPECT_EQ(CRuleReports::First(), "");
    fuzz::CheckDisplayFits("12345678901");
    EXPECT_NE(CRuleReports::First().find("does not fit"), std::string::npos);
}

}  // namespace
}  // namespace vexlo::testing
