// The stack view's snapshot: what it takes from the state, the float being
// keyed, and the texts of its fields.
#include <gtest/gtest.h>

#include "display/stack_snapshot.h"
#include "engine/float_format.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

class StackSnapshotTest : public CalcFixture {
protected:
    StackSnapshot Take() {
        std::lock_guard lock(s.m_lock);
        return TakeStackSnapshot(s);
    }
};

TEST_F(StackSnapshotTest, TakesTheStackLastXAndI) {
    Press("1 ENTER 2 ENTER 3 ENTER 4 +");
    Press("5 STO SST");   // STO I
    const StackSnapshot snap = Take();
    EXPECT_EQ(snap.mode, kModeHex);
    EXPECT_EQ(snap.complement, kTwosComplement);
    EXPECT_EQ(snap.x, s.m_stack[0].m_value);
    EXPECT_EQ(snap.y, s.m_stack[1].m_value);
    EXPECT_EQ(snap.z, s.m_stack[2].m_value);
    EXPECT_EQ(snap.t, s.m_stack[3].m_value);
    EXPECT_EQ(snap.lastX, s.m_lastX.m_value);
    EXPECT_EQ(snap.indexValue, s.m_index.m_value);
    EXPECT_EQ(snap.mem, "P-0  r-406");
    EXPECT_EQ(snap.status, " 2-16-0000");
}

TEST_F(StackSnapshotTest, AFloatBeingKeyedIsX) {
    Press("f RCL 2 7 ENTER 1 . 5");
    ASSERT_FALSE(s.m_entryDone);
    const StackSnapshot typing = Take();
    // The register does not hold the number yet; the snapshot has the
    // number typed so far.
    EXPECT_NE(s.m_stack[0].m_value, EncodeFloat(1.5));
    EXPECT_EQ(typing.x, EncodeFloat(1.5));
    EXPECT_EQ(typing.y, EncodeFloat(7.0));
    Press("ENTER");
    EXPECT_EQ(Take().x, EncodeFloat(1.5));
    // With an exponent, and while only a sign is keyed.
    Press("2 f CHS 3");   // 2 EEX 3
    EXPECT_EQ(Take().x, EncodeFloat(2000.0));
    Press("ENTER g BSP");   // CLx
    EXPECT_EQ(Take().x, 0u);
}

TEST_F(StackSnapshotTest, IntegerDigitsBeingKeyedAreInXAlready) {
    Press("1 F");
    ASSERT_FALSE(s.m_entryDone);
    EXPECT_EQ(Take().x, 0x1Fu);
}

TEST_F(StackSnapshotTest, FieldTexts) {
    Press("1 F ENTER");
    {
        std::lock_guard lock(s.m_lock);
        s.SetFlag(kFlagLeadingZeros);
    }
    StackSnapshot snap = Take();
    EXPECT_EQ(StackValueText(snap, snap.x), "001F h");
    // I in an integer mode: the 68-bit counter, 17 hex digits with flag 3.
    EXPECT_EQ(StackIndexText(s, snap), "00000000000000000 h");
    // STATUS: unsigned, word size 8, flags 0 and 3.
    Press("f 3 8 f STO");   // unsigned, WSIZE 8
    {
        std::lock_guard lock(s.m_lock);
        s.SetFlag(0);
    }
    EXPECT_EQ(Take().status, " 0-08-1001");
    // In FLOAT mode, I is a float like the others.
    Press("f RCL 2");
    snap = Take();
    EXPECT_EQ(StackIndexText(s, snap), StackValueText(snap, snap.indexValue));
}

}  // namespace
}  // namespace vexlo::testing
