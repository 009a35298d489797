// SPDX-License-Identifier: GPL-3.0-or-later
// The note classifier: the note table, octave and row search, bands, needle, cents, and the
// note names and lines printed from a result.
#include "QELSSPack.h"
#include "ReadingFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Tests use 440 × this ratio as the first float of band 1 above A4; the float just below it is
// still band 0, and both read needle 176.
constexpr float kInTune = 1.002892255783081f;
// A sentinel far outside every checked range; a field holding it is skipped, both for the needle
// here and for the cents column of the reference-pitch rows.
constexpr int kAny = -1000;

// Row 0 is A0 and each row is one semitone higher. The six columns sit at -50, -20, -10, 0, +10
// and +20 cents from the row's note, as the exact formula below assumes.
float col(int row, int column) { return QELSSPack::noteTableValue(row, column); }

// Tolerance 0.6e-4 means each printed value must agree to four decimals. Row 48 column 3 is 440
// Hz, and row 0 column 3 is 27.5 Hz.
TEST(NoteTable, TellingRowsMatchToFourDecimals)
{
    struct Row {
        int row;
        double values[6];
    };
    const Row rows[] = {
        {0, {26.7171, 27.1841, 27.3416, 27.5000, 27.6593, 27.8195}},
        {3, {31.7722, 32.3276, 32.5148, 32.7032, 32.8926, 33.0832}},
        {39, {254.1776, 258.6205, 260.1187, 261.6256, 263.1411, 264.6655}},
        {48, {427.4741, 434.9462, 437.4658, 440.0000, 442.5489, 445.1125}},
        {87, {4066.8416, 4137.9287, 4161.8994, 4186.0093, 4210.2583, 4234.6479}},
    };
    for (const Row& r : rows) {
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR(col(r.row, c), r.values[c], 0.6e-4) << "row " << r.row << " column " << c;
    }
}

TEST(NoteTable, EveryColumnIsTheSinglePrecisionRoundingOfTheExactValue)
{
    const int cents[6] = {-50, -20, -10, 0, 10, 20};
    for (int row = 0; row < 88; ++row) {
        for (int c = 0; c < 6; ++c) {
            // Worked: row 48 with 0 cents gives 27.5 × 2^(4800/1200) = 27.5 × 16 = 440.
            const long double exact = 27.5L * std::pow(2.0L, (100.0L * row + cents[c]) / 1200.0L);
            // Comparing against both float neighbours of value, towards zero and upwards, proves
            // value is the correctly rounded float of exact.
            const float value = col(row, c);
            // The nearest float: no float lies strictly between value and exact.
            EXPECT_LE(std::fabs(static_cast<long double>(value) - exact),
                      std::fabs(static_cast<long double>(std::nextafter(value, 0.0f)) - exact));
            EXPECT_LE(std::fabs(static_cast<long double>(value) - exact),
                      std::fabs(static_cast<long double>(std::nextafter(value, 1e9f)) - exact));
        }
    }
    // Each upper edge is the next row's lower edge, and it lies 50 cents above the note.
    EXPECT_EQ(col(48, 0), static_cast<float>(440.0L * std::pow(2.0L, -50.0L / 1200.0L)));
    // The table has a row 88 past C8, and its column 0 holds zero.
    EXPECT_EQ(col(88, 0), 0.0f);
}

// note runs 1..12 starting at C, so A is 10; -1 means no note. band runs -3..3. With no note,
// octave records which end was passed: 0 below A0, 8 above.
struct Case {
    const char* what;
    float f;
    int note, octave, band, needle;  // kAny: needle not checked
    float cents;  // NAN: not checked
};

TEST(Classifier, Cases)
{
    const float a0Lower = col(0, 0);
    const float c8Lower = col(87, 0);
    // A value equal to a table edge belongs to the note above it. So A0's lower edge is A0 at -50
    // cents, band -3, needle 35, while the float below it is no note. C8's lower edge is already
    // past the last note, and NaN falls on that upper side.
    const Case cases[] = {
        {"A4", 440.0f, 10, 4, 0, 153, 0.0f},
        {"C4", 261.6256f, 1, 4, 0, 153, NAN},
        {"guitar A string", 110.0f, 10, 2, 0, 153, 0.0f},
        {"no pitch", 0.0f, -1, 0, 0, 0, 0.0f},
        {"negative", -440.0f, -1, 0, 0, 0, 0.0f},
        {"below A0 - 50 cents", std::nextafter(a0Lower, 0.0f), -1, 0, 0, 0, 0.0f},
        {"A0 lower edge", a0Lower, 10, 0, -3, 35, -50.0f},
        {"B0", 30.8677f, 12, 0, 0, kAny, NAN},
        {"C1 lower edge", col(3, 0), 1, 1, -3, 35, -50.0f},
        {"C8 lower edge", c8Lower, -1, 8, 0, 0, 0.0f},
        {"above C8", 5000.0f, -1, 8, 0, 0, 0.0f},
        {"just below C8 - 50 cents", std::nextafter(c8Lower, 0.0f), 12, 7, 3, 270, NAN},
        {"E2 slightly sharp", 82.41f, 5, 2, 0, 153, NAN},
        {"A#2", 116.54f, 11, 2, 0, kAny, NAN},
        {"in-tune upper edge 440 * k", 440.0f * kInTune, 10, 4, 1, 176, NAN},
        {"just below 440 * k", std::nextafter(440.0f * kInTune, 0.0f), 10, 4, 0, 176, NAN},
        {"column 1 of A4", col(48, 1), 10, 4, -2, kAny, NAN},
        {"just below column 1 of A4", std::nextafter(col(48, 1), 0.0f), 10, 4, -3, kAny, NAN},
        {"column 2 of A4", col(48, 2), 10, 4, -1, kAny, NAN},
        {"column 4 of A4", col(48, 4), 10, 4, 2, kAny, NAN},
        {"column 5 of A4", col(48, 5), 10, 4, 3, kAny, NAN},
        {"not a number", NAN, -1, 8, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With no reference pitch given, the result matches a 440 reference bit for bit (see
        // ReferencePitch440IsTheDesignExactly).
        const TuningResult r = QELSSPack::getTuningResult(c.f);
        EXPECT_EQ(r.note, c.note);
        EXPECT_EQ(r.octave, c.octave);
        EXPECT_EQ(r.band, c.band);
        if (c.needle != kAny) {
            EXPECT_EQ(r.needle, c.needle);
        }
        if (!std::isnan(c.cents)) {
            EXPECT_NEAR(r.cents, c.cents, 1e-3);
        }
    }
}

// The needle sits at 153 at zero cents and moves about 4.7 points per cent, so +5 gives 176 and
// -10 gives 106. It is held at 35 and 270 from 25 cents outward.
TEST(Classifier, NeedleFollowsCentsAndStopsAtTwentyFive)
{
    const struct {
        double cents;
        int needle;
    } cases[] = {{-5, 129}, {5, 176}, {-10, 106}, {10, 200}, {-25, 35}, {-40, 35}, {25, 270}, {45, 270}};
    for (const auto& c : cases) {
        // Nudge a hair upwards: the needle is truncated towards zero, so a float frequency a
        // hair below an exact edge would land one point lower.
        const double nudged = c.cents + 1e-4;
        // Built from 440 Hz, so every case stays on A4 (note 10) while only the needle moves.
        const float f = static_cast<float>(440.0 * std::pow(2.0, nudged / 1200.0));
        const TuningResult r = QELSSPack::getTuningResult(f);
        EXPECT_EQ(r.needle, c.needle) << c.cents << " cents";
        EXPECT_EQ(r.note, 10) << c.cents << " cents";
    }
}

TEST(Classifier, BandsCoverTheirCentRanges)
{
    // Inside each band's cent range, away from its edges, around several notes.
    const struct {
        double cents;
        int band;
    } cases[] = {{-45, -3}, {-21, -3}, {-15, -2}, {-7, -1}, {-4, 0}, {0, 0}, {4, 0}, {7, 1}, {15, 2}, {21, 3}, {49, 3}};
    // The notes span A0 to B7, so the band ranges are checked at both ends of the table.
    for (double note : {27.5, 82.4069, 440.0, 3951.066}) {
        for (const auto& c : cases) {
            const float f = static_cast<float>(note * std::pow(2.0, c.cents / 1200.0));
            const TuningResult r = QELSSPack::getTuningResult(f);
            EXPECT_EQ(r.band, c.band) << note << " Hz " << c.cents << " cents";
            EXPECT_NEAR(r.cents, c.cents, 0.01) << note << " Hz " << c.cents << " cents";
        }
    }
}

TEST(Classifier, EveryNoteOfTheTableIsFoundInItsOctave)
{
    // Row 87 (C8) is left out because its lower edge already counts as out of range.
    for (int row = 0; row < 87; ++row) {
        const TuningResult r = QELSSPack::getTuningResult(col(row, 3));
        // Row 0 is MIDI 21. Worked: row 48 → MIDI 69 → note 69 % 12 + 1 = 10, octave 69 / 12 - 1 =
        // 4.
        const int midi = row + 21;
        EXPECT_EQ(r.note, midi % 12 + 1) << "row " << row;
        EXPECT_EQ(r.octave, midi / 12 - 1) << "row " << row;
        EXPECT_EQ(r.band, 0) << "row " << row;
        EXPECT_EQ(r.needle, 153) << "row " << row;
    }
}

TEST(Classifier, ReferencePitchMovesEveryNote)
{
    struct Row {
        const char* what;
        float a4;
        double freq;
        const char* name;
        double cents;  // kAny: not checked
    };
    // E2 is two octaves and five semitones under A4, hence a4 / 4 / semitone^5.
    const double semitone = std::pow(2.0, 1.0 / 12.0);
    // A reference above 450 is taken as 450, one below 430 as 430, and NaN as 440. At 450 the top
    // note C8 falls out of range, while at 430 B7 is still named.
    const Row rows[] = {
        {"A4 at 430", 430.0f, 430.0, "A4", 0.0},
        {"A4 at 450", 450.0f, 450.0, "A4", 0.0},
        {"440 read against 430", 430.0f, 440.0, "A4", 1200.0 * std::log2(440.0 / 430.0)},
        {"440 read against 450", 450.0f, 440.0, "A4", 1200.0 * std::log2(440.0 / 450.0)},
        {"E2 at 430", 430.0f, 430.0 / 4.0 / std::pow(semitone, 5), "E2", 0.0},
        {"C8 at 450 is not classified", 450.0f, 450.0 * std::pow(semitone, 39), "", kAny},
        {"B7 at 430 is", 430.0f, 430.0 * std::pow(semitone, 38), "B7", 0.0},
        {"just under half a semitone above A4 at 430", 430.0f, 430.0 * std::pow(2.0, 49.9 / 1200.0), "A4", 49.9},
        {"just over half a semitone above A4 at 450", 450.0f, 450.0 * std::pow(2.0, 50.1 / 1200.0), "A#4", -49.9},
        {"out of range, taken as 450", 460.0f, 450.0, "A4", 0.0},
        {"out of range, taken as 430", 400.0f, 430.0, "A4", 0.0},
        {"not a number, taken as 440", NAN, 440.0, "A4", 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const TuningResult result = QELSSPack::getTuningResult(static_cast<float>(r.freq), r.a4);
        // noteName returns an empty string when no note was found.
        EXPECT_EQ(noteName(result), r.name);
        if (r.cents != kAny) {
            EXPECT_NEAR(result.cents, r.cents, 0.01);
        }
    }
}

TEST(Classifier, ReferencePitchExactlyBetweenTwoNotes)
{
    // Half a semitone above A4 is the lower edge of A#4 at every reference pitch: the upper
    // note, 50 cents flat, as at 440. Whichever way the frequency rounds, it is one of the
    // two, 50 cents off, and the floats on either side fall on either side.
    for (const float a4 : {430.0f, 440.0f, 450.0f}) {
        SCOPED_TRACE(a4);
        const float middle = static_cast<float>(a4 * std::pow(2.0, 50.0 / 1200.0));
        const TuningResult at = QELSSPack::getTuningResult(middle, a4);
        EXPECT_TRUE(noteName(at) == "A#4" || noteName(at) == "A4") << noteName(at);
        EXPECT_NEAR(std::fabs(at.cents), 50.0, 0.01);
        // Two float steps instead of one keep below and above clear of however middle itself
        // rounded.
        const float below = std::nextafter(std::nextafter(middle, 0.0f), 0.0f);
        const float above = std::nextafter(std::nextafter(middle, 1e6f), 1e6f);
        EXPECT_EQ(noteName(QELSSPack::getTuningResult(below, a4)), "A4");
        EXPECT_EQ(noteName(QELSSPack::getTuningResult(above, a4)), "A#4");
        // Just above the midpoint is the bottom of A#4, so it lands in its lowest band.
        EXPECT_EQ(QELSSPack::getTuningResult(above, a4).band, -3);
    }
}

TEST(Classifier, ReferencePitch440IsTheDesignExactly)
{
    for (const float f : {0.0f, 26.7171f, 261.6256f, 440.0f, 440.0f * kInTune, 4066.8416f, 1e5f}) {
        const TuningResult a = QELSSPack::getTuningResult(f);
        const TuningResult b = QELSSPack::getTuningResult(f, 440.0f);
        EXPECT_EQ(a.note, b.note);
        EXPECT_EQ(a.octave, b.octave);
        EXPECT_EQ(a.band, b.band);
        EXPECT_EQ(a.needle, b.needle);
        // Exact equality, not a tolerance: the default path and an explicit 440 must give
        // identical floats.
        EXPECT_EQ(a.cents, b.cents);
    }
}

TEST(ReadingFormat, NamesAndLines)
{
    EXPECT_EQ(noteName(QELSSPack::getTuningResult(116.54f)), "A#2");
    EXPECT_EQ(noteName(QELSSPack::getTuningResult(261.63f)), "C4");
    EXPECT_EQ(noteName(QELSSPack::getTuningResult(0.0f)), "");

    const TuningResult a4 = QELSSPack::getTuningResult(440.0f);
    // The optional third argument adds "t" with two decimals; freq has three decimals and cents
    // two.
    EXPECT_EQ(readingJson(440.0f, a4, 1.5),
              R"({"t":1.50,"freq":440.000,"note":10,"octave":4,"band":0,"needle":153,"cents":0.00,"name":"A4"})");
    EXPECT_EQ(readingJson(0.0f, QELSSPack::getTuningResult(0.0f)),
              R"({"freq":0.000,"note":-1,"octave":0,"band":0,"needle":0,"cents":0.00,"name":""})");
    // A NaN frequency is printed as JSON null.
    EXPECT_EQ(readingJson(NAN, a4).substr(0, 12), R"({"freq":null)");

    const std::string text = readingText(440.0f, a4, 0.1);
    EXPECT_NE(text.find("0.10 s"), std::string::npos) << text;
    EXPECT_NE(text.find("440.00 Hz"), std::string::npos) << text;
    EXPECT_NE(text.find("A4"), std::string::npos) << text;
    // Zero Hz reads as no pitch, while 10 Hz and 5000 Hz read as outside the note range; neither
    // line prints cents.
    for (const auto& [freq, says] : {std::pair{0.0f, "--   no pitch"}, std::pair{10.0f, "--   no note in range"},
                                      std::pair{5000.0f, "--   no note in range"}}) {
        const std::string none = readingText(freq, QELSSPack::getTuningResult(freq));
        EXPECT_NE(none.find(says), std::string::npos) << none;
        EXPECT_EQ(none.find("cents"), std::string::npos) << "no note, no cents: " << none;
    }
}

} // namespace
