#include "engine/Sampler.h"
#include "tone/ArticulationTables.h"

#include <algorithm>

using Block = MultiStageEnvelope::Parameters;
using namespace taliq::tone;

// Blocks read: attack, hold, decay1, level1, decay2, level2, decay3, level3, decay4, sustain, release.

//==============================================================================
void SamplerVoice::setupArticulation1And2 (int string, int note)
{
    if (audioP == nullptr || ! isNoteOnString (string, note))
        return;

    const auto& row = *findMuteRow (string);
    const auto k = neckFraction (string, note);
    const auto muteRelease = audioP->muteReleaseFactor;

    // A strum partner that the acoustic and classical types play as a mute is held half as long
    // near the nut; high up the neck every mute holds 0.2 s.
    const auto heardAsStrumPartner = audioP->guitarType >= 3 && audioP->guitarType <= 5 && wasStrumPartner;
    const auto holdAtOpen = (heardAsStrumPartner ? 0.5f : 1.0f) * row.mainHoldAtOpen;

    const auto hold = holdAtOpen - (holdAtOpen - 0.2f) * k;
    const auto release = muteRelease - (muteRelease - 0.2f) * k;
    startEnvelope (componentEnvelopes[2],
                   { 0.0f, hold, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, release },
                   getSampleRate());

    const auto shapeRelease = muteRelease - (muteRelease - row.shapeReleaseAtFret24) * k;
    startEnvelope (componentEnvelopes[5],
                   { 0.0f, 0.0f, 0.1f, 0.45f, 0.0f, 0.45f, 0.0f, 0.45f, 0.0f, 0.45f, shapeRelease },
                   getSampleRate());

    componentEnvLevel[23] = 1.0f;

    // The articulation EQ opens after the onset offset's remainder of 50 ms (a late note skips
    // the wait) and closes over a time that shortens towards 0.1 s up the neck.
    const auto eqHold = static_cast<float> (0.05 - static_cast<double> (fadeSeconds));
    const auto towardsFret24 = [k] (float atOpen) { return atOpen - (atOpen - 0.1f) * k; };

    for (int i = 0; i < 5; ++i)
    {
        if (row.eqFallTime[i] <= 0.0f)
            continue;

        const auto fall = towardsFret24 (row.eqFallTime[i]);
        const auto eqRelease = i == 4 ? towardsFret24 (row.eq4ReleaseTime) : fall;

        startEnvelope (shelfEnvelopes[i],
                       { 0.0f, eqHold, fall, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, eqRelease },
                       getSampleRate());
    }
}

void SamplerVoice::setupArticulation3 (int string, int note)
{
    setupArticulation1And2 (string, note);

    if (! isNoteOnString (string, note))
        return;

    // The thin strings snap shorter and sharper.
    const auto attack = string == 1 ? 0.0001f : string == 2 ? 0.0005f : 0.001f;
    const auto fall = string == 1 ? 0.05f : string == 2 ? 0.075f : 0.1f;

    startEnvelope (componentEnvelopes[2],
                   { attack, 0.0f, fall, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, fall },
                   getSampleRate());

    startEnvelope (componentEnvelopes[5],
                   { 0.0f, 0.0f, fall, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, fall },
                   getSampleRate());
}

void SamplerVoice::setupArticulation4 (int string, int note)
{
    setupArticulation3 (string, note);

    if (! isNoteOnString (string, note))
        return;

    // A strum partner that starts 50 ms or more into the strum sounds at a steady 0.8: the shape
    // envelope keeps running, and its decay stage, now without a fall, passes on to the level.
    if (static_cast<double> (fadeSeconds) >= 0.05)
        componentEnvelopes[5].setParameters ({ 0.0f, 0.0f, 0.0f, 0.8f, 0.0f, 0.8f, 0.0f, 0.8f, 0.0f, 0.8f, 0.5f });
}

void SamplerVoice::setupArticulation1And3 (int string, int note)
{
    if (audioP == nullptr || ! isNoteOnString (string, note))
        return;

    const auto* row = findChopHarmonics (string, note - openNoteOfString (string));

    if (row == nullptr)
        return;

    const auto release = audioP->noteReleaseTime;

    for (int i = 0; i < 5; ++i)
    {
        sineRatio[i] = row->multiples[i];
        sineLevel[i] = row->gains[i];

        startEnvelope (sineEnvelopes[i],
                       { 0.001f, 0.0f, row->decayTimes[i], 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, release },
                       getSampleRate());
    }

    // The note lasts as long as its longest harmonic rings.
    const auto longest = *std::max_element (std::begin (row->decayTimes), std::end (row->decayTimes));

    startEnvelope (componentEnvelopes[2],
                   { 0.001f, 0.0f, longest, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, release },
                   getSampleRate());

    // The same opening of the main envelope is kept, unstarted, in the spare sine envelope: the
    // electric partial set-up takes a strong legato note's hold from its decay time.
    auto& kept = sineEnvelopes[5].parameters;
    kept.attack = 0.001f;
    kept.hold = 0.0f;
    kept.decay1 = longest;
    kept.level1 = 0.0f;
}
