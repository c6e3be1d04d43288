#include "processor/RoomReverb.h"

#include "processor/RoomReverbLines.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Line lengths in samples at 44.1 kHz; the right channel's are longer by the stereo spread.
constexpr int combTunings[RoomReverb::numCombs] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int allPassTunings[RoomReverb::numAllPasses] = { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

constexpr float wetScale = 3.0f;
constexpr float dryScale = 2.0f;
constexpr float inputGain = 0.015f;
constexpr float roomScale = 0.28f;
constexpr float roomOffset = 0.7f;
constexpr float dampScale = 0.4f;
constexpr double glideSeconds = 0.01;

bool isFrozen (float freezeMode) noexcept
{
    return freezeMode >= 0.5f;
}

// Each all-pass keeps half of what it holds per trip round its line.
constexpr double allPassFeedback = 0.5;

// The level a tail may start from, far above full scale (+48 dB), and the level it has died at:
// half the step the lines round their values to, below which the rounding leaves 0. A loop that
// keeps gain g per trip takes log (floor / start) / log (g) trips to get from one to the other.
constexpr double loudestTailStart = 256.0;

double tripsToDie (double loopGain) noexcept
{
    const double step = (double) (std::nextafter (roomlines::flushOffset, 1.0f) - roomlines::flushOffset);
    return std::ceil (std::log (0.5 * step / loudestTailStart) / std::log (loopGain));
}
} // namespace

// The glides over one run, worked out before the lines run. The per-sample values the combs take
// are kept four times over, once per lane. While the damping and the room size hold still (the
// usual case) only their first row is filled and every sample takes it; so too for the gains.
struct RoomReverb::Run
{
    static constexpr int maxLength = 128;

    bool dampingGlides = false;
    bool gainsGlide = false;

    alignas (16) float input[maxLength][4];
    alignas (16) float damp[maxLength][4];
    alignas (16) float oneMinusDamp[maxLength][4];
    alignas (16) float roomFeedback[maxLength][4];
    float dry[maxLength];
    float wet1[maxLength];
    float wet2[maxLength];
};

namespace
{
void setLanes (float (&lanes)[4], float value) noexcept
{
    lanes[0] = lanes[1] = lanes[2] = lanes[3] = value;
}
} // namespace

//==============================================================================
void RoomReverb::Line::setSize (int size)
{
    size = std::max (1, size);

    if (size != this->size())
    {
        index = 0;
        buffer.assign ((size_t) size, 0.0f);
    }

    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

RoomReverb::RoomReverb()
{
    setParameters (Parameters());
    setSampleRate (44100.0);
}

void RoomReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    setSampleRate (spec.sampleRate);
}

void RoomReverb::setSampleRate (double sampleRate)
{
    const int intRate = (int) sampleRate;

    for (int i = 0; i < numCombs; ++i)
    {
        combs[0][i].setSize ((intRate * combTunings[i]) / 44100);
        combs[1][i].setSize ((intRate * (combTunings[i] + stereoSpread)) / 44100);
        combs[0][i].last = combs[1][i].last = 0.0f;
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        allPasses[0][i].setSize ((intRate * allPassTunings[i]) / 44100);
        allPasses[1][i].setSize ((intRate * (allPassTunings[i] + stereoSpread)) / 44100);
    }

    silentInputSamples = 0;
    linesAtRest = true;

    for (auto* glide : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        glide->reset (sampleRate, glideSeconds);
}

void RoomReverb::setParameters (const Parameters& newParameters)
{
    const float wet = newParameters.wetLevel * wetScale;
    dryGain.setTargetValue (newParameters.dryLevel * dryScale);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParameters.width));

    gain = isFrozen (newParameters.freezeMode) ? 0.0f : inputGain;
    parameters = newParameters;
    updateDamping();
}

void RoomReverb::updateDamping() noexcept
{
    // Frozen: no damping and the full room, so that the tail rings on unchanged.
    if (isFrozen (parameters.freezeMode))
    {
        damping.setTargetValue (0.0f);
        feedback.setTargetValue (1.0f);
        return;
    }

    damping.setTargetValue (parameters.damping * dampScale);
    feedback.setTargetValue (parameters.roomSize * roomScale + roomOffset);
}

void RoomReverb::reset() noexcept
{
    silentInputSamples = 0;
    linesAtRest = true;

    for (auto& channel : combs)
        for (auto& comb : channel)
        {
            std::fill (comb.buffer.begin(), comb.buffer.end(), 0.0f);
            comb.last = 0.0f;
        }

    for (auto& channel : allPasses)
        for (auto& allPass : channel)
            std::fill (allPass.buffer.begin(), allPass.buffer.end(), 0.0f);
}

int RoomReverb::samplesForTailToDie() const noexcept
{
    // A comb's damping passes a steady level whole, so the room's feedback is the most a trip
    // round a comb keeps; the combs feed the all-passes in series.
    const double loopGain = std::max (feedback.getCurrentValue(), feedback.getTargetValue());

    if (loopGain >= 1.0)
        return INT_MAX;

    double samples = tripsToDie (loopGain) * combs[1][numCombs - 1].size();

    for (const auto& allPass : allPasses[1])
        samples += tripsToDie (allPassFeedback) * allPass.size();

    return (int) std::min (samples, (double) INT_MAX);
}

void RoomReverb::clearLinesAfterTheirTail (const float (*input)[4], int length) noexcept
{
    // A frozen tail rings on unchanged, and dies by itself only once it is let go.
    if (isFrozen (parameters.freezeMode))
    {
        silentInputSamples = 0;
        return;
    }

    int last = length - 1;

    while (last >= 0 && input[last][0] == 0.0f)
        --last;

    if (last >= 0)
    {
        linesAtRest = false;
        silentInputSamples = length - 1 - last;
        return;
    }

    silentInputSamples = (int) std::min ((juce::int64) silentInputSamples + length, (juce::int64) INT_MAX);

    if (! linesAtRest && silentInputSamples >= samplesForTailToDie())
        reset();
}

//==============================================================================
void RoomReverb::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();

    if (context.isBypassed)
        return;

    if (block.getNumChannels() == 1)
        processMono (block.getChannelPointer (0), numSamples);
    else if (block.getNumChannels() == 2)
        processStereo (block.getChannelPointer (0), block.getChannelPointer (1), numSamples);
}

void RoomReverb::fillRun (Run& run, int length, bool stereo) noexcept
{
    run.dampingGlides = damping.isSmoothing() || feedback.isSmoothing();
    const int dampingRows = run.dampingGlides ? length : 1;

    for (int n = 0; n < dampingRows; ++n)
    {
        const float damp = damping.getNextValue();
        setLanes (run.damp[n], damp);
        setLanes (run.oneMinusDamp[n], 1.0f - damp);
        setLanes (run.roomFeedback[n], feedback.getNextValue());
    }

    run.gainsGlide = dryGain.isSmoothing() || wetGain1.isSmoothing() || (stereo && wetGain2.isSmoothing());
    const int gainRows = run.gainsGlide ? length : 1;

    for (int n = 0; n < gainRows; ++n)
    {
        run.dry[n] = dryGain.getNextValue();
        run.wet1[n] = wetGain1.getNextValue();
        run.wet2[n] = stereo ? wetGain2.getNextValue() : 0.0f;
    }
}

void RoomReverb::runChannel (int channel, const Run& run, float* out, int length) noexcept
{
    std::fill (out, out + length, 0.0f);
    roomlines::runCombs (combs[channel], { run.input, run.damp, run.oneMinusDamp, run.roomFeedback, run.dampingGlides }, out, length, wide);
    roomlines::runAllPasses (allPasses[channel], out, length, wide);
}

//==============================================================================
void RoomReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    Run run;
    float outL[Run::maxLength], outR[Run::maxLength];

    for (int start = 0; start < numSamples; start += Run::maxLength)
    {
        const int length = std::min (Run::maxLength, numSamples - start);
        float* const l = left + start;
        float* const r = right + start;

        for (int n = 0; n < length; ++n)
            setLanes (run.input[n], (l[n] + r[n]) * gain);

        fillRun (run, length, true);
        runChannel (0, run, outL, length);
        runChannel (1, run, outR, length);
        clearLinesAfterTheirTail (run.input, length);

        for (int n = 0; n < length; ++n)
        {
            const int g = run.gainsGlide ? n : 0;
            const float wet1 = run.wet1[g], wet2 = run.wet2[g], dry = run.dry[g];
            l[n] = outL[n] * wet1 + outR[n] * wet2 + l[n] * dry;
            r[n] = outR[n] * wet1 + outL[n] * wet2 + r[n] * dry;
        }
    }
}

void RoomReverb::processMono (float* samples, int numSamples) noexcept
{
    Run run;
    float out[Run::maxLength];

    for (int start = 0; start < numSamples; start += Run::maxLength)
    {
        const int length = std::min (Run::maxLength, numSamples - start);
        float* const x = samples + start;

        for (int n = 0; n < length; ++n)
            setLanes (run.input[n], x[n] * gain);

        fillRun (run, length, false);
        runChannel (0, run, out, length);
        clearLinesAfterTheirTail (run.input, length);

        for (int n = 0; n < length; ++n)
        {
            const int g = run.gainsGlide ? n : 0;
            x[n] = out[n] * run.wet1[g] + x[n] * run.dry[g];
        }
    }
}
