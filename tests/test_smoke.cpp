/*
 * Builds the processor without preparing it and checks the name it reports.
 */
#include "processor/PluginProcessor.h"
#include <gtest/gtest.h>
TEST (Smoke, Constructs) { TaliqAudioProcessor p; EXPECT_EQ (p.getName(), "Taliq"); }
