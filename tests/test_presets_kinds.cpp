// The five preset kinds end to end on the processor: what each writes is what a fresh processor
// reads back, key for key with its Prev copy, while every setting outside the kind stays as it
// was; and the preset names and marks each write and read leaves.

#include "PresetTestSupport.h"
#include "presets/PresetFiles.h"
#include "presets/PresetKeys.h"
#include "processor/PlainFieldRanges.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
namespace presets = taliq::presets;
using P = TaliqAudioProcessor;

using Kind = presets::PresetKind;

// Maps each kind to its writer; the false after the switch is reached only for a value outside the
// five kinds.
bool write (Kind kind, P& p, const juce::File& f)
{
    switch (kind)
    {
        case Kind::main:    return writeMainPreset (p, f);
        case Kind::insert:  return writeInsertPreset (p, f);
        case Kind::amp:     return writeAmpPreset (p, f);
        case Kind::cabinet: return writeCabinetPreset (p, f);
        case Kind::effect:  return writeEffectPreset (p, f);
    }
    return false;
}

// Only the main reader takes the extension; the section readers ignore it, and the default of
// ".taliq" is what the main reader is given in the round trips.
bool read (Kind kind, P& p, const juce::File& f, const juce::String& extension = ".taliq")
{
    switch (kind)
    {
        case Kind::main:    return readMainPreset (p, f, extension);
        case Kind::insert:  return readInsertPreset (p, f);
        case Kind::amp:     return readAmpPreset (p, f);
        case Kind::cabinet: return readCabinetPreset (p, f);
        case Kind::effect:  return readEffectPreset (p, f);
    }
    return false;
}

// Every main setting moved off its construction value, each to a value of its own on its step.
void setEveryMainKey (P& p)
{
    // Three stages: plain fields through the host state, that state put back, then the parameters
    // one by one. Restoring after the parameter moves would set them back to the values held in
    // the state.
    auto state = taliq::test::hostStateOf (p);
    // Fixed values for the fields that are not in the plain ranges, each off its construction
    // value.
    state->setAttribute ("guitarType", 4);
    state->setAttribute ("myChannelNum", 7);
    state->setAttribute ("mNumVoises", 5);

    for (auto* name : { "isChordMode", "noGlasses", "noBG", "bgIsCat" })
        state->setAttribute (name, 1);

    int i = 0;

    // Each field lands at its own fraction of its range, 0.2 + 0.017·i, rounded to two decimals.
    // The first field, i = 1, of a 0..100 range gets 21.7; the second gets 23.4.
    for (const auto& range : taliq::plainFieldRanges())
        state->setAttribute (range.name, std::round (100.0 * (range.lowest + (0.2 + 0.017 * ++i) * (range.highest - range.lowest))) / 100.0);

    taliq::test::restoreHostState (p, *state);

    // The parameters start a sequence of their own, from i = 1 again.
    i = 0;

    for (const auto& key : presets::mainPresetKeys())
    {
        // Keys that are no parameter were already moved through the host state above.
        if (auto* parameter = taliq::test::parameterById (p, key.name))
        {
            // Switches are flipped from their default. Other parameters cycle through normalised
            // 0.11 + 0.0371·(i mod 21), from 0.1471 at i = 1 up to 0.852 at i = 20.
            const bool isSwitch = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;
            auto normalised = isSwitch ? 1.0f - parameter->getDefaultValue()
                                       : 0.11f + 0.0371f * (float) (++i % 21);

            // A stepped parameter can round the chosen value onto the same step as its default.
            // Comparing in plain units catches that, and 0.93 is used instead.
            if (parameter->convertFrom0to1 (normalised) == parameter->convertFrom0to1 (parameter->getDefaultValue()))
                normalised = 0.93f;

            parameter->setValueNotifyingHost (normalised);
        }
    }
}

// Names and slot marks are set by every write and read on purpose, so the round trip does not
// compare them.
bool isBookkeeping (const juce::String& attribute)
{
    return attribute.startsWith ("nowPreset") || attribute.startsWith ("preset");
}

// The Prev copy of a key, and the value it should equal, through the key's binding.
std::pair<double, double> prevAndValue (P& p, const presets::PresetKey& key)
{
    // The binding decides where the Prev copy and the live value sit. A harmonic indexes both
    // arrays by its number. A parameter binding reads the parameter through its pointer member.
    // Any other binding reads a plain field. Each pair comes back as doubles so they compare
    // alike.
    return std::visit ([&] (const auto& b) -> std::pair<double, double>
    {
        using B = std::decay_t<decltype (b)>;

        if constexpr (std::is_same_v<B, presets::Harmonic>)
            return { p.harmonicsVolPrev[b.number], p.harmonicsVol[b.number]->get() };
        else if constexpr (std::is_same_v<B, presets::FloatParam> || std::is_same_v<B, presets::IntParam>
                           || std::is_same_v<B, presets::BoolParam>)
            return { (double) (p.*b.prev), (double) (p.*b.param)->get() };
        else
            return { (double) (p.*b.prev), (double) (p.*b.field).get() };
    }, key.binding);
}

//==============================================================================
struct RoundTrip
{
    // Names the case in the test name and in failure output.
    const char* what;
    // The two differ in the FromMain cases, where a section reader is given a main file.
    Kind writer, reader;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo (const RoundTrip& trip, std::ostream* out) { *out << trip.what; }

class PresetRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
protected:
    taliq::test::ScopedTempHome home;
};

TEST_P (PresetRoundTrip, RestoresItsKeysWithTheirPrevCopiesAndNothingElse)
{
    const auto& trip = GetParam();
    // The name carries a space, so paths with spaces are part of every round trip.
    const auto file = home.home().getChildFile ("round trip.preset");

    P source;
    setEveryMainKey (source);
    ASSERT_TRUE (write (trip.writer, source, file));

    // Never touched, so its state gives the construction value of every attribute the reader must
    // leave alone.
    P fresh;
    P target;
    ASSERT_TRUE (read (trip.reader, target, file));

    // Host-state attribute names of the keys the reader's kind reads; the writer may have written
    // more.
    std::set<juce::String> readKeys;

    for (const auto& key : presets::presetKeysOf (trip.reader))
        readKeys.insert (taliq::test::attributeForKey (key.name));

    const auto sourceState = taliq::test::hostStateOf (source);
    const auto freshState = taliq::test::hostStateOf (fresh);
    const auto targetState = taliq::test::hostStateOf (target);

    // Going over the fresh state's attributes checks every setting the processor has, read or not.
    for (int i = 0; i < freshState->getNumAttributes(); ++i)
    {
        const auto name = freshState->getAttributeName (i);

        if (isBookkeeping (name))
            continue;

        // Read keys must match the source, all others the fresh processor. The tolerance is
        // relative above 1: expected 6000 allows 0.06, expected 0.5 allows 1e-5.
        const auto expected = (readKeys.count (name) != 0 ? sourceState : freshState)->getDoubleAttribute (name);
        EXPECT_NEAR (targetState->getDoubleAttribute (name), expected, 1.0e-5 * std::max (1.0, std::abs (expected))) << name;

        if (readKeys.count (name) != 0)
        {
            // Without this a key that setEveryMainKey failed to move would pass the check above
            // trivially.
            EXPECT_NE (sourceState->getDoubleAttribute (name), freshState->getDoubleAttribute (name)) << name << " was not moved";
        }
    }

    // After a read each read key's Prev copy must hold the value just read.
    for (const auto& key : presets::presetKeysOf (trip.reader))
    {
        const auto [prev, value] = prevAndValue (target, key);
        EXPECT_EQ (prev, value) << key.name;
    }
}

// Nine cases: each kind read from its own file, and each section kind read from a main file, from
// which it must take only its own keys.
INSTANTIATE_TEST_SUITE_P (EveryKind, PresetRoundTrip, ::testing::Values (
    RoundTrip { "main", Kind::main, Kind::main },
    RoundTrip { "insert", Kind::insert, Kind::insert },
    RoundTrip { "amp", Kind::amp, Kind::amp },
    RoundTrip { "cabinet", Kind::cabinet, Kind::cabinet },
    RoundTrip { "effect", Kind::effect, Kind::effect },
    RoundTrip { "insertFromMain", Kind::main, Kind::insert },
    RoundTrip { "ampFromMain", Kind::main, Kind::amp },
    RoundTrip { "cabinetFromMain", Kind::main, Kind::cabinet },
    RoundTrip { "effectFromMain", Kind::main, Kind::effect }),
    [] (const auto& trip) { return std::string (trip.param.what); });

//==============================================================================
class PresetKindTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    // Two dots in the name: the expected preset name "Lead 1.b" shows that only the last extension
    // is dropped.
    juce::File file = home.home().getChildFile ("Lead 1.b.taliq");
    P processor;

    // Puts every one of the fifteen marks at 3 and every one of the five names at "old", so each
    // assertion can tell what a write or read changed from what it left.
    void markEverything()
    {
        for (auto* number : { &processor.presetSampleButtonNum, &processor.presetQuickButtonNum, &processor.presetNameNum,
                              &processor.presetInsertSampleButtonNum, &processor.presetInsertQuickButtonNum,
                              &processor.presetInsertNameNum, &processor.presetAmpSampleButtonNum,
                              &processor.presetAmpQuickButtonNum, &processor.presetAmpNameNum,
                              &processor.presetCabinetSampleButtonNum, &processor.presetCabinetQuickButtonNum,
                              &processor.presetCabinetNameNum, &processor.presetEffectSampleButtonNum,
                              &processor.presetEffectQuickButtonNum, &processor.presetEffectNameNum })
            *number = 3;

        for (auto* name : { &processor.nowPresetName, &processor.nowPresetInsertName, &processor.nowPresetAmpName,
                            &processor.nowPresetCabinetName, &processor.nowPresetEffectName })
            *name = "old";
    }
};

TEST_F (PresetKindTest, MainWriteAndReadNameTheMainPresetAndClearTheSections)
{
    // Write and read must leave the same names and marks, checked on the same processor in turn.
    for (const bool reading : { false, true })
    {
        markEverything();
        ASSERT_TRUE (reading ? readMainPreset (processor, file, ".taliq") : writeMainPreset (processor, file));

        EXPECT_EQ (processor.nowPresetName, "Lead 1.b");
        EXPECT_EQ (processor.presetNameNum, 1);
        EXPECT_EQ (processor.presetSampleButtonNum, 3); // the slot operations set these
        EXPECT_EQ (processor.presetQuickButtonNum, 3);

        for (auto* name : { &processor.nowPresetInsertName, &processor.nowPresetAmpName,
                            &processor.nowPresetCabinetName, &processor.nowPresetEffectName })
            EXPECT_TRUE (name->isEmpty());

        for (auto number : { processor.presetInsertSampleButtonNum, processor.presetInsertQuickButtonNum,
                             processor.presetInsertNameNum, processor.presetAmpSampleButtonNum,
                             processor.presetAmpQuickButtonNum, processor.presetAmpNameNum,
                             processor.presetCabinetSampleButtonNum, processor.presetCabinetQuickButtonNum,
                             processor.presetCabinetNameNum, processor.presetEffectSampleButtonNum,
                             processor.presetEffectQuickButtonNum, processor.presetEffectNameNum })
            EXPECT_EQ (number, -1);
    }
}

// A section write touches only its own name and number. A section read also clears the main
// preset's marks but keeps the main name.
TEST_F (PresetKindTest, SectionWriteNamesItsKindAndReadAlsoClearsTheMainMarks)
{
    struct Case { Kind kind; juce::String P::* name; int32_t P::* nameNum; };
    const Case cases[] = {
        { Kind::insert, &P::nowPresetInsertName, &P::presetInsertNameNum },
        { Kind::amp, &P::nowPresetAmpName, &P::presetAmpNameNum },
        { Kind::cabinet, &P::nowPresetCabinetName, &P::presetCabinetNameNum },
        { Kind::effect, &P::nowPresetEffectName, &P::presetEffectNameNum },
    };

    for (const auto& c : cases)
    {
        markEverything();
        ASSERT_TRUE (write (c.kind, processor, file));
        EXPECT_EQ (processor.*c.name, "Lead 1.b");
        EXPECT_EQ (processor.*c.nameNum, 1);
        EXPECT_EQ (processor.presetNameNum, 3);
        EXPECT_EQ (processor.nowPresetName, "old");

        markEverything();
        ASSERT_TRUE (read (c.kind, processor, file));
        EXPECT_EQ (processor.*c.name, "Lead 1.b");
        EXPECT_EQ (processor.*c.nameNum, 1);
        EXPECT_EQ (processor.presetNameNum, -1);
        EXPECT_EQ (processor.presetSampleButtonNum, -1);
        EXPECT_EQ (processor.presetQuickButtonNum, -1);
        EXPECT_EQ (processor.nowPresetName, "old");
        EXPECT_EQ (processor.presetInsertQuickButtonNum, 3); // the slot operations set these
    }
}

// A file that could not be written or read is not recorded as the current preset.
TEST_F (PresetKindTest, FailedWritesAndReadsRecordNothing)
{
    // A folder where the file should be: writes must not replace it and reads must fail on it.
    const auto folderInTheWay = home.home().getChildFile ("taken.taliq");
    folderInTheWay.createDirectory();
    const auto missing = home.home().getChildFile ("missing.taliq");
    const auto noFolder = home.home().getChildFile ("no folder").getChildFile ("x.taliqmi");

    for (const auto kind : { Kind::main, Kind::insert, Kind::amp, Kind::cabinet, Kind::effect })
    {
        markEverything();
        EXPECT_FALSE (write (kind, processor, folderInTheWay));
        EXPECT_FALSE (write (kind, processor, noFolder));
        EXPECT_FALSE (read (kind, processor, missing));
        EXPECT_FALSE (read (kind, processor, folderInTheWay));

        // One name and one number from the main marks and from a section stand in for all of them.
        EXPECT_EQ (processor.nowPresetName, "old");
        EXPECT_EQ (processor.nowPresetAmpName, "old");
        EXPECT_EQ (processor.presetNameNum, 3);
        EXPECT_EQ (processor.presetEffectNameNum, 3);
    }

    EXPECT_TRUE (folderInTheWay.isDirectory());
    EXPECT_FALSE (noFolder.exists());
}

TEST_F (PresetKindTest, MainFileOfAnotherExtensionGivesOnlyItsChain)
{
    P source;
    setEveryMainKey (source);
    ASSERT_TRUE (writeMainPreset (source, file));

    // Given ".TALIQ" rather than ".taliq", the read takes the other-extension path. Only the
    // chain's keys come over: guitarType and pbUp stay at 2, while the amp, cabinet and effect
    // settings match the source.
    ASSERT_TRUE (readMainPreset (processor, file, ".TALIQ"));
    EXPECT_EQ (processor.nowPresetName, "Lead 1.b");
    EXPECT_EQ (processor.presetNameNum, 1);
    EXPECT_EQ (processor.guitarType.get(), 2);
    EXPECT_EQ (processor.pbUp->get(), 2);
    EXPECT_EQ (processor.is_ampAllBypass->get(), source.is_ampAllBypass->get());
    EXPECT_EQ (processor.myLP_q.get(), source.myLP_q.get());
    EXPECT_EQ (processor.reverbWet->get(), source.reverbWet->get());
}

TEST_F (PresetKindTest, SectionFileOfAnotherKindOnlyNamesThePreset)
{
    // Only an amp setting is moved, so the insert read taking none of it shows up as distortionVal
    // still at 0.
    taliq::test::setPlain (processor, "distortionVal", 42.0f);
    ASSERT_TRUE (writeAmpPreset (processor, file));

    P target;
    ASSERT_TRUE (readInsertPreset (target, file));
    EXPECT_EQ (target.distortionVal->get(), 0.0f);
    EXPECT_EQ (target.nowPresetInsertName, "Lead 1.b");
    EXPECT_EQ (target.presetInsertNameNum, 1);
}

// A guitar type, a voice count and chord mode from a preset take the paths the window takes: the
// type's resets and the chord mode's are asked of the next block, the voices are rebuilt.
TEST_F (PresetKindTest, NewGuitarTypeVoiceCountAndChordModeTakeTheWindowsPaths)
{
    // The file spells the voice key "mNumVoices"; the read is expected to apply it to
    // mNumVoisesPrev.
    taliq::test::writeTextFile (file, taliq::test::presetTextOf ({ "guitarType=5", "mNumVoices=6", "isChordMode=1" }));
    // Cleared first, so that the flags seen afterwards can only come from the read.
    processor.effectFilterResetPending = false;
    processor.pendingEditorRequests = 0;
    ASSERT_TRUE (readMainPreset (processor, file, ".taliq"));

    EXPECT_TRUE (processor.isChordMode.get());
    EXPECT_NE (processor.pendingEditorRequests.load() & P::enterChordModeRequest, 0u);
    EXPECT_EQ (processor.pendingEditorRequests.load() & P::leaveChordModeRequest, 0u);

    EXPECT_EQ (processor.guitarType.get(), 5);
    EXPECT_EQ (processor.guitarTypePrev, 5);
    EXPECT_TRUE (processor.effectFilterResetPending.load());
    EXPECT_EQ (processor.mNumVoisesPrev, 6);
    // The voice rebuild has finished by the time the read returns.
    EXPECT_FALSE (processor.voicesRebuilding.load());

    // Every synth in every layer must carry the six voices, not just the first.
    for (auto& layer : processor.stringSynths)
        for (auto& synth : layer)
            EXPECT_EQ (synth.getNumVoices(), 6);
}
} // namespace
