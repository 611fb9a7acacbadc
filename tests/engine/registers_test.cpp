// Storage registers, the memory they share with programs, and the index
// register I with its 68-bit counter.
#include <cstdint>
#include <string>

#include "engine/float_format.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t{0};

class Registers : public CalcFixture {
protected:
    void SetI(uint32_t extension, uint64_t value) {
        s.m_index.m_extension = extension;
        s.m_index.m_value = value;
    }
    // Every expectation also requires m_extensionHigh to be zero, so an operation that leaves
    // stray bits there fails even when the 68-bit value itself is right.
    void ExpectI(uint32_t extension, uint64_t value, const char* what = "") {
        EXPECT_EQ(s.m_index.m_extension, extension) << what;
        EXPECT_EQ(s.m_index.m_value, value) << what;
        EXPECT_EQ(s.m_index.m_extensionHigh, 0u) << what;
    }
    // Only RecomputeMemory turns the memory-model change into a new register count, so it must
    // follow the assignment.
    void Shared() {
        s.m_memoryModel = kMemoryShared;
        s.RecomputeMemory();
    }
};

// ---------------------------------------------------------------- memory model

TEST_F(Registers, SharedMemoryRegisterCountFollowsTheWordSize) {
    // The counts fit a pool of 406 nibbles (203 bytes) cut into registers of whole nibbles. At 16
    // bits that gives 1624 / 16 = 101.5, so 101 registers. Word size 9 rounds up to 12 bits,
    // giving 135. Word sizes 1 and 4 both take one nibble, giving 406.
    const struct {
        int wordSize;
        int registers;
    } cases[] = {{16, 101}, {64, 25}, {56, 29}, {1, 406}, {4, 406}, {5, 203},
                 {8, 203},  {9, 135}, {32, 50}, {63, 25}};
    s.m_memoryModel = kMemoryShared;
    for (const auto& c : cases) {
        s.SetWordSize(c.wordSize);
        s.RecomputeMemory();
        EXPECT_EQ(s.m_registerCount, c.registers) << c.wordSize;
        EXPECT_EQ(s.m_freeProgramBytes, 0) << c.wordSize;
    }
}

// Each started block of seven lines takes seven bytes from the 203, and the unused lines of that
// block are the free bytes. With 8 lines, two blocks use 14 bytes, which leaves 189 bytes, or 378
// nibbles, so 94 registers. With 196 lines, 7 bytes remain, giving 3 registers.
TEST_F(Registers, ProgramLinesTakeMemoryInBlocksOfSeven) {
    const struct {
        int lines;
        int freeBytes;
        int registers;
    } cases[] = {{0, 0, 101}, {1, 6, 98},  {6, 1, 98},  {7, 0, 98},
                 {8, 6, 94},  {203, 0, 0}, {197, 6, 0}, {196, 0, 3}};
    Shared();
    for (const auto& c : cases) {
        s.m_program.m_lastLine = c.lines;
        s.RecomputeMemory();
        EXPECT_EQ(s.m_freeProgramBytes, c.freeBytes) << c.lines;
        EXPECT_EQ(s.m_registerCount, c.registers) << c.lines;
    }
}

// Registers 95 to 100 get distinct non-zero values, so the check can tell which of them the shrink
// kept and which it zeroed.
TEST_F(Registers, RegistersThatDisappearAreCleared) {
    Shared();
    for (int k = 95; k < 101; ++k) s.m_registers[k].m_value = 0x1111u * static_cast<unsigned>(k);
    s.m_program.m_lastLine = 1;
    s.RecomputeMemory();
    ASSERT_EQ(s.m_registerCount, 98);
    EXPECT_EQ(s.m_registers[97].m_value, 0x1111u * 97);
    EXPECT_EQ(s.m_registers[98].m_value, 0u);
    EXPECT_EQ(s.m_registers[100].m_value, 0u);
    // The memory comes back empty.
    s.m_program.m_lastLine = 0;
    s.RecomputeMemory();
    EXPECT_EQ(s.m_registerCount, 101);
    // Register 100 reads zero because it was cleared when it dropped out, not because the regrowth
    // reset it.
    EXPECT_EQ(s.ReadRegister(100), 0u);
    EXPECT_TRUE(host.Views().views & kViewRegisters);
    EXPECT_TRUE(host.Views().views & kViewProgram);
}

// In separate memory the register count ignores both the program and the word size. At 64 bits,
// shared memory would allow only 25 registers, yet STO . F still reaches register 31. One hundred
// lines fill 15 seven-byte blocks, leaving 5 bytes free.
TEST_F(Registers, SeparateMemoryAlwaysHas406) {
    s.m_program.m_lastLine = 100;
    s.SetWordSize(64);
    s.RecomputeMemory();
    EXPECT_EQ(s.m_registerCount, 406);
    EXPECT_EQ(s.m_freeProgramBytes, 103 % 7);
    Press("1 STO . F");
    EXPECT_EQ(s.m_registers[31].m_value, 1u);
}

// With 101 registers, writes to 101 and -1 are dropped and reads outside 0..100 return zero.
// Register 101's storage stays zero, so the write was never made.
TEST_F(Registers, ReadAndWriteStopAtTheRegisterCount) {
    Shared();
    s.WriteRegister(100, 5);
    s.WriteRegister(101, 6);
    s.WriteRegister(-1, 7);
    EXPECT_EQ(s.ReadRegister(100), 5u);
    EXPECT_EQ(s.ReadRegister(101), 0u);
    EXPECT_EQ(s.m_registers[101].m_value, 0u);
    EXPECT_EQ(s.ReadRegister(-1), 0u);
    EXPECT_EQ(s.ReadRegister(406), 0u);
}

// ---------------------------------------------------------------- repacking

TEST_F(Registers, WordSizeSixteenToEightAndBackRecutsTheNibbles) {
    // The word size starts at 16, so each value fills one register in hex.
    Press("1 2 3 4 STO 0 5 6 7 8 STO 1");
    // f STO sets the word size from X. Each 16-bit register splits into two 8-bit ones, low byte
    // first: 0x1234 becomes R0 = 0x34 and R1 = 0x12.
    Press("8 f STO");
    ASSERT_EQ(s.m_wordSize, 8);
    EXPECT_EQ(s.m_registers[0].m_value, 0x34u);
    EXPECT_EQ(s.m_registers[1].m_value, 0x12u);
    EXPECT_EQ(s.m_registers[2].m_value, 0x78u);
    EXPECT_EQ(s.m_registers[3].m_value, 0x56u);
    Press("1 0 f STO");   // 10 hex = 16
    ASSERT_EQ(s.m_wordSize, 16);
    EXPECT_EQ(s.m_registers[0].m_value, 0x1234u);
    EXPECT_EQ(s.m_registers[1].m_value, 0x5678u);
    // Going back to 16 bits joins the pairs again, and R2 is zero because four 8-bit registers
    // only filled two 16-bit ones.
    EXPECT_EQ(s.m_registers[2].m_value, 0u);
}

// Distinct values 0xF000 + k make any lost, shifted or swapped nibble visible after the round
// trip.
TEST_F(Registers, SharedMemoryRepackKeepsEveryNibble) {
    Shared();
    for (int k = 0; k < 101; ++k) s.m_registers[k].m_value = static_cast<uint64_t>(0xF000 + k);
    Press("8 f STO");
    ASSERT_EQ(s.m_registerCount, 203);
    // Register 100 splits into registers 200 and 201. Register 202 is left over from the 203 bytes
    // and holds zero.
    EXPECT_EQ(s.m_registers[200].m_value, 0x64u);   // low byte of F064 (register 100)
    EXPECT_EQ(s.m_registers[201].m_value, 0xF0u);
    EXPECT_EQ(s.m_registers[202].m_value, 0u);
    Press("1 0 f STO");
    ASSERT_EQ(s.m_registerCount, 101);
    for (int k = 0; k < 101; ++k) {
        ASSERT_EQ(s.m_registers[k].m_value, static_cast<uint64_t>(0xF000 + k)) << k;
    }
}

// Word size 5 takes two nibbles per register. Packing keeps all eight bits (0x2E has bit 5 set),
// so 0x1F and 0x2E pack into 0x2E1F at 16 bits and come back whole.
TEST_F(Registers, WordSizesThatAreNoMultipleOfFourUseWholeNibbles) {
    s.m_registers[0].m_value = 0x1F;
    s.m_registers[1].m_value = 0x2E;
    ASSERT_TRUE(s.PackRegisters(5));   // two nibbles a register
    s.UnpackRegisters(16);
    EXPECT_EQ(s.m_registers[0].m_value, 0x2E1Fu);
    EXPECT_EQ(s.m_registers[1].m_value, 0u);
    ASSERT_TRUE(s.PackRegisters(16));
    s.UnpackRegisters(5);
    EXPECT_EQ(s.m_registers[0].m_value, 0x1Fu);   // all eight bits come back
    EXPECT_EQ(s.m_registers[1].m_value, 0x2Eu);
}

// Each register gets a different value counting down from all ones, so any shift across the full
// pool shows up in the first and last registers.
TEST_F(Registers, SixtyFourBitRegistersFillTheWholeBuffer) {
    s.SetWordSize(64);
    for (int k = 0; k < kRegisterPoolSize; ++k) s.m_registers[k].m_value = kAllOnes - static_cast<uint64_t>(k);
    ASSERT_TRUE(s.PackRegisters(64));
    s.UnpackRegisters(64);
    EXPECT_EQ(s.m_registers[0].m_value, kAllOnes);
    EXPECT_EQ(s.m_registers[405].m_value, kAllOnes - 405);
}

// ---------------------------------------------------------------- STO and RCL

TEST_F(Registers, StoreMasksAndRecallNormalises) {
    // In DEC, -1 is held as all 64 bits set. STO masks it to the 16-bit word, and the view is told
    // to select register 0.
    Press("DEC 1 CHS STO 0");   // -1 held extended
    EXPECT_EQ(s.m_registers[0].m_value, 0xFFFFu);
    EXPECT_EQ(host.Views().selectRegister, 0);
    // RCL sign-extends the masked word in DEC but leaves it as 0xFFFF in HEX.
    Press("RCL 0");
    EXPECT_EQ(X(), kAllOnes);   // back in DEC's extended form
    EXPECT_EQ(Y(), kAllOnes);   // the recall lifted the stack
    Press("HEX RCL 0");
    EXPECT_EQ(X(), 0xFFFFu);
}

// With a count of 8, registers 8 and 9 are both out of range. The failed STO must not write
// register 9's storage.
TEST_F(Registers, RegisterNumbersAtOrAboveTheCountAreErrorThree) {
    s.m_registerCount = 8;
    Press("5 STO 9");
    EXPECT_EQ(ErrorShown(), 3);
    EXPECT_EQ(s.m_registers[9].m_value, 0u);
    Press("BSP");   // clears the error
    Press("RCL 8");
    EXPECT_EQ(ErrorShown(), 3);
    Press("BSP");
    // The failed instructions did not end the entry: the 9 continues it.
    Press("9 STO 7 RCL 7");
    EXPECT_EQ(X(), 0x59u);
    EXPECT_EQ(s.m_registers[7].m_value, 0x59u);
    EXPECT_EQ(ErrorShown(), -1);
}

TEST_F(Registers, RecallDuringAnIntegerEntryLiftsTheKeyedNumber) {
    // g BSP clears X during the entry. The 7 typed after it is lifted into Y by RCL, and the
    // recalled 0x42 lands in X.
    Press("4 2 STO 1 g BSP 7 RCL 1");
    EXPECT_EQ(X(), 0x42u);
    EXPECT_EQ(Y(), 7u);
}

// ---------------------------------------------------------------- the index register

TEST_F(Registers, StoringIntoIExtendsNegativeWords) {
    const struct {
        int complement;
        int wordSize;
        uint64_t x;
        uint32_t extension;
        uint64_t value;
    } cases[] = {
        {kTwosComplement, 8, 0xFF, 15, kAllOnes},
        {kTwosComplement, 8, 0x80, 15, ~uint64_t{0x7F}},
        {kTwosComplement, 8, 0x7F, 0, 0x7F},
        {kOnesComplement, 8, 0xFE, 15, kAllOnes - 1},
        {kUnsigned, 8, 0xFF, 0, 0xFF},
        {kTwosComplement, 64, uint64_t{1} << 63, 15, uint64_t{1} << 63},
        {kUnsigned, 64, kAllOnes, 0, kAllOnes},
        {kTwosComplement, 1, 1, 15, kAllOnes},
    };
    for (const auto& c : cases) {
        s.m_complement = c.complement;
        s.SetWordSize(c.wordSize);
        s.m_index.m_extensionHigh = 5;
        s.SetIndex(c.x);
        ExpectI(c.extension, c.value);
    }
}

TEST_F(Registers, StoreAndRecallIByTheKeys) {
    Press("8 f STO F F STO SST");   // STO I
    ExpectI(15, kAllOnes);
    EXPECT_EQ(s.IndexText(), "FFFFFFFFFFFFFFFFF h");
    Press("RCL SST");
    EXPECT_EQ(X(), 0xFFu);      // masked, -1 in two's complement
    Press("DEC");
    EXPECT_EQ(s.SignedValue(X()), -1);
}

TEST_F(Registers, UnsignedIsZCountsInto68Bits) {
    Press("8 f STO f 3 F F STO SST");
    ExpectI(0, 0xFF);
    Press("g DEC");   // ISZ
    ExpectI(0, 0x100);
    EXPECT_TRUE(s.m_program.m_doNext);
    EXPECT_EQ(s.IndexText(), "100 h");
}

TEST_F(Registers, CounterAtItsSixtyEightBitLimits) {
    // Extension and value act as one 68-bit number. Unsigned all-ones in the low word carries into
    // extension 1, and extension 7 carries into 8. The returned flag reports a zero result.
    const struct {
        int complement;
        uint32_t e;
        uint64_t v;
        bool increment;
        uint32_t newE;
        uint64_t newV;
        bool zero;
    } cases[] = {
        {kTwosComplement, 15, kAllOnes, true, 0, 0, true},          // -1 + 1
        {kTwosComplement, 0, 0, false, 15, kAllOnes, false},        // 0 - 1
        {kUnsigned, 0, kAllOnes, true, 1, 0, false},                // carry into bit 64
        {kUnsigned, 1, 0, false, 0, kAllOnes, false},               // borrow from bit 64
        {kUnsigned, 15, kAllOnes, true, 0, 0, true},                // wraps all 68 bits
        {kUnsigned, 0, 0, false, 15, kAllOnes, false},
        {kTwosComplement, 7, kAllOnes, true, 8, 0, false},
        {kTwosComplement, 0, 1, false, 0, 0, true},
        {kTwosComplement, 0, 5, true, 0, 6, false},
        // One's complement: negative zero counts as zero on the way up and
        // is skipped on the way down.
        {kOnesComplement, 15, kAllOnes - 1, true, 15, kAllOnes, true},  // -1 -> -0
        {kOnesComplement, 15, kAllOnes, true, 0, 1, false},             // -0 -> 1
        {kOnesComplement, 0, 1, false, 0, 0, true},                     // 1 -> 0
        {kOnesComplement, 0, 0, false, 15, kAllOnes - 1, false},        // 0 -> -1
        {kOnesComplement, 15, kAllOnes, false, 15, kAllOnes - 1, false},  // -0 -> -1
        {kOnesComplement, 0, 5, true, 0, 6, false},
    };
    for (const auto& c : cases) {
        s.m_complement = c.complement;
        SetI(c.e, c.v);
        const bool zero = c.increment ? s.IncrementIndex() : s.DecrementIndex();
        EXPECT_EQ(zero, c.zero) << c.complement << " " << c.e << ":" << c.v << " " << c.increment;
        EXPECT_EQ(s.m_index.m_extension, c.newE) << c.complement << " " << c.e << ":" << c.v;
        EXPECT_EQ(s.m_index.m_value, c.newV) << c.complement << " " << c.e << ":" << c.v;
    }
}

TEST_F(Registers, OnesComplementDszFromOneByTheKeys) {
    // f 1 selects one's complement, and 1 is stored into I.
    Press("f 1 1 STO SST");
    Press("g HEX");   // DSZ
    ExpectI(0, 0);
    // DSZ reaching zero clears m_doNext, so the next program line is skipped.
    EXPECT_FALSE(s.m_program.m_doNext);
    Press("g HEX");
    ExpectI(15, kAllOnes - 1);   // negative one, not negative zero
    EXPECT_TRUE(s.m_program.m_doNext);
    // The first ISZ yields negative zero, which counts as zero. The second ISZ steps over it to 1.
    Press("g DEC g DEC");   // ISZ twice: -1 -> -0 (zero) -> 1
    ExpectI(0, 1);
    EXPECT_TRUE(s.m_program.m_doNext);
}

TEST_F(Registers, IndexTextInEachBase) {
    // Leading zeros pad to the full 68-bit width in each base: 17 hex, 23 octal and 68 binary
    // digits. DEC is not padded. Extension 1 with value 0 is 2^64.
    const struct {
        const char* mode;
        uint32_t e;
        uint64_t v;
        bool zeros;
        std::string text;
    } cases[] = {
        {"HEX", 15, kAllOnes, false, "FFFFFFFFFFFFFFFFF h"},
        {"HEX", 0, 0x1A, false, "1A h"},
        {"HEX", 0, 0, false, "0 h"},
        {"HEX", 0, 0x1A, true, "0000000000000001A h"},
        {"OCT", 15, kAllOnes, false, "37777777777777777777777 o"},
        {"OCT", 1, 0, false, "2000000000000000000000 o"},
        {"OCT", 0, uint64_t{1} << 63, false, "1000000000000000000000 o"},
        {"OCT", 0, 8, true, "00000000000000000000010 o"},
        {"BIN", 0, 5, false, "101 b"},
        {"BIN", 8, 0, false, "1" + std::string(67, '0') + " b"},
        {"BIN", 0, 0, true, std::string(68, '0') + " b"},
        {"DEC", 15, kAllOnes, false, "295147905179352825855 d"},
        {"DEC", 0, 0, true, "0 d"},
        {"DEC", 1, 0, false, "18446744073709551616 d"},
    };
    for (const auto& c : cases) {
        // A fresh host per case keeps one case's base and flag from carrying into the next.
        CTestHost h;
        PressKeys(h.state, "ON");
        PressKeys(h.state, c.mode);
        h.state.m_index.m_extension = c.e;
        h.state.m_index.m_value = c.v;
        h.state.SetFlagTo(kFlagLeadingZeros, c.zeros);
        EXPECT_EQ(h.state.IndexText(), c.text) << c.mode << " " << c.e << ":" << c.v;
    }
}

TEST_F(Registers, IndirectThroughNegativeIUsesItsMagnitude) {
    Press("DEC 4 2 STO 3 3 CHS STO SST 0 RCL R/S");   // RCL (i) with I = -3
    EXPECT_EQ(X(), 42u);
    EXPECT_EQ(ErrorShown(), -1);
    Press("7 STO R/S");   // STO (i)
    EXPECT_EQ(s.m_registers[3].m_value, 7u);
}

TEST_F(Registers, IndirectRegisterNumbers) {
    const struct {
        int complement;
        uint32_t e;
        uint64_t v;
        int reg;   // -1: Error 3
    } cases[] = {
        {kTwosComplement, 15, kAllOnes - 2, 3},       // -3
        {kTwosComplement, 0, 405, 405},
        {kTwosComplement, 0, 406, -1},
        {kTwosComplement, 0, 0xFFFD, 3},              // -3 held masked (word size 16)
        {kUnsigned, 0, 0xFFFD, -1},                   // 65533
        {kUnsigned, 0, 31, 31},
        {kUnsigned, 15, kAllOnes - 2, -1},
        {kTwosComplement, 15, uint64_t{1} << 63, -1},  // most negative: no magnitude fits
    };
    for (const auto& c : cases) {
        s.m_error = 0;
        s.m_complement = c.complement;
        SetI(c.e, c.v);
        int k = -7;
        const bool ok = s.IndirectRegister(k);
        EXPECT_EQ(ok, c.reg >= 0) << c.complement << " " << c.v;
        if (c.reg >= 0) {
            EXPECT_EQ(k, c.reg) << c.complement << " " << c.v;
        } else {
            EXPECT_EQ(ErrorShown(), 3) << c.complement << " " << c.v;
        }
    }
}

TEST_F(Registers, IndirectBeyondTheCountIsErrorThree) {
    Shared();   // 101 registers
    Press("6 5 STO SST");   // I = 65 hex = 101
    Press("RCL R/S");
    EXPECT_EQ(ErrorShown(), 3);
}

TEST_F(Registers, RecallKeysForIAndIndirectAlwaysLift) {
    Press("5 STO 2 2 STO SST");
    // After CLx, X is 0 and Y holds 9, and stack lift is off.
    Press("9 ENTER g BSP");   // CLx: stack lift disabled
    Press("f SST");           // f I
    EXPECT_EQ(X(), 2u);
    EXPECT_EQ(Y(), 0u);       // the cleared X was lifted, not overwritten
    EXPECT_EQ(Z(), 9u);
    // Another CLx makes X 0. f (i) lifts anyway, pushing X=0, Y=0 (the old X=2 is overwritten by
    // CLx) and Z=9 up one place.
    Press("g BSP f R/S");     // f (i)
    EXPECT_EQ(X(), 5u);
    EXPECT_EQ(Y(), 0u);
    EXPECT_EQ(Z(), 0u);
    EXPECT_EQ(T(), 9u);
}

TEST_F(Registers, RecallIKeyGivesTheSignExtendedValue) {
    Press("DEC 5 CHS STO SST 0 f SST");
    EXPECT_EQ(s.SignedValue(X()), -5);
}

TEST_F(Registers, ExchangeXAndI) {
    Press("8 STO SST 3 f GTO");   // x<>I
    EXPECT_EQ(X(), 8u);
    ExpectI(0, 3);
    Press("F F F F f GTO");       // a negative word goes into I extended
    ExpectI(15, kAllOnes);
    EXPECT_EQ(X(), 3u);
    Press("f GTO");
    EXPECT_EQ(X(), 0xFFFFu);      // the 64-bit value, normalised to the word
}

TEST_F(Registers, ExchangeXAndIndirectRegister) {
    // A B goes into register 4, 4 into I, and 12 is keyed before f GSB exchanges X with register
    // 4. The view is told to select the register that was used.
    Press("A B STO 4 4 STO SST 1 2 f GSB");   // x<>(i)
    EXPECT_EQ(X(), 0xABu);
    EXPECT_EQ(s.m_registers[4].m_value, 0x12u);
    EXPECT_EQ(host.Views().selectRegister, 4);
    // Hex 900 is 2304, past every register count, so the exchange fails with error 3.
    Press("9 0 0 STO SST f GSB");
    EXPECT_EQ(ErrorShown(), 3);
}

TEST_F(Registers, ClearRegClearsEveryRegisterAndI) {
    Press("7 STO . F STO 0 F F F F STO SST");
    ASSERT_EQ(s.m_index.m_extension, 15u);
    // f X<>Y clears every register and I, both halves, and leaves X unchanged.
    Press("f X<>Y");
    EXPECT_EQ(s.m_registers[0].m_value, 0u);
    EXPECT_EQ(s.m_registers[31].m_value, 0u);
    ExpectI(0, 0);
    EXPECT_EQ(X(), 0xFFFFu);   // the stack stays
}

// ---------------------------------------------------------------- floating point

class FloatRegisters : public Registers {
protected:
    // Each float test first presses f RCL 2, so X and the registers hold encoded float words
    // throughout.
    FloatRegisters() { Press("f RCL 2"); }
    double XF() const { return DecodeFloat(X()); }
    void SetIFloat(double v) { s.SetIndexFloat(v); }
};

TEST_F(FloatRegisters, StoreAndRecallFloatWords) {
    // 1.5 is stored as its encoded word. RCL then lifts the keyed 2 into Y.
    Press("1 . 5 STO 0");
    EXPECT_EQ(s.m_registers[0].m_value, 0x01500000000000ull);
    Press("2 RCL 0");
    EXPECT_EQ(XF(), 1.5);
    EXPECT_EQ(DecodeFloat(Y()), 2.0);
}

TEST_F(FloatRegisters, RecallOfAnInvalidWordIsErrorSix) {
    // An encoded word must not start with digit 0, so RCL fails with error 6 and leaves X at 7.
    s.m_registers[0].m_value = 0x1234;   // first digit 0
    Press("7 RCL 0");
    EXPECT_EQ(ErrorShown(), 6);
    EXPECT_EQ(XF(), 7.0);
}

TEST_F(FloatRegisters, IndirectThroughAFloatI) {
    s.m_registers[2].m_value = EncodeFloat(22.0);
    s.m_registers[3].m_value = EncodeFloat(33.0);
    SetIFloat(2.7);
    Press("RCL R/S");
    EXPECT_EQ(XF(), 22.0);
    SetIFloat(-3.9);
    Press("RCL R/S");
    EXPECT_EQ(XF(), 33.0);
    SetIFloat(406.0);
    Press("RCL R/S");
    EXPECT_EQ(ErrorShown(), 3);
    Press("BSP");
    SetIFloat(1e99);
    Press("STO R/S");
    EXPECT_EQ(ErrorShown(), 3);
    Press("BSP");
    s.m_index.m_value = 0x0A000000000000ull;   // digit nibble A
    Press("RCL R/S");
    EXPECT_EQ(ErrorShown(), 6);
}

TEST_F(FloatRegisters, RecallIChecksTheWord) {
    SetIFloat(-2.5);
    Press("RCL SST");
    EXPECT_EQ(XF(), -2.5);
    s.m_index.m_value = 0xFF;
    Press("RCL SST");
    EXPECT_EQ(ErrorShown(), 6);
}

TEST_F(FloatRegisters, StoreIOfANegativeFloatSetsTheExtension) {
    Press("2 . 5 CHS STO SST");
    EXPECT_EQ(s.m_index.m_extension, 15u);
    EXPECT_EQ(s.GetFloat(s.m_index.m_value), -2.5);
    Press("RCL SST");
    EXPECT_EQ(s.GetFloat(X()), -2.5);
}

TEST_F(FloatRegisters, IszAndDszCountInFloat) {
    SetIFloat(0.5);
    // DSZ steps the float by one: 0.5 becomes -0.5, which is non-zero, so m_doNext stays set. ISZ
    // on -1.0 reaches zero and stores word 0.
    Press("g HEX");   // DSZ
    EXPECT_EQ(s.GetFloat(s.m_index.m_value), -0.5);
    EXPECT_TRUE(s.m_program.m_doNext);
    SetIFloat(-1.0);
    Press("g DEC");   // ISZ
    EXPECT_EQ(s.m_index.m_value, 0u);
    EXPECT_FALSE(s.m_program.m_doNext);
    s.m_index.m_value = 0x1234;
    // On an undecodable I, ISZ gives error 6 and leaves I's word untouched.
    Press("g DEC");
    EXPECT_EQ(ErrorShown(), 6);
    EXPECT_EQ(s.m_index.m_value, 0x1234u);
}

TEST_F(FloatRegisters, ExchangeWithIInFloat) {
    SetIFloat(5.0);
    Press("2 f GTO");
    EXPECT_EQ(XF(), 5.0);
    EXPECT_EQ(s.GetFloat(s.m_index.m_value), 2.0);
    // Exponent digits F F: a number far beyond the largest float.
    s.m_index.m_value = 0x010000000000FFull;
    Press("f GTO");
    EXPECT_EQ(ErrorShown(), 6);
    Press("BSP");
    Press("f SST");
    EXPECT_EQ(ErrorShown(), 6);
    Press("BSP");
    Press("f R/S");
    EXPECT_EQ(ErrorShown(), 6);
    Press("BSP");
    Press("f GSB");
    EXPECT_EQ(ErrorShown(), 6);
}

TEST_F(FloatRegisters, ExchangeWithIndirectRegisterInFloat) {
    s.m_registers[1].m_value = EncodeFloat(11.0);
    SetIFloat(1.0);
    // x<>(i) with I = 1 swaps X with register 1. When register 1 holds an invalid word, the
    // exchange gives error 6 and leaves the register unchanged.
    Press("4 f GSB");
    EXPECT_EQ(XF(), 11.0);
    EXPECT_EQ(DecodeFloat(s.m_registers[1].m_value), 4.0);
    s.m_registers[1].m_value = 0xABCDEF;
    Press("f GSB");
    EXPECT_EQ(ErrorShown(), 6);
    EXPECT_EQ(s.m_registers[1].m_value, 0xABCDEFu);
}

TEST_F(FloatRegisters, RecallKeysInFloat) {
    s.m_registers[3].m_value = EncodeFloat(-7.25);
    SetIFloat(3.0);
    Press("f SST");
    EXPECT_EQ(XF(), 3.0);
    Press("f R/S");
    EXPECT_EQ(XF(), -7.25);
    EXPECT_EQ(DecodeFloat(Y()), 3.0);
}

}  // namespace
}  // namespace vexlo::testing
