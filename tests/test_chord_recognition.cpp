/*
 * Tests chord naming from held keys. `recognise` fills the held-key flags and count, then calls
 * `recogniseChord`. Each case checks four results: the returned code, the slash display text, the
 * slash type and the root code. Separate tests call `makeSlashChordName` directly for bass and
 * type pairs, and check that `displayText` gives empty text for codes whose fields are out of
 * range.
 */
#include "PerformanceTestSupport.h"

#include <gtest/gtest.h>

using namespace taliq::chords;

namespace
{
// A fixture that sets the held state directly instead of playing note events, so only the naming
// step is tested.
class ChordRecognitionTest : public taliq::test::PerformanceTest
{
protected:
    // Holds exactly these chord keys, as the pre-pass leaves them, and names them.
    ChordCode recognise (const std::vector<int>& keys)
    {
        // Every flag is cleared first, so keys from an earlier case cannot join this chord.
        std::fill (std::begin (p().isChordKeyHeld), std::end (p().isChordKeyHeld), false);

        for (int key : keys)
            p().isChordKeyHeld[key] = true;

        // The count is taken from the list length, so a key listed twice would be counted twice
        // but set once; every case lists distinct keys.
        p().heldChordKeyCount = (int) keys.size();
        return p().recogniseChord();
    }
};

// One expected result per key set. A slash type of 0 marks a chord not shown as a slash chord.
struct RecognitionCase
{
    std::vector<int> keys;
    const char* code;
    const char* display;
    int slashType;
    const char* rootCode;
};

// For example, keys 36, 40 and 45 give code CN6 but display Am/C with slash type 11. The same code
// can therefore show as a slash chord, so both the code and the display are checked.
TEST_F (ChordRecognitionTest, HeldKeysNameTheChord)
{
    const RecognitionCase cases[] = {
        { { 36, 40, 43 },             "CN",      "C",      0,  "CN" },
        { { 37, 40, 44 },             "CSm",     "C#m",    0,  "CS" },
        { { 37, 41, 44 },             "CS",      "Db",     0,  "CS" },
        { { 37, 40, 43 },             "CSdim",   "Dbdim",  0,  "CS" },
        { { 46, 49, 53 },             "ASm",     "Bbm",    0,  "AS" },
        { { 39, 42, 46 },             "DSm",     "D#m",    0,  "DS" },
        { { 37, 40, 43, 47 },         "CSm7(-5)", "Dbm7(-5)", 0, "CS" },
        { { 36, 37, 38 },             "CN",      "C",      0,  "CN" },   // no rule: the major chord
        { { 36, 39, 46 },             "CN",      "C",      0,  "CN" },   // no fifth: never minor
        { { 36, 40, 44 },             "CNaug",   "Caug",   0,  "CN" },
        { { 36, 39, 40, 44 },         "CN",      "C",      0,  "CN" },
        { { 40, 44, 48 },             "ENaug",   "Eaug",   0,  "EN" },
        { { 37, 39, 41, 45 },         "CSaug",   "Dbaug",  0,  "CS" },   // a held ninth does not matter
        { { 36, 39, 42, 45 },         "CNdim7",  "Cdim7",  0,  "CN" },
        { { 36, 40, 43, 46, 50 },     "CN9",     "C9",     0,  "CN" },
        { { 36, 40, 43, 46, 49 },     "CN7(-9)", "C7(-9)", 0,  "CN" },
        { { 36, 40, 43, 46, 51 },     "CN7(+9)", "C7(+9)", 0,  "CN" },
        { { 36, 40, 43, 46, 49, 50 }, "CN7",     "C7",     0,  "CN" },
        { { 36, 40, 43, 47, 38 },     "CNM9",    "CM9",    0,  "CN" },
        { { 36, 39, 43, 47, 50 },     "CNmM7(9)", "CmM7(9)", 0, "CN" },
        { { 36, 40, 43, 46, 47 },     "CN",      "C",      0,  "CN" },   // both sevenths
        { { 36, 41, 43, 46 },         "CN7sus4", "C7sus4", 0,  "CN" },
        { { 36, 41, 43, 46, 40 },     "CN7sus4", "C7sus4", 0,  "CN" },
        { { 36, 41, 43 },             "CNsus4",  "Csus4",  0,  "CN" },
        { { 36, 40, 43, 45 },         "CN6",     "C6",     0,  "CN" },
        { { 36, 39, 43, 45 },         "CNm6",    "Cm6",    0,  "CN" },
        { { 36, 39, 43, 50 },         "CNmadd9", "Cmadd9", 0,  "CN" },
        { { 36, 40, 43, 50 },         "CNadd9",  "Cadd9",  0,  "CN" },
        { { 36, 39, 43, 46, 50 },     "CNm9",    "Cm9",    0,  "CN" },
        { { 36, 40, 45 },             "CN6",     "Am/C",   11, "CN" },
        { { 40, 43, 48 },             "EN6",     "C/E",    21, "EN" },
        { { 42, 47, 51 },             "BN",      "B/F#",   22, "BN" },
        { { 36, 39, 41, 44 },         "FNm",     "Fm/C",   12, "FN" },   // 12 wins over 21
        { { 37, 42, 45 },             "FSm",     "F#m/C#", 12, "FS" },
        { { 48, 52, 55 },             "No",      "No",     0,  "No" },   // no root key
    };

    // The slash text, slash type and root code live on the processor and carry over between cases;
    // each case checks all three so that a stale value cannot pass.
    for (const auto& c : cases)
    {
        // The trace names the expected code and the first listed key, which tells apart cases that
        // share a code.
        SCOPED_TRACE (juce::String (c.code) + " from " + juce::String (c.keys[0]));
        const auto code = recognise (c.keys);

        EXPECT_EQ (codeText (code), c.code);
        EXPECT_STREQ (p().slashChordName.text().c_str(), c.display);
        EXPECT_EQ (p().slashChordType, c.slashType);
        EXPECT_STREQ (rootCodeText (p().chordRootCode), c.rootCode);
    }
}

TEST_F (ChordRecognitionTest, FewerThanThreeKeysNameNoChordAndKeepTheRoot)
{
    // A G triad first sets the root to GN, so the next step can show that a two-key hold leaves
    // the root unchanged.
    recognise ({ 43, 47, 50 });
    ASSERT_STREQ (rootCodeText (p().chordRootCode), "GN");

    // With only two keys held, both the code and the slash text become "No" while the root stays
    // GN.
    EXPECT_EQ (codeText (recognise ({ 36, 40 })), "No");
    EXPECT_STREQ (p().slashChordName.text().c_str(), "No");
    EXPECT_STREQ (rootCodeText (p().chordRootCode), "GN");
}

// Every slash chord: its text and code follow from the bass and the shape alone.
TEST_F (ChordRecognitionTest, SlashChordTable)
{
    // Each row gives a bass key and a slash type as input, and the expected code, display text and
    // root as output.
    struct Row { int bass, type; const char* text; const char* code; const char* root; };
    const Row rows[] = {
        { 36, 11, "Am/C",   "CN6", "CN" }, { 36, 12, "Fm/C",   "FNm", "FN" },
        { 36, 21, "Ab/C",   "CN6", "CN" }, { 36, 22, "F/C",    "FN",  "FN" },
        { 37, 11, "Bbm/Db", "CS6", "CS" }, { 39, 12, "G#m/D#", "GSm", "GS" },
        { 41, 21, "Db/F",   "FN6", "FN" }, { 44, 22, "Db/Ab",  "CS",  "CS" },
        { 46, 12, "D#m/A#", "DSm", "DS" }, { 47, 22, "E/B",    "EN",  "EN" },
    };

    // The rows run in order, and the last one leaves the slash text at "E/B"; the loop below
    // relies on that.
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        EXPECT_EQ (codeText (p().makeSlashChordName (r.bass, r.type)), r.code);
        EXPECT_STREQ (p().slashChordName.text().c_str(), r.text);
        EXPECT_STREQ (rootCodeText (p().chordRootCode), r.root);
    }

    // Outside the table nothing changes.
    for (auto [bass, type] : { std::pair { 35, 11 }, std::pair { 48, 22 }, std::pair { 40, 13 } })
    {
        // Each pair here gives "No", and the slash text stays "E/B" from the last table row.
        EXPECT_EQ (codeText (p().makeSlashChordName (bass, type)), "No");
        EXPECT_STREQ (p().slashChordName.text().c_str(), "E/B");
    }
}

// Each code has a field past the range it may take, such as a suffix equal to `numSuffixes`, or
// all bits set before unpacking; each gives empty text rather than a chord name.
TEST (ChordDisplay, DamagedCodesGiveNoText)
{
    EXPECT_STREQ (displayText ({ ChordDisplay::plain, 12, 0 }).c_str(), "");
    EXPECT_STREQ (displayText ({ ChordDisplay::plain, 0, numSuffixes }).c_str(), "");
    EXPECT_STREQ (displayText ({ ChordDisplay::slash, 0, 4 }).c_str(), "");
    EXPECT_STREQ (displayText (ChordDisplay::unpack (0xffffffffu)).c_str(), "");
}
} // namespace
