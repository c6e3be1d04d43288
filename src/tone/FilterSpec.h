#pragma once

#include "tone/FilterDesign.h"
#include "tone/FretCurves.h"

#include <initializer_list>

// One number of a filter (frequency, width or gain) as it runs along the neck, with how it follows
// the down-tuning ratio d:
//  - constant: the same at every fret;
//  - neck: a straight line from fret 0 to fret 24;
//  - halves: the two-line fret curve (optionally jumping between frets 12 and 13).
// Tuning: none, whole (the value times d) or fretPart (only the part that grows with the fret is
// multiplied by d, so the value at fret 0 and the start of the upper line stay where they are).
struct FretValue
{
    enum class Shape
    {
        constant,
        neck,
        halves
    };

    enum class Tuning
    {
        none,
        whole,
        fretPart
    };

    Shape shape = Shape::constant;
    Tuning tuning = Tuning::none;
    float at0 = 0.0f;
    float at12 = 0.0f;
    float upperAt12 = 0.0f;
    float at24 = 0.0f;

    constexpr FretValue() = default;

    // A plain number is constant along the neck.
    constexpr FretValue (float value) // implicit: the tables write constant cells as plain numbers
        : at0 (value), at12 (value), upperAt12 (value), at24 (value)
    {
    }

    constexpr FretValue (Shape s, Tuning t, float a0, float a12, float upper12, float a24)
        : shape (s), tuning (t), at0 (a0), at12 (a12), upperAt12 (upper12), at24 (a24)
    {
    }

    float at (int fret, double downTuningRatio) const
    {
        switch (shape)
        {
            case Shape::constant:
                return tuning == Tuning::none ? at0 : (float) ((double) at0 * downTuningRatio);

            case Shape::neck:
            {
                if (tuning == Tuning::none)
                    return neckLine (at0, at24, fret);

                if (tuning == Tuning::whole)
                    return (float) ((double) neckLine (at0, at24, fret) * downTuningRatio);

                const float p = (float) fret / 24.0f;
                return (float) ((double) at0 + (double) ((at24 - at0) * p) * downTuningRatio);
            }

            case Shape::halves:
            {
                if (tuning == Tuning::none)
                    return fretCurveWithJump (at0, at12, upperAt12, at24, fret);

                if (tuning == Tuning::whole)
                    return (float) ((double) fretCurveWithJump (at0, at12, upperAt12, at24, fret) * downTuningRatio);

                if (fret <= 12)
                {
                    const float p = (float) fret / 12.0f;
                    return (float) ((double) at0 + (double) ((at12 - at0) * p) * downTuningRatio);
                }

                const float p = (float) (fret - 12) / 12.0f;
                return (float) ((double) upperAt12 + (double) ((at24 - upperAt12) * p) * downTuningRatio);
            }
        }

        return at0;
    }

    constexpr FretValue scaled (float factor) const
    {
        return { shape, tuning, at0 * factor, at12 * factor, upperAt12 * factor, at24 * factor };
    }
};

// Table notation for the cells of the filter tables.
namespace fretValue
{
    // c x d: a constant that follows the down-tuning.
    constexpr FretValue tuned (float c)
    {
        return { FretValue::Shape::constant, FretValue::Tuning::whole, c, c, c, c };
    }

    // a -> c with two numbers: linear over the whole neck.
    constexpr FretValue line (float a, float c)
    {
        return { FretValue::Shape::neck, FretValue::Tuning::none, a, (a + c) * 0.5f, (a + c) * 0.5f, c };
    }

    // a -> b -> c: linear from fret 0 to 12 and from 12 to 24.
    constexpr FretValue halves (float a, float b, float c)
    {
        return { FretValue::Shape::halves, FretValue::Tuning::none, a, b, b, c };
    }

    // a -> b; b' -> c: as halves, but the upper line starts from b'.
    constexpr FretValue halves (float a, float b, float bUpper, float c)
    {
        return { FretValue::Shape::halves, FretValue::Tuning::none, a, b, bUpper, c };
    }

    // a -> b -> c frequency whose fret-dependent part follows the down-tuning.
    constexpr FretValue sweep (float a, float b, float c)
    {
        return { FretValue::Shape::halves, FretValue::Tuning::fretPart, a, b, b, c };
    }
} // namespace fretValue

// One filter of a table row: its kind, slot, and frequency, width (Q or octaves) and gain along
// the neck.
struct FilterSpec
{
    FilterDesign::Kind kind = FilterDesign::Kind::peak;
    int slot = 0;
    FretValue frequency;
    FretValue width;
    FretValue gain;

    FilterDesign designAt (int fret, double downTuningRatio) const
    {
        FilterDesign design;
        design.kind = kind;
        design.slot = slot;
        design.frequency = frequency.at (fret, downTuningRatio);
        design.width = width.at (fret, downTuningRatio);
        design.gainDb = gain.at (fret, downTuningRatio);
        return design;
    }
};

namespace filterSpec
{
    constexpr FilterSpec lowPass (int slot, FretValue frequency, FretValue q)
    {
        return { FilterDesign::Kind::lowPass, slot, frequency, q, 0.0f };
    }

    constexpr FilterSpec highPass (int slot, FretValue frequency, FretValue q)
    {
        return { FilterDesign::Kind::highPass, slot, frequency, q, 0.0f };
    }

    constexpr FilterSpec lowShelf (int slot, FretValue frequency, FretValue q, FretValue gain)
    {
        return { FilterDesign::Kind::lowShelf, slot, frequency, q, gain };
    }

    constexpr FilterSpec highShelf (int slot, FretValue frequency, FretValue q, FretValue gain)
    {
        return { FilterDesign::Kind::highShelf, slot, frequency, q, gain };
    }

    constexpr FilterSpec peak (int slot, FretValue frequency, FretValue octaves, FretValue gain)
    {
        return { FilterDesign::Kind::peak, slot, frequency, octaves, gain };
    }
} // namespace filterSpec

// A fixed-capacity list of table filters in processing order.
template <int Capacity>
struct FilterSpecList
{
    std::array<FilterSpec, (std::size_t) Capacity> items {};
    int size = 0;

    constexpr FilterSpecList() = default;

    constexpr FilterSpecList (std::initializer_list<FilterSpec> list)
    {
        for (const auto& item : list)
            items[(std::size_t) size++] = item;
    }

    const FilterSpec* begin() const { return items.data(); }
    const FilterSpec* end() const { return items.data() + size; }
};

// Appends the designs of a list at a fret and down-tuning ratio to a chain.
template <int Capacity>
void addDesigns (FilterChainDesign& chain, const FilterSpecList<Capacity>& list, int fret, double downTuningRatio)
{
    for (const auto& spec : list)
        chain.add (spec.designAt (fret, downTuningRatio));
}
