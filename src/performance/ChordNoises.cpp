#include "processor/PluginProcessor.h"

// The noises a guitarist's hands make in chord mode: the fretting hand leaving the strings when
// the chord changes, and the strings damped by a stop key. Both are voices of the noise layer
// that end by themselves; nothing is stopped first and the fretboard does not show them.

void TaliqAudioProcessor::startChordNoise (int string, int note, int articulation, float offset, float jitter)
{
    GridNote noise;
    noise.layer = 4;
    noise.string = string;
    noise.note = note;
    noise.velocity = lastVelocity / 127.0f;
    noise.attackTime = 0.001f;
    noise.startDelay = jitter;
    noise.timeOffset = offset;
    noise.articulation = articulation;
    startGridNote (noise);
}

void TaliqAudioProcessor::playChordChangeNoise (int fret)
{
    const float offset = drawHumanizeOffset();
    const float jitter = drawJitter();
    humanizeJitter = jitter;

    // The three middle strings at the hand position.
    startChordNoise (4, fret + 62, 53, offset, jitter);
    startChordNoise (5, fret + 57, 53, offset, jitter);
    startChordNoise (6, fret + 52, 53, offset, jitter);
}

void TaliqAudioProcessor::playStopNoise()
{
    const float offset = drawHumanizeOffset();
    const float jitter = drawJitter();
    humanizeJitter = jitter;
    startChordNoise (1, 76, 52, offset, jitter);
}
