/*
 * Checks the state a host saves and restores: one XML element inside JUCE's binary wrapper, one
 * attribute per setting in a fixed order, read back with parsing, clamping, refusal of malformed
 * blocks and Prev copies kept level with their values. A table of rows, built by macros, ties each
 * attribute name to its written format, its value when absent, a distinct changed value, and
 * accessors that read or write the member and, where one exists, its Prev copy. The helpers save,
 * restore, build elements and take snapshots through that table, and compare with same (exact) or
 * near (within a parameter's step). Each test runs under a temporary home, where the restore
 * checks and writes the settings file.
 */
#include "presets/SettingsFile.h"
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace
{
using P = TaliqAudioProcessor;

// Decides how expectWrittenAs checks a row's text: text verbatim, integer as the value truncated
// to int, real by parsing the text back and narrowing it to float.
enum class Format { text, integer, real };

// One attribute of the saved state and the member it carries. `missing` is what the member takes
// when the attribute is absent; `changed` is a legal value away from it, distinct per row so that
// two crossed attributes show.
struct Row
{
    const char* name;
    Format format;
    // For numeric rows the macros store missing and changed as doubles, booleans and integers
    // included, so same and near can compare them with one cast.
    juce::var missing;
    juce::var changed;
    // get and set go through the member, not the attribute, so one row can be read after a restore
    // and written before a save.
    std::function<juce::var (const P&)> get;
    std::function<void (P&, const juce::var&)> set;
    std::function<juce::var (const P&)> prev; // empty where the member keeps no Prev copy
};

// Each parameter kind is read as a double, a bool as 1 or 0, so get gives comparable numbers for
// every numeric row.
double valueOf (const juce::AudioParameterFloat* p) { return p->get(); }
double valueOf (const juce::AudioParameterInt* p) { return p->get(); }
double valueOf (const juce::AudioParameterBool* p) { return p->get() ? 1.0 : 0.0; }
// An int parameter truncates before it is assigned, so 99.9 reaches it as 99, and a bool takes any
// nonzero double as true.
void assign (juce::AudioParameterFloat* p, double v) { *p = (float) v; }
void assign (juce::AudioParameterInt* p, double v) { *p = (int) v; }
void assign (juce::AudioParameterBool* p, double v) { *p = v != 0.0; }
// The overload is picked from a value-initialised object of the member's type, so the macros
// choose the format at compile time: floats are real, and ints and bools, as members or
// parameters, are integer.
constexpr Format formatOf (juce::AudioParameterFloat*) { return Format::real; }
constexpr Format formatOf (juce::AudioParameterInt*) { return Format::integer; }
constexpr Format formatOf (juce::AudioParameterBool*) { return Format::integer; }
constexpr Format formatOf (float) { return Format::real; }
constexpr Format formatOf (int32_t) { return Format::integer; }
constexpr Format formatOf (bool) { return Format::integer; }

// TEXT rows are absent as an empty string and have no Prev copy. The first row's changed text
// carries an ampersand, quotes, angle brackets and non-ASCII UTF-8 bytes, so XML escaping must
// survive the round trip.
#define TEXT(m, changedText)                                                                           \
    Row { #m, Format::text, juce::var (juce::String()), juce::var (juce::String::fromUTF8 (changedText)), \
          [] (const P& p) { return juce::var (p.m); },                                                 \
          [] (P& p, const juce::var& v) { p.m = v.toString(); }, {} }

// COUNTER rows are plain int32 members with no Prev copy. set casts the var's double to int32_t,
// which truncates toward zero.
#define COUNTER(m, missingValue, changedValue)                                               \
    Row { #m, Format::integer, (double) (missingValue), (double) (changedValue),              \
          [] (const P& p) { return juce::var ((double) p.m); },                              \
          [] (P& p, const juce::var& v) { p.m = (int32_t) (double) v; }, {} }

// FIELD rows are plain members. The Prev copy is named by pasting Prev onto the member, so myHP_f
// reads myHP_fPrev, and set casts the double straight to the member's type.
#define FIELD(m, missingValue, changedValue)                                                 \
    Row { #m, formatOf (decltype (P::m) {}), (double) (missingValue), (double) (changedValue), \
          [] (const P& p) { return juce::var ((double) p.m); },                              \
          [] (P& p, const juce::var& v) { p.m = static_cast<decltype (P::m)> ((double) v); }, \
          [] (const P& p) { return juce::var ((double) p.m##Prev); } }

// PARAM_AS rows hold parameter pointers: get and set go through the valueOf and assign overloads,
// and the Prev copy is a plain member named after the pointer.
#define PARAM_AS(m, format, missingValue, changedValue)                          \
    Row { #m, format, (double) (missingValue), (double) (changedValue),          \
          [] (const P& p) { return juce::var (valueOf (p.m)); },                 \
          [] (P& p, const juce::var& v) { assign (p.m, (double) v); },          \
          [] (const P& p) { return juce::var ((double) p.m##Prev); } }

#define PARAM(m, missingValue, changedValue) PARAM_AS (m, formatOf (decltype (P::m) {}), missingValue, changedValue)
// WHOLE_PARAM forces the integer format, whatever the parameter's kind.
#define WHOLE_PARAM(m, missingValue, changedValue) PARAM_AS (m, Format::integer, missingValue, changedValue)

// The attribute name is built by pasting n onto the text and the member is indexed by n, so
// HARMONIC (3, ...) is attribute harmonicsVol3, read from harmonicsVol[3] and harmonicsVolPrev[3].
#define HARMONIC(n, missingValue, changedValue)                                        \
    Row { "harmonicsVol" #n, Format::real, (double) (missingValue), (double) (changedValue), \
          [] (const P& p) { return juce::var (valueOf (p.harmonicsVol[n])); },         \
          [] (P& p, const juce::var& v) { assign (p.harmonicsVol[n], (double) v); },   \
          [] (const P& p) { return juce::var ((double) p.harmonicsVolPrev[n]); } }

// Every attribute in the order it is written.
const std::vector<Row> rows = {
    TEXT (nowPresetName, "Clean & \"Bright\" <Lead> \xc3\xbc"),
    COUNTER (presetNameNum, -1, 11),
    TEXT (nowPresetInsertName, "Insert A"),
    COUNTER (presetInsertNameNum, -1, 12),
    TEXT (nowPresetAmpName, "Amp B"),
    COUNTER (presetAmpNameNum, -1, 13),
    TEXT (nowPresetCabinetName, "Cab C"),
    COUNTER (presetCabinetNameNum, -1, 14),
    TEXT (nowPresetEffectName, "Fx D"),
    COUNTER (presetEffectNameNum, -1, 15),
    COUNTER (presetSampleButtonNum, -1, 3),
    COUNTER (presetQuickButtonNum, -1, 4),
    COUNTER (presetInsertSampleButtonNum, -1, 5),
    COUNTER (presetInsertQuickButtonNum, -1, 6),
    COUNTER (presetAmpSampleButtonNum, -1, 7),
    COUNTER (presetAmpQuickButtonNum, -1, 8),
    COUNTER (presetCabinetSampleButtonNum, -1, 9),
    COUNTER (presetCabinetQuickButtonNum, -1, 10),
    COUNTER (presetEffectSampleButtonNum, -1, 16),
    COUNTER (presetEffectQuickButtonNum, -1, 17),
    FIELD (guitarType, 2, 4),
    PARAM (masterVol, 0.5, 1.37),
    PARAM (downTuning, 0, -3),
    PARAM (fineTuning, 0, 42),
    FIELD (isChordMode, 0, 1),
    PARAM (isSoLock, 0, 1),
    PARAM (isAutoChop, 1, 0),
    PARAM (isAutoUnisonBend, 1, 0),
    PARAM (pickup, 1, 0.63),
    PARAM (stringNoiseVol, 0.5, 0.123),
    PARAM (pbDn, 6, 11),
    PARAM (pbUp, 2, 7),
    PARAM (vibVal, 2, 5.3),
    PARAM (vibNoteVal, 9, 3),
    PARAM (slideOrArming, 0, 1),
    PARAM (isAutoRelease, 1, 0),
    PARAM (autoReleaseTime, 1, 2.47),
    PARAM (isAutoReleaseP, 1, 0),
    WHOLE_PARAM (autoReleasePVelo, 1, 100),
    FIELD (myChannelNum, 1, 9),
    HARMONIC (1, 1, 0.75),
    HARMONIC (2, 1, 1.5),
    HARMONIC (3, 1, 2.25),
    HARMONIC (4, 1, 3.0),
    HARMONIC (5, 1, 3.75),
    HARMONIC (6, 1, 4.5),
    HARMONIC (7, 1, 5.25),
    HARMONIC (8, 1, 6.0),
    PARAM (humanizerSound, 1, 3.3),
    PARAM (humanizerOffSet, 0.01, 0.037),
    PARAM (pickNoiseVolume, 1, 2.41),
    PARAM (pickingStrength, 1, 1.73),
    PARAM (legatoSampleOffSetP, 0.4, 1.234),
    PARAM (legatoSampleOffSetH, 0.4, 2.345),
    PARAM (strummingNoiseVol, 1, 1.35),
    PARAM (resonanceVol, 1, 0.77),
    PARAM (sustainOffSet, 0, 0.021),
    PARAM (muteOffSet, 0, 0.033),
    PARAM (autoReleaseOnTime, 0.2, 0.417),
    PARAM (brightness, 0.5, 0.83),
    PARAM (chordMuteSampleRelease, 0.4, 0.66),
    PARAM (soloMuteSampleRelease, 0.4, 0.91),
    PARAM (soundQuality, 50, 77),
    PARAM (apTempo, 0, 143),
    PARAM (apNote, 10, 5),
    FIELD (mNumVoises, 2, 6),
    FIELD (noGlasses, 0, 1),
    FIELD (noBG, 0, 1),
    FIELD (bgIsCat, 1, 0),
    PARAM (is_ampAllBypass, 0, 1),
    PARAM (is_insert_b, 0, 1),
    PARAM (is_preEQ, 0, 1),
    PARAM (filterHP1_freq, 20, 87.5),
    PARAM (filterHP1_q, 0.7, 1.23),
    PARAM (filterEQ1_freq, 220, 315.2),
    PARAM (filterEQ1_oct, 1, 2.5),
    PARAM (filterEQ1_gain, 0, -7.5),
    PARAM (filterEQ2_freq, 2000, 2500.5),
    PARAM (filterEQ2_oct, 1, 0.35),
    PARAM (filterEQ2_gain, 0, 4.2),
    PARAM (filterEQ3_freq, 6000, 7123.4),
    PARAM (filterEQ3_oct, 1, 3.21),
    PARAM (filterEQ3_gain, 0, -12.3),
    PARAM (filterLP1_freq, 20000, 15000.7),
    PARAM (filterLP1_q, 1, 2.22),
    PARAM (isDistortion, 0, 1),
    PARAM (distortionVal, 0, 55.5),
    PARAM (driveVal, 100, 66.6),
    PARAM (ampType, 1, 3),
    PARAM (cleanVal, 0, 33.3),
    PARAM (is_amp_b, 0, 1),
    PARAM (is_postEQ, 0, 1),
    PARAM (filterHP2_freq, 20, 45.6),
    PARAM (filterHP2_q, 0.7, 0.95),
    PARAM (filterEQ4_freq, 110, 140.1),
    PARAM (filterEQ4_oct, 1, 1.75),
    PARAM (filterEQ4_gain, 0, 6.6),
    PARAM (filterEQ5_freq, 1100, 1300.3),
    PARAM (filterEQ5_oct, 1, 0.66),
    PARAM (filterEQ5_gain, 0, -3.3),
    PARAM (filterEQ6_freq, 6000, 9000.9),
    PARAM (filterEQ6_oct, 1, 4.44),
    PARAM (filterEQ6_gain, 0, 9.9),
    PARAM (filterLP2_freq, 20000, 12345.6),
    PARAM (filterLP2_q, 0.7, 3.14),
    PARAM (ampReverbS, 0.15, 0.456),
    PARAM (ampReverbD, 0.5, 0.321),
    PARAM (ampReverbWet, 0.1, 0.222),
    PARAM (ampVol, 1, 4.56),
    PARAM (is_cabinet_b, 0, 1),
    FIELD (myHP_f, 20, 81.3),
    FIELD (myHP_q, 0.7, 1.1),
    FIELD (myLS_f, 500, 432.1),
    FIELD (myLS_q, 0.7, 0.9),
    FIELD (myLS_g, 0, -4.5),
    FIELD (myEQ01_f, 200, 210.5),
    FIELD (myEQ01_o, 1, 0.5),
    FIELD (myEQ01_g, 0, -4.5),
    FIELD (myEQ02_f, 400, 420.5),
    FIELD (myEQ02_o, 1, 0.7),
    FIELD (myEQ02_g, 0, -3.5),
    FIELD (myEQ03_f, 1000, 1050.5),
    FIELD (myEQ03_o, 1, 0.9),
    FIELD (myEQ03_g, 0, -2.5),
    FIELD (myEQ04_f, 2000, 2100.5),
    FIELD (myEQ04_o, 1, 1.1),
    FIELD (myEQ04_g, 0, -1.5),
    FIELD (myEQ05_f, 3000, 3150.5),
    FIELD (myEQ05_o, 1, 1.3),
    FIELD (myEQ05_g, 0, -0.5),
    FIELD (myEQ06_f, 4000, 4200.5),
    FIELD (myEQ06_o, 1, 1.5),
    FIELD (myEQ06_g, 0, 0.5),
    FIELD (myEQ07_f, 4000, 5250.5),
    FIELD (myEQ07_o, 1, 1.7),
    FIELD (myEQ07_g, 0, 1.5),
    FIELD (myEQ08_f, 6000, 6300.5),
    FIELD (myEQ08_o, 1, 1.9),
    FIELD (myEQ08_g, 0, 2.5),
    FIELD (myEQ09_f, 7000, 7350.5),
    FIELD (myEQ09_o, 1, 2.1),
    FIELD (myEQ09_g, 0, 3.5),
    FIELD (myEQ10_f, 8000, 8400.5),
    FIELD (myEQ10_o, 1, 2.3),
    FIELD (myEQ10_g, 0, 4.5),
    FIELD (myHS_f, 5000, 6100.25),
    FIELD (myHS_q, 0.7, 0.8),
    FIELD (myHS_g, 0, 2.5),
    FIELD (myLP_f, 20000, 16000.5),
    FIELD (myLP_q, 0.7, 0.55),
    PARAM (is_effect_b, 0, 1),
    PARAM (is_stereo, 0, 1),
    PARAM (is_delay, 0, 1),
    PARAM (is_delayLink, 1, 0),
    PARAM (delayL, 0.5, 1.234),
    PARAM (delayR, 0.5, 2.345),
    PARAM (delayFB, 0.3, 0.77),
    PARAM (delayWet, 0.3, 0.44),
    PARAM (is_reverb, 0, 1),
    PARAM (reverbS, 0.3, 0.612),
    PARAM (reverbW, 1, 0.444),
    PARAM (reverbD, 0.5, 0.135),
    PARAM (reverbWet, 0.3, 0.246),
};

#undef TEXT
#undef COUNTER
#undef FIELD
#undef PARAM_AS
#undef PARAM
#undef WHOLE_PARAM
#undef HARMONIC

// Linear search by attribute name. A name that is not in the table throws invalid_argument, which
// fails the calling test rather than checking the wrong row.
const Row& rowNamed (const juce::String& name)
{
    for (auto& row : rows)
        if (name == row.name)
            return row;

    throw std::invalid_argument (name.toStdString());
}

//==============================================================================
juce::MemoryBlock blockOf (const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    // Wraps the element in the binary header that getXmlFromBinary reads back, so a hand-built
    // element restores the way a host's block would.
    juce::AudioProcessor::copyXmlToBinary (element, block);
    return block;
}

juce::MemoryBlock save (P& p)
{
    juce::MemoryBlock block;
    // Goes through getStateInformation, as a host does, rather than reading any member.
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> savedElement (P& p)
{
    const auto block = save (p);
    // Null when the block does not parse; WritesOneTaliqElementWithEveryAttributeInOrder asserts
    // that it parses.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

void restore (P& p, const juce::MemoryBlock& block)
{
    // Always passes the block's own size, so the processor is given exactly the bytes that were
    // saved.
    p.setStateInformation (block.getData(), (int) block.getSize());
}

void restore (P& p, const juce::XmlElement& element)
{
    restore (p, blockOf (element));
}

// With no arguments this is an empty Taliq element, which MissingAttributesTakeTheirDefaults shows
// restores every row to its missing value.
juce::XmlElement element (std::initializer_list<std::pair<const char*, juce::String>> attributes = {},
                          const char* tag = "Taliq")
{
    juce::XmlElement e (tag);

    for (auto& [name, text] : attributes)
        e.setAttribute (name, text);

    return e;
}

void setAll (P& p, bool changed)
{
    // Writes straight to the members, not through a restore, so no Prev copy is touched here.
    for (auto& row : rows)
        row.set (p, changed ? row.changed : row.missing);
}

std::vector<juce::var> snapshot (const P& p)
{
    std::vector<juce::var> values;

    // Values follow table order, so index j of any two snapshots is the same row.
    for (auto& row : rows)
        values.push_back (row.get (p));

    return values;
}

bool same (const juce::var& a, const juce::var& b)
{
    // Exact comparison: text compares as text, anything else as a double, so true, 1 and 1.0 all
    // match.
    if (a.isString() || b.isString())
        return a.toString() == b.toString();

    return (double) a == (double) b;
}

// A parameter lands on its step, so a value assigned from a decimal literal is only near it.
bool near (const juce::var& actual, const juce::var& expected)
{
    if (expected.isString())
        return actual.toString() == expected.toString();

    // The tolerance is 1e-5 relative with a floor of 1e-5 absolute. Expected 1.37 allows ±1.37e-5,
    // and expected 0 allows ±1e-5.
    const auto e = (double) expected;
    return std::abs ((double) actual - e) <= 1.0e-5 * std::max (1.0, std::abs (e));
}

void expectPrevCopiesAgree (const P& p)
{
    for (auto& row : rows)
    {
        // Rows without a Prev copy, the text and counter rows, are skipped; for the rest the copy
        // must equal the value exactly.
        if (row.prev)
        {
            EXPECT_TRUE (same (row.prev (p), row.get (p)))
                << row.name << " Prev " << row.prev (p).toString() << " value " << row.get (p).toString();
        }
    }
}

// The attribute text that a member's value is written as.
void expectWrittenAs (const juce::XmlElement& state, const Row& row, const juce::var& value)
{
    // An absent attribute reads as an empty string, which fails either numeric branch.
    const auto text = state.getStringAttribute (row.name);

    switch (row.format)
    {
        case Format::text:    EXPECT_EQ (text, value.toString()) << row.name; break;
        // true is written as "1", and a value of 3.9 would have to appear as "3".
        case Format::integer: EXPECT_EQ (text, juce::String ((int) (double) value)) << row.name; break;
        // Both sides are narrowed to float, so a double-widened text such as 0.69999998... matches
        // the float 0.7f it came from.
        case Format::real:    EXPECT_EQ ((float) text.getDoubleValue(), (float) (double) value) << row.name << " written as " << text; break;
    }
}

juce::File settingsIni (const taliq::test::ScopedTempHome& home)
{
    // The settings file the restore creates or rewrites, inside the temporary home.
    return home.taliqFolder().getChildFile ("settings.ini");
}

class HostStateTest : public ::testing::Test
{
protected:
    // Lives as long as the test, so every processor the test builds runs under this temporary
    // home.
    taliq::test::ScopedTempHome home;
};

//==============================================================================
TEST_F (HostStateTest, WritesOneTaliqElementWithEveryAttributeInOrder)
{
    // 163 attributes are written; a new setting needs a row at its written position and a higher
    // count here.
    ASSERT_EQ (rows.size(), 163u);

    P p;
    // Every row is at its changed value, so no attribute can pass just by holding a default.
    setAll (p, true);
    const auto block = save (p);

    // Beyond the header, which holds a magic number and a length, there must be text.
    ASSERT_GT (block.getSize(), 8u);
    // The first four bytes are the magic number of JUCE's binary XML header.
    EXPECT_EQ (juce::String (static_cast<const char*> (block.getData()), 4), "VC2!");

    const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "Taliq");
    EXPECT_EQ (state->getNumChildElements(), 0);
    // One element with no children and exactly one attribute per row, so nothing is written twice
    // or left out.
    ASSERT_EQ (state->getNumAttributes(), (int) rows.size());

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        // Attribute i must be row i, so the written order is checked and not only the set of
        // names.
        EXPECT_EQ (state->getAttributeName (i), rows[(size_t) i].name) << "attribute " << i + 1;
        expectWrittenAs (*state, rows[(size_t) i], rows[(size_t) i].get (p));
    }
}

TEST_F (HostStateTest, FloatsAreWrittenWidenedToDouble)
{
    P p;
    // A freshly built processor, not a restored one, so these are construction values.
    const auto state = savedElement (p);

    // 0.7 as a float is 0.699999988...; the text carries that double, not a short decimal.
    EXPECT_TRUE (state->getStringAttribute ("filterHP1_q").startsWith ("0.6999999")) << state->getStringAttribute ("filterHP1_q");
    EXPECT_TRUE (state->getStringAttribute ("myHP_q").startsWith ("0.6999999")) << state->getStringAttribute ("myHP_q");
    // Booleans and whole-number parameters are written as integers. 63 is autoReleasePVelo as
    // constructed, while a restore of an empty element gives 1.
    EXPECT_EQ (state->getStringAttribute ("isAutoChop"), "1");
    EXPECT_EQ (state->getStringAttribute ("isSoLock"), "0");
    EXPECT_EQ (state->getStringAttribute ("autoReleasePVelo"), "63");
}

TEST_F (HostStateTest, EachSettingIsWrittenToItsOwnAttribute)
{
    P p;
    // Starts with every row at its missing value, so row.set (p, row.missing) below returns the
    // processor to this state.
    restore (p, element());

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Saves before and after changing one row and then puts it back, so each pass sees only
        // that row's difference.
        const auto baseline = savedElement (p);
        row.set (p, row.changed);
        const auto state = savedElement (p);
        row.set (p, row.missing);

        for (auto& other : rows)
        {
            const auto text = state->getStringAttribute (other.name);

            if (&other == &row)
            {
                // The changed row must differ from the baseline, and every other attribute must
                // stay text-equal, which catches two rows written from one member or two
                // attributes crossed.
                EXPECT_NE (text, baseline->getStringAttribute (other.name));
                EXPECT_TRUE (near (state->getStringAttribute (row.name), row.changed)) << text;
            }
            else
            {
                EXPECT_EQ (text, baseline->getStringAttribute (other.name)) << other.name;
            }
        }
    }
}

TEST_F (HostStateTest, EachAttributeRestoresOnlyItsOwnSetting)
{
    P p;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = rows[i];
        SCOPED_TRACE (row.name);
        // Each pass restores an empty element first, so nothing the previous row restored carries
        // over.
        restore (p, element());
        const auto baseline = snapshot (p);
        // Only this row's attribute is present, written as the text of its changed value, for
        // example masterVol as 1.37.
        restore (p, element ({ { row.name, row.changed.toString() } }));
        const auto after = snapshot (p);

        for (size_t j = 0; j < rows.size(); ++j)
        {
            // An acoustic guitar restored takes Auto Chop off with it, as its guitar-type rule
            // would at the next block.
            const bool autoChopRule = juce::String (row.name) == "guitarType" && juce::String (rows[j].name) == "isAutoChop";

            if (i == j)
                EXPECT_TRUE (near (after[j], row.changed)) << after[j].toString();
            else if (autoChopRule)
                EXPECT_TRUE (same (after[j], juce::var (0))) << rows[j].name;
            else
                EXPECT_TRUE (same (after[j], baseline[j])) << rows[j].name;
        }

        // Each pass also checks that the restore left every Prev copy level with its value.
        expectPrevCopiesAgree (p);
    }
}

TEST_F (HostStateTest, RoundTripRestoresEverySettingExactly)
{
    P source;
    // Set directly, the parameters already sit on their steps, so near is used before the round
    // trip and exact equality with the source after it.
    setAll (source, true);

    for (auto& row : rows)
        EXPECT_TRUE (near (row.get (source), row.changed)) << row.name;

    const auto block = save (source);

    P restored;
    restore (restored, block);

    for (auto& row : rows)
        EXPECT_TRUE (same (row.get (restored), row.get (source))) << row.name << ": " << row.get (restored).toString()
                                                                  << " against " << row.get (source).toString();

    expectPrevCopiesAgree (restored);

    // The three copies that start away from their parameter agree after a restore.
    EXPECT_EQ (restored.humanizerSoundPrev, restored.humanizerSound->get());
    EXPECT_EQ (restored.pickingStrengthPrev, restored.pickingStrength->get());
    EXPECT_EQ (restored.autoReleasePVeloPrev, restored.autoReleasePVelo->get());
    EXPECT_EQ (restored.autoReleaseOnTimePrev, restored.autoReleaseOnTime->get());

    // Saving the restored processor again must give the very same bytes as the source's block, so
    // nothing is lost or reformatted on the way.
    EXPECT_EQ (save (restored), block);
}

// The host hears of the restored parameters in this order: the first playing settings, the
// effect chain (the amplifier's switch before its type, drive and clean), the harmonics, the
// remaining playing settings.
TEST_F (HostStateTest, ParametersAreRestoredInTheirOrder)
{
    // Records the ID of each parameter the host hears about, in the order the notifications
    // arrive.
    struct Recorder : juce::AudioProcessorListener
    {
        juce::StringArray ids;

        void audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float) override
        {
            // Parameters without an ID are not recorded, and the expected list likewise keeps only
            // rows whose name is a parameter ID.
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor->getParameters()[index]))
                ids.add (withId->paramID);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    std::vector<int> order;
    const auto add = [&] (int first, int last)
    {
        for (int row = first; row <= last; ++row)
            order.push_back (row);
    };
    // order lists 1-based rows: 1-39, 67-87, then 91, 89, 88, 90 (is_amp_b, ampType, driveVal,
    // cleanVal), 92-163, 40-65 and 66, so 39+21+4+72+26+1 = 163 entries.
    add (1, 39);
    add (67, 87);
    order.insert (order.end(), { 91, 89, 88, 90 });
    add (92, 163);
    add (40, 65);
    add (66, 66);
    ASSERT_EQ (order.size(), rows.size());

    P source;
    setAll (source, true);
    // The block carries every row at its changed value, so each parameter has a value to restore.
    const auto block = save (source);

    P p;
    Recorder recorder;
    // The listener is attached only around the restore, so construction and setAll are not
    // recorded.
    p.addListener (&recorder);
    restore (p, block);
    p.removeListener (&recorder);

    juce::StringArray parameterIds, expected;

    for (auto* parameter : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            parameterIds.add (withId->paramID);

    // Rows whose name is no parameter ID drop out here, leaving the 96 parameters in the order
    // above.
    for (auto row : order)
        if (parameterIds.contains (rows[(size_t) row - 1].name))
            expected.add (rows[(size_t) row - 1].name);

    EXPECT_EQ (expected.size(), 96);
    EXPECT_EQ (recorder.ids, expected);
}

TEST_F (HostStateTest, MissingAttributesTakeTheirDefaults)
{
    P p;
    // Every row starts at its changed value, so a row the empty restore left alone would still
    // show as changed.
    setAll (p, true);
    restore (p, element());

    for (auto& row : rows)
        EXPECT_TRUE (near (row.get (p), row.missing)) << row.name << " is " << row.get (p).toString();

    expectPrevCopiesAgree (p);

    // Where the defaults of a restore differ from those of construction.
    EXPECT_FLOAT_EQ (p.masterVol->get(), 0.5f);
    // mNumVoises and bgIsCat are plain fields, so their Prev copies are checked along with them.
    EXPECT_EQ (p.mNumVoises, 2);
    EXPECT_EQ (p.mNumVoisesPrev, 2);
    EXPECT_TRUE (p.bgIsCat);
    EXPECT_TRUE (p.bgIsCatPrev);
    EXPECT_FLOAT_EQ (p.autoReleaseOnTime->get(), 0.2f);
    EXPECT_FLOAT_EQ (p.filterLP1_q->get(), 1.0f);
    EXPECT_FLOAT_EQ (p.filterEQ6_freq->get(), 6000.0f);
    EXPECT_FLOAT_EQ (p.humanizerSound->get(), 1.0f);
    EXPECT_FLOAT_EQ (p.autoReleasePVelo->get(), 1.0f);
    EXPECT_EQ (p.myEQ07_f, 4000.0f);
    EXPECT_EQ (p.nowPresetName, juce::String());
    EXPECT_EQ (p.presetNameNum, -1);
}

TEST_F (HostStateTest, NumbersAreReadByTheKindOfTheirSetting)
{
    // expected is not used for text rows, which must keep the attribute's text verbatim, spaces
    // included.
    struct Case { const char* name; const char* text; double expected; };
    // Booleans take any nonzero number as true and unreadable text as 0 ("0.4" and "-1" give 1,
    // "abc" and "" give 0). Integers truncate toward zero ("-42.9" gives -42) and read leading
    // digits ("12abc" gives 12).
    const Case cases[] = {
        { "isSoLock", "0.4", 1 },
        { "isSoLock", "-1", 1 },
        { "isSoLock", "0", 0 },
        { "isSoLock", "abc", 0 },
        { "isAutoChop", "", 0 },
        { "noBG", "0.01", 1 },
        { "pbDn", "3.7", 3 },
        { "fineTuning", "-42.9", -42 },
        { "guitarType", "3.9", 3 },
        { "autoReleasePVelo", "99.9", 99 },
        { "presetNameNum", "-2.9", -2 },
        { "presetNameNum", "12abc", 12 },
        { "masterVol", "abc", 0 },
        { "masterVol", "nan", 0 },
        { "myHP_f", "nan", 20 },   // read as 0, then held to the control's lowest
        { "presetNameNum", "nan", 0 },
        { "strummingNoiseVol", "1.35", 1.35 },
        { "nowPresetName", "  spaced  ", 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + "=\"" + c.text + "\"");
        // A fresh processor per case, so no case inherits another's value.
        P p;
        restore (p, element ({ { c.name, c.text } }));
        const auto& row = rowNamed (c.name);

        // Text rows compare against the attribute text itself.
        if (row.format == Format::text)
            EXPECT_EQ (row.get (p).toString(), juce::String (c.text));
        else
            EXPECT_TRUE (near (row.get (p), c.expected)) << row.get (p).toString();

        if (row.prev)
        {
            // Whatever the reading gave, the Prev copy must hold the same.
            EXPECT_TRUE (same (row.prev (p), row.get (p)));
        }
    }
}

TEST_F (HostStateTest, ValuesOutsideTheirRangeAreClampedOrRefused)
{
    struct Case { const char* name; const char* text; double expected; };
    // Plain settings outside what they accept keep their missing value: guitarType accepts 1 to 5,
    // myChannelNum 1 to 16 and mNumVoises 1 to 32. Parameters clamp, masterVol to 0..2 and
    // autoReleasePVelo to 1..127. Preset counters saturate at the int limits. Cabinet fields
    // clamp: myHP_f to 20..20000, the q values to 0.1..4, the octaves to 0.1..10 and the gains to
    // ±36.
    const Case cases[] = {
        // Plain settings the instrument cannot play keep their default.
        { "guitarType", "0", 2 },
        { "guitarType", "6", 2 },
        { "guitarType", "-1", 2 },
        { "guitarType", "1", 1 },
        { "guitarType", "5", 5 },
        { "guitarType", "1e20", 2 },
        { "myChannelNum", "0", 1 },
        { "myChannelNum", "17", 1 },
        { "myChannelNum", "16", 16 },
        { "mNumVoises", "0", 2 },
        { "mNumVoises", "-4", 2 },
        { "mNumVoises", "33", 2 },
        { "mNumVoises", "1000000", 2 },
        { "mNumVoises", "1", 1 },
        { "mNumVoises", "32", 32 },
        // Parameters clamp to their range.
        { "masterVol", "5", 2 },
        { "masterVol", "-1", 0 },
        { "masterVol", "inf", 2 },
        { "masterVol", "1e300", 2 },
        { "pbDn", "-3", 0 },
        { "autoReleasePVelo", "0", 1 },
        { "autoReleasePVelo", "500", 127 },
        { "harmonicsVol3", "0", 0.125 },
        // The preset bookkeeping takes any value; oversized ones saturate.
        { "presetNameNum", "123456", 123456 },
        { "presetNameNum", "1e20", INT_MAX },
        { "presetNameNum", "-1e20", INT_MIN },
        // The cabinet's plain settings are held to their knobs' ranges.
        { "myHP_f", "123456.5", 20000 },
        { "myHP_f", "1e300", 20000 },
        { "myHP_f", "-inf", 20 },
        { "myHP_f", "1", 20 },
        { "myHP_f", "19999.5", 19999.5 },
        { "myHP_q", "0", 0.1 },
        { "myLP_q", "1e19", 4 },
        { "myEQ01_o", "-1", 0.1 },
        { "myEQ10_o", "11", 10 },
        { "myEQ01_g", "2000", 36 },
        { "myEQ05_g", "-inf", -36 },
        { "myHS_g", "2147483648", 36 },
        { "myLS_g", "-35.5", -35.5 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + "=\"" + c.text + "\"");
        P p;
        restore (p, element ({ { c.name, c.text } }));
        const auto& row = rowNamed (c.name);
        // A value inside the range, such as 19999.5 or -35.5, must come through unchanged.
        EXPECT_TRUE (near (row.get (p), c.expected)) << row.get (p).toString();

        if (row.prev)
        {
            EXPECT_TRUE (same (row.prev (p), row.get (p)));
        }
    }
}

//==============================================================================
juce::MemoryBlock rawBlock (juce::uint32 magic, juce::int32 length, const char* text, bool terminate = true)
{
    // Writes a chosen magic number and length field, so headers that disagree with their text can
    // be fed in. OutputStream writes both ints little-endian, and terminate appends the zero byte
    // that closes a saved block.
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (length);
    out.write (text, std::strlen (text));

    if (terminate)
        out.writeByte (0);

    return out.getMemoryBlock();
}

TEST_F (HostStateTest, BlocksWithoutOurStateRestoreNothing)
{
    // The header magic number; the other-magic case differs from it only in the lowest bit.
    constexpr juce::uint32 magic = 0x21324356;
    const char* const text = "<Taliq masterVol=\"2\" mNumVoises=\"8\"/>";

    // Each case breaks one part of the form: the size, the header, the length field, the magic
    // number, or the XML text. Length 0 is refused even with good text after it.
    std::vector<std::pair<juce::String, juce::MemoryBlock>> blocks = {
        { "empty", {} },
        { "header only", rawBlock (magic, 40, "", false) },
        { "length 0", rawBlock (magic, 0, text) },
        { "negative length", rawBlock (magic, -1, text) },
        { "length beyond the data", rawBlock (magic, 0x7fffffff, "<Taliq masterVol=\"2\"", false) },
        { "other magic number", rawBlock (0x21324357, (int) std::strlen (text) + 1, text) },
        { "XML text without the binary header", juce::MemoryBlock (text, std::strlen (text) + 1) },
        { "not XML", rawBlock (magic, 20, "no markup at all") },
        { "unclosed element", rawBlock (magic, 21, "<Taliq masterVol=\"2\" ") },
        { "unclosed attribute", rawBlock (magic, 18, "<Taliq masterVol=\"2") },
    };

    // A fixed seed makes the 60 random blocks the same on every run, so a failure can be replayed.
    juce::Random random (20221230);

    for (int i = 0; i < 60; ++i)
    {
        // nextInt over the range 1 to 400 excludes the end, so sizes run from 1 to 399 bytes and
        // none is empty.
        juce::MemoryBlock junk ((size_t) random.nextInt ({ 1, 400 }));

        for (size_t b = 0; b < junk.getSize(); ++b)
            junk[b] = (char) random.nextInt (256);

        // Half of them carry the right magic number, so their bytes reach the XML parser.
        if (i % 2 == 0 && junk.getSize() >= 4)
            junk.copyFrom (&magic, 0, 4);

        blocks.emplace_back ("random " + juce::String (i), junk);
    }

    P p;
    // Every row at its changed value, so a block read as an empty element, which would bring back
    // the missing values, would show.
    setAll (p, true);
    const auto before = snapshot (p);

    for (auto& [label, block] : blocks)
    {
        SCOPED_TRACE (label);
        // Each pass re-arms the start-up preset and removes the settings file, so the checks below
        // see only what this restore did.
        p.startupPresetPending = true;
        settingsIni (home).deleteFile();

        restore (p, block);

        const auto after = snapshot (p);

        for (size_t j = 0; j < rows.size(); ++j)
            EXPECT_TRUE (same (after[j], before[j])) << rows[j].name;

        // Even a refused block cancels the start-up preset and leaves a settings file in place.
        EXPECT_FALSE (p.startupPresetPending);
        EXPECT_TRUE (settingsIni (home).existsAsFile());
    }

    // No data at all, with or without a size.
    p.startupPresetPending = true;
    // Null data with a zero or positive size, and data with a negative size, must all be refused
    // and still cancel the start-up preset.
    p.setStateInformation (nullptr, 0);
    p.setStateInformation (nullptr, 100);
    p.setStateInformation ("x", -5);
    EXPECT_FALSE (p.startupPresetPending);

    const auto after = snapshot (p);

    for (size_t j = 0; j < rows.size(); ++j)
        EXPECT_TRUE (same (after[j], before[j])) << rows[j].name;
}

// The tag plays no part in reading: a block whose element is named otherwise restores every
// setting it holds, as one of ours does.
TEST_F (HostStateTest, AnElementTaggedOtherwiseRestoresLikeOurs)
{
    P source;
    setAll (source, true);
    const auto block = save (source);
    auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (state, nullptr);

    // None of these tags is Taliq, yet each must restore the whole saved state.
    for (const char* tag : { "Other", "TALIQ", "VST3PluginState" })
    {
        SCOPED_TRACE (tag);
        // Renames the parsed copy; restore wraps it again through blockOf.
        state->setTagName (tag);

        P restored;
        restore (restored, *state);

        for (auto& row : rows)
            EXPECT_TRUE (same (row.get (restored), row.get (source))) << row.name;
    }
}

TEST_F (HostStateTest, TruncatedBlocksRestoreNothing)
{
    P source;
    setAll (source, true);
    const auto block = save (source);

    P p;
    // Compared with a fresh processor's values, since a refused block must leave them as
    // constructed.
    const auto before = snapshot (p);

    // Cut before the closing zero byte or earlier, the text is no longer a whole element.
    for (size_t size = 0; size + 1 < block.getSize(); size += (size < 64 ? 1 : 37))
    {
        // Sizes run one by one from 0 to 64, then every 37 bytes (101, 138, ...) until one short
        // of the block, so every header cut and a spread of cuts in the text are tried.
        SCOPED_TRACE ("size " + juce::String ((int) size));
        p.setStateInformation (block.getData(), (int) size);
        const auto after = snapshot (p);

        for (size_t j = 0; j < rows.size(); ++j)
            ASSERT_TRUE (same (after[j], before[j])) << rows[j].name;
    }
}

TEST_F (HostStateTest, RestoreCancelsTheStartUpLoad)
{
    P p;
    // A fresh processor has the start-up preset pending; a restore with any attribute must clear
    // it.
    ASSERT_TRUE (p.startupPresetPending);
    restore (p, element ({ { "masterVol", "1" } }));
    EXPECT_FALSE (p.startupPresetPending);
}

TEST_F (HostStateTest, RestoreChecksTheSettingsFile)
{
    // The two existing files differ only in the stamp on their first line. defaults is what the
    // restore writes, with every version and folder entry empty.
    const juce::String currentText = "***** Do not rewrite this file! ***** v=20220718\n****=\npresetVersion=20221230\npresetDir=/a/b/\n";
    const juce::String staleText = "***** Do not rewrite this file! ***** v=20200101\n****=\npresetVersion=20221230\npresetDir=/a/b/\n";
    const juce::String defaults = "***** Do not rewrite this file! ***** v=20220718\n"
                                  "****=\npresetVersion=\npresetDir=\npresetInsertVersion=\npresetInsertDir=\n"
                                  "presetAmpVersion=\npresetAmpDir=\npresetCabinetVersion=\npresetCabinetDir=\n"
                                  "presetEffectVersion=\npresetEffectDir=\n";

    // What stands at the settings path before the restore.
    enum class Before { missing, stale, current, folder };
    struct Case { const char* label; Before before; };
    const Case cases[] = {
        { "missing file is created", Before::missing },
        { "stale stamp is rewritten", Before::stale },
        { "current file is kept", Before::current },
        { "folder in its place is left alone", Before::folder },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The processor is built first, so the path prepared below is what its restore finds.
        P p;
        const auto file = settingsIni (home);
        // deleteRecursively also removes a folder left by the previous case.
        file.deleteRecursively();

        switch (c.before)
        {
            case Before::missing: break;
            case Before::stale:   file.replaceWithText (staleText, false, false, nullptr); break;
            case Before::current: file.replaceWithText (currentText, false, false, nullptr); break;
            case Before::folder:  file.createDirectory(); break;
        }

        // An empty element is enough, since the file check runs on any restore, refused blocks
        // included.
        restore (p, element());

        switch (c.before)
        {
            case Before::missing:
            // A missing file is created, and a stale stamp rewrites the whole file, dropping the
            // preset version and folder it held.
            case Before::stale:   EXPECT_EQ (file.loadFileAsString(), defaults); break;
            case Before::current: EXPECT_EQ (file.loadFileAsString(), currentText); break;
            // A folder at the path is neither replaced nor filled.
            case Before::folder:  EXPECT_TRUE (file.isDirectory()); break;
        }

        // Cleared at the end too, so the folder case leaves nothing behind the last test.
        file.deleteRecursively();
    }
}
} // namespace
