#include "PerformanceTestSupport.h"

namespace
{
using namespace taliq::test;

class KeySwitchTest : public PerformanceTest
{
protected:
    void SetUp() override
    {
        PerformanceTest::SetUp();
        prepare();
    }

    // The string of the layer-0 voice started for each played key since the log was cleared.
    std::vector<int> stringsOfPlayedNotes() const
    {
        std::vector<int> strings;

        for (const auto& s : log.startsOnLayer (0))
            strings.push_back (s.string);

        return strings;
    }
};

//==============================================================================
struct ModeKeyCase
{
    bool soLock;
    int guitarType, startMode, key;
    int mode;
    bool legatoHold;
};

TEST_F (KeySwitchTest, ModeKeysLockAndGuitarTypes)
{
    const ModeKeyCase cases[] = {
        { false, 2, 36, 37, 37, false }, { false, 2, 37, 36, 36, true },  { false, 2, 36, 38, 38, true },
        { false, 2, 36, 39, 39, false }, { false, 2, 36, 40, 40, false }, { false, 2, 36, 41, 41, true },
        { false, 2, 36, 42, 42, false }, { false, 2, 36, 43, 43, true },  { false, 2, 36, 44, 44, false },
        // "SoLock": only "Noise", "Solo" and "Solo M" are taken
        { true, 2, 38, 36, 38, false },  { true, 2, 38, 37, 38, false },  { true, 2, 38, 39, 38, false },
        { true, 2, 38, 41, 38, false },  { true, 2, 38, 42, 38, false },  { true, 2, 38, 40, 40, false },
        { true, 2, 38, 43, 43, true },   { true, 2, 38, 44, 44, false },
        // the acoustic and classical guitars play single lines only
        { false, 4, 43, 37, 44, false }, { false, 3, 44, 36, 43, true },  { false, 5, 44, 40, 43, false },
        { false, 3, 44, 42, 44, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.soLock ? "locked " : "") << "type " << c.guitarType << " key " << c.key);
        *p().isSoLock = c.soLock;
        p().guitarType = c.guitarType;
        p().playMode = c.startMode;
        p().isLegatoHold = false;

        block ({ on (c.key) });
        EXPECT_EQ (p().playMode, c.mode);
        EXPECT_EQ (p().isLegatoHold, c.legatoHold);

        block ({ off (c.key) });
        EXPECT_FALSE (p().isLegatoHold);
    }
}

TEST_F (KeySwitchTest, ReleasingAModeKeyKeepsTheLegatoHoldOfThePedalAndOtherModeKeys)
{
    block ({ on (36), on (43) });
    block ({ off (36) });
    EXPECT_TRUE (p().isLegatoHold);
    block ({ off (43) });
    EXPECT_FALSE (p().isLegatoHold);

    block ({ cc (64, 127), on (38), off (38) });
    EXPECT_TRUE (p().isLegatoHold);
}

//==============================================================================
TEST_F (KeySwitchTest, AStringKeyAppliesToTheNextNoteOnly)
{
    p().playMode = 43;
    block ({ on (31), off (31) });
    EXPECT_EQ (p().stringKey, 31);

    play ({ on (60), off (60), on (66), off (66) });

    // 60 on string 5 ("S 5") at fret 3; 66 chosen by the hand there: string 4.
    EXPECT_EQ (stringsOfPlayedNotes(), (std::vector<int> { 5, 4 }));
    EXPECT_EQ (p().stringKey, 0);
}

TEST_F (KeySwitchTest, SForceKeepsTheStringForEveryNote)
{
    p().playMode = 43;
    play ({ on (23), on (35), off (35), on (50), off (50), off (23), on (52), off (52), on (55), off (55) });

    EXPECT_EQ (stringsOfPlayedNotes(), (std::vector<int> { 7, 7, 7 }));
    EXPECT_TRUE (p().isStringForced);
    EXPECT_EQ (p().stringKey, 35);

    // S Force pressed alone ends it.
    play ({ on (23), off (23) });
    EXPECT_FALSE (p().isStringForced);
    EXPECT_EQ (p().stringKey, 0);
}

TEST_F (KeySwitchTest, SForcePressedWhileAStringKeyIsHeldForcesIt)
{
    p().playMode = 43;
    play ({ on (33), on (23), off (23), off (33) });
    EXPECT_TRUE (p().isStringForced);
    EXPECT_EQ (p().stringKey, 33);
}

TEST_F (KeySwitchTest, AutoPickKeyForcesTheStrokeUntilReleased)
{
    p().playMode = 43;

    auto articulations = [this]
    {
        std::vector<int> result;

        for (const auto& s : log.startsOnLayer (0))
            result.push_back (s.articulation);

        return result;
    };

    // Notes 10 ms apart would alternate; a hard press of "Auto P" makes them all down-strokes.
    play ({ on (34, 100) });
    play ({ on (60), off (60), on (62), off (62), on (64), off (64) }, 10);
    EXPECT_EQ (articulations(), (std::vector<int> { 0, 0, 0 }));

    log.clear();
    play ({ off (34), on (34, 63) });
    play ({ on (60), off (60), on (62), off (62) }, 10);
    EXPECT_EQ (articulations(), (std::vector<int> { 10, 10 }));

    // Released: alternate picking again, a fresh down-stroke after a pause, then up.
    log.clear();
    play ({ off (34) });
    nowMs += 1000;
    play ({ on (60), off (60), on (62), off (62) }, 10);
    EXPECT_EQ (articulations(), (std::vector<int> { 0, 10 }));
}

TEST_F (KeySwitchTest, NoiseOffAndSlideKeysFollowTheirKeys)
{
    block ({ on (25), on (22, 90) });
    EXPECT_TRUE (p().isNoiseOffHeld);
    EXPECT_TRUE (p().isSlideKeyHeld);

    block ({ off (25), off (22) });
    EXPECT_FALSE (p().isNoiseOffHeld);
    EXPECT_FALSE (p().isSlideKeyHeld);
    EXPECT_FALSE (p().isSlideActive);
}

//==============================================================================
// With key 43 held, a second note joins the first as a hammer-on, and letting it go pulls off
// to the note still held.
TEST_F (KeySwitchTest, LegatoHoldHammersOnAndPullsOff)
{
    p().playMode = 43;
    p().currentFret = 1;   // 60 and 62 both on string 5
    *p().humanizerOffSet = 0.0f;
    *p().isAutoUnisonBend = false;

    play ({ on (43), on (60, 100) });
    ASSERT_EQ (log.startsOnLayer (0).size(), 1u);
    EXPECT_EQ (p().legatoDirection, 0);

    log.clear();
    play ({ on (62, 100) });
    EXPECT_EQ (p().legatoDirection, 1);

    const auto hammer = log.startsOnLayer (2);
    ASSERT_EQ (hammer.size(), 1u);
    EXPECT_EQ (hammer[0].note, 62);
    EXPECT_EQ (hammer[0].string, 5);
    EXPECT_FLOAT_EQ (hammer[0].velocity, 100.0f / 127.0f * 0.6f);
    EXPECT_FLOAT_EQ (hammer[0].attackTime, 0.007f);
    EXPECT_FLOAT_EQ (hammer[0].releaseTime, 0.006f);
    EXPECT_FLOAT_EQ (hammer[0].startOffset, p().legatoSampleOffSetH->get());
    EXPECT_EQ (log.startsOnLayer (0)[0].articulation, 0);
    EXPECT_TRUE (p().isHammerOnSounding);

    log.clear();
    play ({ off (62) });
    EXPECT_EQ (p().legatoDirection, -1);

    const auto pull = log.startsOnLayer (2);
    ASSERT_EQ (pull.size(), 1u);
    EXPECT_EQ (pull[0].note, 60);
    EXPECT_FLOAT_EQ (pull[0].velocity, 100.0f / 127.0f * 0.8f);
    EXPECT_FLOAT_EQ (pull[0].startOffset, p().legatoSampleOffSetP->get());
    EXPECT_TRUE (p().isPullOffSounding);
    EXPECT_FALSE (log.stopsOf (62).empty());
}

TEST_F (KeySwitchTest, WithoutALegatoHoldEveryNoteIsPicked)
{
    p().playMode = 43;
    *p().isAutoUnisonBend = false;
    play ({ on (60), on (62) });
    EXPECT_EQ (p().legatoDirection, 0);
    EXPECT_FLOAT_EQ (log.startsOnLayer (2).back().velocity, 100.0f / 127.0f);
}
} // namespace
