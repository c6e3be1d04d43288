// The window's actions on the playing state reach the audio thread as requests that the next
// block carries out before its MIDI: never earlier, exactly once, and also when they were raised
// before any block ran.

#include "PerformanceTestSupport.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
using taliq::test::on;
using P = TaliqAudioProcessor;

// Fixture for the request tests. Each test starts from a prepared processor with an empty log, so
// the starts and stops a test reads come only from its own blocks.
class EditorRequestsTest : public taliq::test::PerformanceTest
{
public:
    void SetUp() override
    {
        PerformanceTest::SetUp();
        // The log is emptied here so that a case rerun through TearDown and SetUp does not see the
        // previous case's starts and stops.
        log.clear();
        prepare();
    }

    void TearDown() override { PerformanceTest::TearDown(); }

    // A note held and sounding on the grid, and a table entry the requests may clear.
    void soundANote()
    {
        // Plays note 60 in one block. The assertion ends the test if no voice started, since the
        // stop checks after it would then mean nothing. The log is cleared afterwards so
        // wasStopped(60) counts only later stops.
        block ({ on (60) });
        ASSERT_FALSE (log.starts.empty());
        log.clear();
    }

    // True as soon as the log holds one stop of the note, however many there are.
    bool wasStopped (int note) const { return ! log.stopsOf (note).empty(); }

    // Sets the four selection values away from the ones expectChordSelectionDropped requires, so a
    // dropped selection is visible.
    void setChordSelection()
    {
        p().isChordPositionLatched = true;
        p().chordPositionKey = 12;
        p().isStringForced = true;
        p().stringKey = 29;
    }

    // The values any drop of the selection must leave: no latched position, key -1, no forced
    // string and string key 0.
    void expectChordSelectionDropped()
    {
        EXPECT_FALSE (p().isChordPositionLatched);
        EXPECT_EQ (p().chordPositionKey, -1);
        EXPECT_FALSE (p().isStringForced);
        EXPECT_EQ (p().stringKey, 0);
    }

    // indicatorsChanged starts false so a test can see that a reset raised it. Two help keys, 0
    // and 25, are held so a reset must clear more than the first entry.
    void setIndicatorsAndHelpKeys()
    {
        p().isSustainSounding = true;
        p().isHammerOnSounding = true;
        p().indicatorsChanged = false;
        p().chordHelpKeyHeld[0] = true;
        p().chordHelpKeyHeld[25] = true;
    }

    // Scans the whole array rather than only the two keys set above, so any key a reset leaves
    // held counts.
    bool anyHelpKeyHeld() const
    {
        for (const auto& held : processor->chordHelpKeyHeld)
            if (held)
                return true;

        return false;
    }
};

//==============================================================================
// Each request: the state before, how the window raises it, what the next block has done.
struct RequestCase
{
    // Shown by SCOPED_TRACE, so a failing expectation names its case.
    const char* name;
    // Receives the fixture as well as the processor so it can use fixture helpers such as
    // soundANote.
    std::function<void (EditorRequestsTest&, P&)> setUp;
    std::function<void (P&)> raise;
    // Called twice per case. It must be false right after raise and true after one block.
    std::function<bool (EditorRequestsTest&, P&)> carriedOut;
};

// Every case runs on a fresh setup. Its effect must be absent right after raising and present
// after a single block, with no request bits left pending.
TEST_F (EditorRequestsTest, EachRequestIsCarriedOutAtTheNextBlockAndNotBefore)
{
    // Three cases check for a stopped note 60 and two for a table entry set back to -1. Solo lock
    // expects mode 38 to become 43, entering chord mode expects chordPosition 11 with currentFret
    // 15, and the load reset expects no held help key and no chord key.
    const RequestCase cases[] = {
        { "stop all notes of all layers",
          [] (auto& t, auto&) { t.soundANote(); },
          [] (P& p) { p.raiseEditorRequests (P::stopAllNotesRequest); },
          [] (auto& t, auto&) { return t.wasStopped (60); } },
        { "stop the string notes",
          [] (auto& t, auto&) { t.soundANote(); },
          [] (P& p) { p.raiseEditorRequests (P::stopStringNotesRequest); },
          [] (auto& t, auto&) { return t.wasStopped (60); } },
        { "clear the string note table",
          [] (auto&, P& p) { p.stringNoteTable[3][60] = 60; },
          [] (P& p) { p.raiseEditorRequests (P::clearNoteTableRequest); },
          [] (auto&, P& p) { return p.stringNoteTable[3][60] == -1; } },
        { "clear the string rows, no key held",
          [] (auto&, P& p) { p.stringNoteTable[0][50] = 50; },
          [] (P& p) { p.raiseEditorRequests (P::clearStringRowsRequest); },
          [] (auto&, P& p) { return p.stringNoteTable[0][50] == -1; } },
        { "all notes off (guitar-type change)",
          [] (auto& t, auto&) { t.soundANote(); },
          [] (P& p) { p.changeGuitarType (5); },
          [] (auto& t, auto&) { return t.wasStopped (60); } },
        { "Solo lock",
          [] (auto&, P& p) { p.playMode = 38; },
          [] (P& p) { p.requestSoloLock(); },
          [] (auto&, P& p) { return p.playMode == 43; } },
        { "entering chord mode",
          [] (auto& t, P& p) { t.setChordSelection(); p.currentFret = 15; },
          [] (P& p) { p.toggleChordMode(); },
          [] (auto&, P& p) { return p.chordPosition == 11 && p.stringKey == 0; } },
        { "reset after a main preset load",
          [] (auto& t, auto&) { t.setChordSelection(); t.setIndicatorsAndHelpKeys(); },
          [] (P& p) { p.requestPlayStateReset(); },
          [] (auto& t, P& p) { return ! t.anyHelpKeyHeld() && p.chordPositionKey == -1; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // TearDown then SetUp give each case the state a new test starts with, so one case's held
        // note or table entry cannot satisfy the next case's check.
        TearDown();
        SetUp();

        c.setUp (*this, p());
        c.raise (p());
        // Checked before any block. A request carried out at once, on the raising thread, fails
        // here.
        EXPECT_FALSE (c.carriedOut (*this, p())) << "carried out before the next block";

        block();
        EXPECT_TRUE (c.carriedOut (*this, p()));
        // Zero means the block took every bit the case raised.
        EXPECT_EQ (p().pendingEditorRequests.load(), 0u);
    }
}

TEST_F (EditorRequestsTest, RequestsRaisedBeforeAnyBlockWaitForTheFirst)
{
    // A fresh instance that has never been prepared: the window can act before the host plays.
    TaliqAudioProcessor fresh;
    // Values the two requests must change: mode 37 becomes 43 under solo lock, and the reset sets
    // the table entry to -1 and releases the help key.
    fresh.playMode = 37;
    fresh.stringNoteTable[5][70] = 70;
    fresh.chordHelpKeyHeld[3] = true;

    fresh.requestSoloLock();
    fresh.requestPlayStateReset();
    // Still unchanged after raising, because no block has run.
    EXPECT_EQ (fresh.playMode, 37);
    EXPECT_EQ (fresh.stringNoteTable[5][70], 70);

    // prepareToPlay runs between raising and the first block, and the requests must survive it.
    fresh.prepareToPlay (44100.0, 256);
    EXPECT_EQ (fresh.playMode, 37) << "preparing is not a block";

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    // The first processBlock carries out both waiting requests.
    fresh.processBlock (audio, midi);

    EXPECT_EQ (fresh.playMode, 43);
    EXPECT_EQ (fresh.stringNoteTable[5][70], -1);
    EXPECT_FALSE (fresh.chordHelpKeyHeld[3]);
}

TEST_F (EditorRequestsTest, ARequestRaisedTwiceRunsOnceAndOnlyOnce)
{
    soundANote();
    // The same bit raised twice before a block must not lead to two runs.
    p().raiseEditorRequests (P::stopAllNotesRequest);
    p().raiseEditorRequests (P::stopAllNotesRequest);
    block();
    // Stops of note 60 after the first block. This count must not grow at the second block.
    const auto stopsOfFirstBlock = log.stopsOf (60).size();
    EXPECT_GT (stopsOfFirstBlock, 0u);

    // The same grid sweep again would stop the already released voices a second time.
    block();
    EXPECT_EQ (log.stopsOf (60).size(), stopsOfFirstBlock);
}

TEST_F (EditorRequestsTest, AnEmptyBlockStillCarriesRequestsOut)
{
    // Mode 41 becomes 43 under solo lock, as in the table of
    // SoloLockGivesOnlyThePowerChordModesToSolo.
    p().playMode = 41;
    p().requestSoloLock();
    // A block with no MIDI events still takes the pending request.
    block ({}, 0);
    EXPECT_EQ (p().playMode, 43);
}

TEST_F (EditorRequestsTest, RequestsWaitWhileTheVoicesAreRebuilt)
{
    p().playMode = 36;
    p().requestSoloLock();
    // While voicesRebuilding is set, the block leaves the request pending and the mode stays 36.
    p().voicesRebuilding = true;
    block();
    EXPECT_EQ (p().playMode, 36);

    // Once the flag is cleared, the first block after it carries out the waiting request.
    p().voicesRebuilding = false;
    block();
    EXPECT_EQ (p().playMode, 43);
}

//==============================================================================
TEST_F (EditorRequestsTest, SoloLockGivesOnlyThePowerChordModesToSolo)
{
    //                       36  37  38  39  40  41  42  43  44
    const int expected[] = { 43, 43, 43, 43, 40, 43, 43, 43, 44 };

    // Each mode gets its own request and block, so expected[mode - 36] applies to that mode alone.
    // For example, mode 40 reads expected[4] and stays 40, and mode 44 stays 44.
    for (int mode = 36; mode <= 44; ++mode)
    {
        p().playMode = mode;
        p().requestSoloLock();
        block();
        EXPECT_EQ (p().playMode, expected[mode - 36]) << "mode " << mode;
    }
}

TEST_F (EditorRequestsTest, EnteringChordModeResetsTheSelectionAndIndicators)
{
    soundANote();
    setChordSelection();
    setIndicatorsAndHelpKeys();
    p().currentFret = 15;
    p().stringNoteTable[4][60] = 60;

    // Returns the new mode, true on entering. Only isChordMode changes at once; stringKey still
    // reads 29 until the block.
    EXPECT_TRUE (p().toggleChordMode());
    EXPECT_TRUE (p().isChordMode) << "the mode itself changes at once";
    EXPECT_EQ (p().stringKey, 29);

    // The block drops the selection, sets chordPosition 11 and leaves currentFret at 15. It also
    // stops note 60, clears the table entry and turns the indicators off with indicatorsChanged
    // raised.
    block();
    expectChordSelectionDropped();
    EXPECT_EQ (p().chordPosition, 11);
    EXPECT_EQ (p().currentFret, 15);
    EXPECT_TRUE (wasStopped (60));
    EXPECT_EQ (p().stringNoteTable[4][60], -1);
    EXPECT_FALSE (p().isSustainSounding);
    EXPECT_FALSE (p().isHammerOnSounding);
    EXPECT_TRUE (p().indicatorsChanged);
}

TEST_F (EditorRequestsTest, LeavingChordModeKeepsTheHandWhereTheChordsWere)
{
    p().isChordMode = true;
    p().chordPosition = 7;
    p().currentFret = 2;
    setChordSelection();
    setIndicatorsAndHelpKeys();
    p().stringNoteTable[0][80] = 80;

    // False means leaving. currentFret stays 2 until the block, which moves it to chordPosition 7.
    EXPECT_FALSE (p().toggleChordMode());
    EXPECT_EQ (p().currentFret, 2);

    block();
    expectChordSelectionDropped();
    EXPECT_EQ (p().currentFret, 7);
    EXPECT_FALSE (anyHelpKeyHeld());
    EXPECT_EQ (p().stringNoteTable[0][80], -1);
}

TEST_F (EditorRequestsTest, ChordModeOnAndOffBeforeABlockEndsWithTheResetsOfLeaving)
{
    p().currentFret = 15;
    p().chordPosition = 4;
    p().chordHelpKeyHeld[7] = true;

    // Two toggles before a block put the mode back off, yet the block still carries out the resets
    // of entering and then of leaving.
    p().toggleChordMode();
    p().toggleChordMode();
    EXPECT_FALSE (p().isChordMode);

    block();
    // Entering held the position to 11, leaving took the hand there.
    EXPECT_EQ (p().chordPosition, 11);
    EXPECT_EQ (p().currentFret, 11);
    EXPECT_FALSE (p().chordHelpKeyHeld[7]);
}

TEST_F (EditorRequestsTest, ResetAfterLoadKeepsModesAndHand)
{
    soundANote();
    p().isChordMode = true;
    p().playMode = 38;
    p().currentFret = 9;
    p().chordPosition = 14;
    setChordSelection();
    setIndicatorsAndHelpKeys();

    // The reset must keep isChordMode, playMode 38 and currentFret 9. It turns chordPosition 14
    // into 11 and drops the selection, the sounding note, the indicators and the help keys.
    p().requestPlayStateReset();
    block();

    expectChordSelectionDropped();
    EXPECT_EQ (p().chordPosition, 11);
    EXPECT_TRUE (p().isChordMode);
    EXPECT_EQ (p().playMode, 38);
    EXPECT_EQ (p().currentFret, 9);
    EXPECT_TRUE (wasStopped (60));
    EXPECT_FALSE (p().isSustainSounding);
    EXPECT_TRUE (p().indicatorsChanged);
    EXPECT_FALSE (anyHelpKeyHeld());

    // Rows 0 to 7 at key 60 must all read -1, not only the row the note used.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ (p().stringNoteTable[row][60], -1) << "row " << row;
}

//==============================================================================
TEST_F (EditorRequestsTest, VoiceCountRebuildsOnlyOnAChange)
{
    // The fixture's grid holds three recording voices per synthesiser.
    p().mNumVoises = 3;
    // The same count as set returns false and does not rebuild.
    EXPECT_FALSE (p().changeVoiceCount (3));

    soundANote();
    ASSERT_EQ (p().heldNoteCount, 1);
    // A new count returns true and rebuilds at once on the calling thread. Each layer's synth at
    // index 4 has 5 voices before any block runs.
    EXPECT_TRUE (p().changeVoiceCount (5));
    EXPECT_EQ (p().mNumVoises, 5);

    for (int layer = 0; layer < P::numLayers; ++layer)
        EXPECT_EQ (p().stringSynths[layer][4].getNumVoices(), 5);

    // The held-key count is the audio thread's: it forgets the held keys at its next block.
    EXPECT_EQ (p().heldNoteCount, 1);
    block();
    EXPECT_EQ (p().heldNoteCount, 0);
}

TEST_F (EditorRequestsTest, AVoiceCountThatALoadChangedIsBuiltWhenTheSliderShowsIt)
{
    p().mNumVoises = 2;
    p().rebuildVoices();

    // A preset load sets the count without rebuilding; the slider's handler then sees its value.
    p().mNumVoises = 6;
    // Returns true although mNumVoises already reads 6. The count is compared with the 2 voices
    // that were built, not with the field.
    EXPECT_TRUE (p().changeVoiceCount (6));
    EXPECT_EQ (p().stringSynths[0][0].getNumVoices(), 6);
}

TEST_F (EditorRequestsTest, IndicatorsChangedIsReadAndClearedInOneStep)
{
    p().indicatorsChanged = true;
    // Reads and clears in one call. The second call finds the flag already cleared.
    EXPECT_TRUE (p().takeIndicatorsChanged());
    EXPECT_FALSE (p().indicatorsChanged);
    EXPECT_FALSE (p().takeIndicatorsChanged());
}
} // namespace

namespace
{
// The window acting while the audio thread plays: every request raised is carried out by a later
// block, none is lost, and nothing deadlocks. Under a thread sanitizer this is the race check of
// the hand-over.
TEST (EditorRequestsWhilePlaying, NoRequestIsLostWhileBlocksRun)
{
    // The test thread acts as the window while a second thread calls processBlock in a loop until
    // playing turns false.
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    processor.prepareToPlay (44100.0, 128);

    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        int n = 0;

        while (playing)
        {
            midi.clear();
            // Each block starts one note and stops the one the previous block started. With n = 1
            // it starts 51 and stops 50; with n = 0 it stops 69, which was never started.
            midi.addEvent (juce::MidiMessage::noteOn (1, 50 + (n % 20), (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 50 + ((n + 19) % 20)), 64);
            processor.processBlock (buffer, midi);
            // Counted after processBlock returns, so the window side can wait for whole blocks.
            ++blocks;
            ++n;
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        // Each round raises every kind of request at once from this thread while blocks are
        // running.
        processor.toggleChordMode();
        processor.requestPlayStateReset();
        processor.requestSoloLock();
        processor.raiseEditorRequests (P::stopAllNotesRequest | P::clearNoteTableRequest);

        // At i = 0, 50, 100 and 150 the counts alternate 3, 4, 3, 4, so each call after the first
        // is a change and rebuilds while blocks run.
        if (i % 50 == 0)
            processor.changeVoiceCount (3 + (i / 50) % 2);

        // Waits for at least one block to finish before the next round. The cap of 1000000 ends
        // the wait if the counter reaches it.
        const int seen = blocks;
        while (blocks == seen && blocks < 1000000)
            std::this_thread::yield();
    }

    // A last request: carried out by one of the next two blocks.
    processor.playMode = 38;
    processor.requestSoloLock();
    // A block may already be running when the request is raised. Reaching seen + 2 means a full
    // block began after the raise.
    const int seen = blocks;
    while (blocks < seen + 2)
        std::this_thread::yield();

    // The loop is stopped and joined before the processor is read, so the final checks run with no
    // block in flight.
    playing = false;
    audio.join();

    EXPECT_EQ (processor.pendingEditorRequests.load(), 0u);
    EXPECT_EQ (processor.playMode, 43);
}
} // namespace
