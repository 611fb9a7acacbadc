// A calculator state with something in every persisted field, and a check
// that two states agree in all of them.
#pragma once

#include <gtest/gtest.h>

#include "engine/calc_state.h"

namespace vexlo::testing {

// Modes away from the factory ones, all cells non-trivial, a ten-line
// program with the pointer on line 4.
inline void FillSampleState(CalcState& s) {
    s.m_mode = kModeDec;
    s.m_complement = kOnesComplement;
    s.SetWordSize(24);
    s.m_flags = 0x29;
    s.m_floatDigits = 3;
    s.m_stackLift = false;
    s.m_alwaysOn = true;    // so that a disabled stack lift persists
    std::swap(s.m_pointChar, s.m_separatorChar);
    s.m_standardSeparators = false;
    for (int i = 0; i < 4; ++i) s.m_stack[i].m_value = 0x1111111111111111ull * (i + 1);
    s.m_lastX.m_value = 0xFFFFFFFFFFFFFFFEull;
    s.m_index.m_value = 0xFFFFFFFFFFFFFFFFull;
    s.m_index.m_extension = 15;
    for (int k = 0; k < kRegisterPoolSize; ++k) s.m_registers[k].m_value = (k % 3 == 0) ? 0 : 0x123456789ull * k;
    const int rows[] = {123, 58, 59, 61, 192, 194, 11, 1, 244, 122};   // LBL A, 1, 2, +, STO 0, STO .b, x, /, ., RTN
    for (int n = 0; n < 10; ++n) s.m_program.m_code[n + 1] = static_cast<uint8_t>(rows[n]);
    s.m_program.m_lastLine = 10;
    s.m_program.m_line = 4;
}

inline void ExpectSameMemory(const CalcState& a, const CalcState& b) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.m_stack[i].m_value, b.m_stack[i].m_value) << "stack " << i;
    EXPECT_EQ(a.m_lastX.m_value, b.m_lastX.m_value);
    EXPECT_EQ(a.m_index.m_value, b.m_index.m_value);
    EXPECT_EQ(a.m_index.m_extension, b.m_index.m_extension);
    for (int k = 0; k < kRegisterPoolSize; ++k)
        ASSERT_EQ(a.m_registers[k].m_value, b.m_registers[k].m_value) << "register " << k;
    EXPECT_EQ(a.m_program.m_code, b.m_program.m_code);
    EXPECT_EQ(a.m_program.m_line, b.m_program.m_line);
    EXPECT_EQ(a.m_program.m_lastLine, b.m_program.m_lastLine);
}

inline void ExpectSameModes(const CalcState& a, const CalcState& b) {
    EXPECT_EQ(a.m_mode, b.m_mode);
    EXPECT_EQ(a.m_complement, b.m_complement);
    EXPECT_EQ(a.m_wordSize, b.m_wordSize);
    EXPECT_EQ(a.m_wordMask, b.m_wordMask);
    EXPECT_EQ(a.m_flags, b.m_flags);
    EXPECT_EQ(a.m_floatDigits, b.m_floatDigits);
    EXPECT_EQ(a.m_floatSci, b.m_floatSci);
    EXPECT_EQ(a.m_floatActive, b.m_floatActive);
    EXPECT_EQ(a.m_stackLift, b.m_stackLift);
    EXPECT_EQ(a.m_pointChar, b.m_pointChar);
    EXPECT_EQ(a.m_separatorChar, b.m_separatorChar);
    EXPECT_EQ(a.m_standardSeparators, b.m_standardSeparators);
    EXPECT_EQ(a.m_memoryModel, b.m_memoryModel);
}

}  // namespace vexlo::testing
