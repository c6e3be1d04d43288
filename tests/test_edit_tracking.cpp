// Edit tracking: a change of a tracked value clears the marks of the main preset and of the
// section it belongs to, once; loads that write the Prev copies are not edits.

#include "TestSupport.h"
#include "editor/EditTracking.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace taliq::editor;

class EditTrackingTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    void SetUp() override
    {
        // A few Prev copies start apart from their values; the first ticks take them up.
        trackMainPageEdits (processor);
        trackSettingPageEdits (processor);
        ASSERT_EQ (trackMainPageEdits (processor).kindsEdited, 0u);
        ASSERT_EQ (trackSettingPageEdits (processor).kindsEdited, 0u);
        markAllKinds();
    }

    // Every kind as a load leaves it: a quick slot, a sample slot and a name number.
    void markAllKinds()
    {
        for (const auto& kind : presetKinds)
        {
            processor.*kind.sampleSlot = 7;
            processor.*kind.quickSlot = 3;
            processor.*kind.nameNumber = 1;
        }
    }

    uint32_t markedKinds()
    {
        uint32_t kinds = 0;

        for (size_t k = 0; k < presetKinds.size(); ++k)
        {
            const auto& kind = presetKinds[k];
            const bool cleared = processor.*kind.sampleSlot == -1 && processor.*kind.quickSlot == -1
                              && processor.*kind.nameNumber == -1;
            if (! cleared)
                kinds |= 1u << k;
        }

        return kinds;
    }

    void setParameter (const juce::String& id, float plainValue)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
    }
};

constexpr uint32_t allKinds = mainKindBit | insertKindBit | ampKindBit | cabinetKindBit | effectKindBit;

TEST_F (EditTrackingTest, AChangeClearsTheMarksOfItsKindsOnce)
{
    struct Case { const char* what; std::function<void (TaliqAudioProcessor&)> change; bool settingPage; uint32_t cleared; };
    const Case cases[] = {
        { "filterEQ5_gain by the host", [] (auto& p) { *p.filterEQ5_gain = 4.0f; }, false, mainKindBit | ampKindBit },
        { "is_ampAllBypass", [] (auto& p) { *p.is_ampAllBypass = true; }, false, mainKindBit },
        { "filterHP1_q", [] (auto& p) { *p.filterHP1_q = 1.5f; }, false, mainKindBit | insertKindBit },
        { "myEQ03_g", [] (auto& p) { p.myEQ03_g = -3.0f; }, false, mainKindBit | cabinetKindBit },
        { "delayR", [] (auto& p) { *p.delayR = 1.2f; }, false, mainKindBit | effectKindBit },
        { "guitarType", [] (auto& p) { p.guitarType = 5; }, false, mainKindBit },
        { "harmonicsVol6", [] (auto& p) { *p.harmonicsVol[6] = 2.0f; }, true, mainKindBit },
        { "mNumVoises", [] (auto& p) { p.mNumVoises = 7; }, true, mainKindBit },
        { "apNote", [] (auto& p) { *p.apNote = 3; }, true, mainKindBit },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        markAllKinds();
        c.change (processor);

        const auto report = c.settingPage ? trackSettingPageEdits (processor) : trackMainPageEdits (processor);
        EXPECT_EQ (report.kindsEdited, c.cleared);
        EXPECT_EQ (markedKinds(), allKinds & ~c.cleared);

        // Consumed: a value that stays changed clears nothing more.
        markAllKinds();
        EXPECT_EQ ((c.settingPage ? trackSettingPageEdits (processor) : trackMainPageEdits (processor)).kindsEdited, 0u);
        EXPECT_EQ (markedKinds(), allKinds);
    }
}

TEST_F (EditTrackingTest, OnlyTheShownPageIsTracked)
{
    *processor.brightness = 0.9f;
    EXPECT_EQ (trackMainPageEdits (processor).kindsEdited, 0u);
    EXPECT_EQ (markedKinds(), allKinds);

    EXPECT_EQ (trackSettingPageEdits (processor).kindsEdited, (uint32_t) mainKindBit);
}

TEST_F (EditTrackingTest, ALoadThatWritesThePrevCopiesIsNoEdit)
{
    *processor.ampVol = 3.0f;
    processor.ampVolPrev = 3.0f;
    processor.myLP_f = 9000.0f;
    processor.myLP_fPrev = 9000.0f;

    EXPECT_EQ (trackMainPageEdits (processor).kindsEdited, 0u);
    EXPECT_EQ (markedKinds(), allKinds);
}

TEST_F (EditTrackingTest, AChangeUndoneBetweenTicksIsNoEdit)
{
    *processor.pickup = 0.2f;
    *processor.pickup = 1.0f;
    EXPECT_EQ (trackMainPageEdits (processor).kindsEdited, 0u);
}

TEST_F (EditTrackingTest, ANotANumberAlwaysCountsAsAChange)
{
    processor.myHS_gPrev = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (trackMainPageEdits (processor).kindsEdited, mainKindBit | cabinetKindBit);
    EXPECT_EQ (processor.myHS_gPrev, 0.0f);
}

TEST_F (EditTrackingTest, LookValuesAskForARepaint)
{
    for (auto change : std::initializer_list<std::function<void()>> {
             [&] { processor.noGlasses = true; }, [&] { processor.noBG = true; }, [&] { processor.bgIsCat = true; },
             [&] { processor.isChordMode = true; }, [&] { processor.guitarType = 3; } })
    {
        change();
        EXPECT_TRUE (trackMainPageEdits (processor).needsRepaint);
    }

    *processor.masterVol = 0.5f;
    const auto report = trackMainPageEdits (processor);
    EXPECT_FALSE (report.needsRepaint);
    EXPECT_EQ (report.kindsEdited, (uint32_t) mainKindBit);
}

TEST_F (EditTrackingTest, AutoReleasePlusNeverStaysOnWithoutAutoRelease)
{
    // The host switches Auto Release off while Plus is on: Plus follows, and the host hears it.
    ASSERT_TRUE (processor.isAutoReleaseP->get());
    *processor.isAutoRelease = false;
    trackMainPageEdits (processor);
    EXPECT_FALSE (processor.isAutoReleaseP->get());
    EXPECT_FALSE (processor.isAutoReleasePPrev);

    // Plus switched on takes Auto Release on with it.
    *processor.isAutoReleaseP = true;
    trackMainPageEdits (processor);
    EXPECT_TRUE (processor.isAutoRelease->get());

    // Auto Release is compared before Plus, so the tick after takes up its change.
    EXPECT_FALSE (processor.isAutoReleasePrev);
    markAllKinds();
    EXPECT_EQ (trackMainPageEdits (processor).kindsEdited, (uint32_t) mainKindBit);
    EXPECT_TRUE (processor.isAutoReleasePrev);

    // A load that writes both with their copies is taken as it is.
    *processor.isAutoRelease = false;
    processor.isAutoReleasePrev = false;
    trackMainPageEdits (processor);
    EXPECT_TRUE (processor.isAutoReleaseP->get());
}

// What the audio thread's guitar-type rules make of a load's values (type 1 plays as 2, the
// acoustic and classical guitars drop Auto Chop) finishes the load; the same values changed any
// other way are edits.
TEST_F (EditTrackingTest, TheGuitarTypeRulesAfterALoadAreNoEdit)
{
    using P = TaliqAudioProcessor;
    auto loadOf = [] (int32_t type, bool autoChop)
    {
        return [type, autoChop] (P& p)
        {
            p.guitarType = type;
            p.guitarTypePrev = type;
            *p.isAutoChop = autoChop;
            p.isAutoChopPrev = autoChop;
        };
    };

    struct Case { const char* what; std::function<void (P&)> load, change; uint32_t cleared; };
    const Case cases[] = {
        { "type 1 played as 2",                   loadOf (1, false), [] (P& p) { p.applyGuitarTypeRules(); }, 0 },
        { "type 1 with Auto Chop, played as 2",   loadOf (1, true),  [] (P& p) { p.applyGuitarTypeRules(); }, 0 },
        { "Acoustic Finger drops Auto Chop",      loadOf (3, true),  [] (P& p) { p.applyGuitarTypeRules(); }, 0 },
        { "Acoustic Pick drops Auto Chop",        loadOf (4, true),  [] (P& p) { p.applyGuitarTypeRules(); }, 0 },
        { "Classical drops Auto Chop",            loadOf (5, true),  [] (P& p) { p.applyGuitarTypeRules(); }, 0 },
        { "Electric keeps Auto Chop",             loadOf (2, true),  [] (P& p) { p.applyGuitarTypeRules(); }, 0 },
        { "type 1 chosen as Classical",           loadOf (1, false), [] (P& p) { p.guitarType = 5; }, mainKindBit },
        { "type 2 turned into 1",                 loadOf (2, false), [] (P& p) { p.guitarType = 1; }, mainKindBit },
        { "Auto Chop switched off on an electric", loadOf (2, true), [] (P& p) { *p.isAutoChop = false; }, mainKindBit },
        { "Auto Chop switched on for an acoustic", loadOf (4, false), [] (P& p) { *p.isAutoChop = true; }, mainKindBit },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.load (processor);
        markAllKinds();
        c.change (processor);

        EXPECT_EQ (trackMainPageEdits (processor).kindsEdited, c.cleared);
        EXPECT_EQ (markedKinds(), allKinds & ~c.cleared);
    }
}

// Every host parameter the window shows is tracked once, on exactly one page.
TEST_F (EditTrackingTest, TablesCoverEveryValueOnce)
{
    std::set<juce::String> names;
    size_t count = 0;

    for (auto group : { TrackedGroup::playSection, TrackedGroup::insert, TrackedGroup::amp,
                        TrackedGroup::cabinet, TrackedGroup::effect, TrackedGroup::settingPage })
        for (const auto& value : trackedValues (group))
        {
            names.insert (value.name);
            ++count;
        }

    EXPECT_EQ (names.size(), count) << "a value tracked twice";
    EXPECT_EQ (count, 23u + 17u + 22u + 41u + 13u + 26u);

    // The parameters that are not edits of a preset: none but autoReleaseOnTime, which the
    // window does not show.
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        if (id != "autoReleaseOnTime")
        {
            EXPECT_EQ (names.count (id), 1u) << id;
        }
    }
}
} // namespace
