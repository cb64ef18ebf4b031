/*
 * Compares the kernel's lookup curves and its flat algorithm routing arrays with values written
 * out here. The curve checks pin chosen entries exactly and then walk whole tables in index order,
 * so an entry that is not pinned is still held between its neighbours. The routing checks turn the
 * one-based text rows of kRoutings into zero-based indices with operatorIndices and compare them
 * slot by slot with the arrays, unused slots included. The last check works from the arrays alone
 * and collects the sources that lie below their reader. The tests share only constant data, so
 * they do not depend on the order in which they run.
 */
#include "tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ostra::kernel;

// Entries that a plausible formula or a slipped transcription would get wrong.
TEST(Tables, PinnedIntegerEntries) {
    // The name travels as text because a failure inside the loop would otherwise print only
    // c.actual and c.expected, which do not tell the row.
    struct Case {
        const char* name;
        std::int32_t actual;
        std::int32_t expected;
    } const kCases[] = {
        // the linear part starts at 48, two above the low curve's last entry
        {"ENVELOPE_LEVELS[19]", ENVELOPE_LEVELS[19], 46},
        {"ENVELOPE_LEVELS[20]", ENVELOPE_LEVELS[20], 48},
        {"ENVELOPE_LEVELS[99]", ENVELOPE_LEVELS[99], 127},
        {"PITCH_LEVELS[0]", PITCH_LEVELS[0], -128},
        {"PITCH_LEVELS[50]", PITCH_LEVELS[50], 0},
        {"PITCH_LEVELS[99]", PITCH_LEVELS[99], 127},
        {"PITCH_RATES[95]", PITCH_RATES[95], 211},
        {"PITCH_RATES[96]", PITCH_RATES[96], 232},
        {"PITCH_RATES[97]", PITCH_RATES[97], 243},
        {"PITCH_RATES[98]", PITCH_RATES[98], 254},
        {"PITCH_RATES[99]", PITCH_RATES[99], 255},
        {"VELOCITY_DATA[0]", VELOCITY_DATA[0], 0},
        {"VELOCITY_DATA[55]", VELOCITY_DATA[55], 246},
        {"VELOCITY_DATA[56]", VELOCITY_DATA[56], 246},
        {"VELOCITY_DATA[63]", VELOCITY_DATA[63], 254},
        {"EXP_SCALE_DATA[9]", EXP_SCALE_DATA[9], 9},
        {"EXP_SCALE_DATA[10]", EXP_SCALE_DATA[10], 11},
        {"EXP_SCALE_DATA[32]", EXP_SCALE_DATA[32], 250},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
    // The whole low curve must reappear at the head of ENVELOPE_LEVELS. The pinned entries 19 and
    // 20 cover the join between the two parts, and this loop covers everything before it.
    for (std::size_t i = 0; i < LOW_OUTPUT_LEVELS_LENGTH; ++i) {
        EXPECT_EQ(ENVELOPE_LEVELS[i], LOW_OUTPUT_LEVELS[i]) << "ENVELOPE_LEVELS[" << i << "]";
    }
}

// The decimals are the values: no formula may round them differently.
TEST(Tables, PinnedDecimalEntries) {
    // Equality on doubles has no tolerance, so a table entry computed by a formula fails even when
    // it is off only in its last bit.
    struct Case {
        const char* name;
        double actual;
        double expected;
    } const kCases[] = {
        {"LFO_FREQUENCIES[0]", LFO_FREQUENCIES[0], 0.062541},
        {"LFO_FREQUENCIES[63]", LFO_FREQUENCIES[63], 10.117361},
        {"LFO_FREQUENCIES[64]", LFO_FREQUENCIES[64], 11.251125},
        {"LFO_FREQUENCIES[99]", LFO_FREQUENCIES[99], 49.261084},
        {"PITCH_MOD_DEPTH[1]", PITCH_MOD_DEPTH[1], 0.0264},
        {"PITCH_MOD_DEPTH[7]", PITCH_MOD_DEPTH[7], 1},
        {"AMP_MOD_DEPTH[0]", AMP_MOD_DEPTH[0], 0},
        {"AMP_MOD_DEPTH[2]", AMP_MOD_DEPTH[2], 0.427},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

// A slipped or swapped entry in a transcribed curve nearly always breaks its order.
TEST(Tables, CurvesRiseMonotonically) {
    // Copies a table into doubles so that integer and decimal curves fit the same Case. Small
    // integers convert exactly, so the copy cannot turn a rise into a tie.
    auto values = [](const auto& table) { return std::vector<double>(table.begin(), table.end()); };
    struct Case {
        const char* name;
        std::vector<double> table;
        // False where a repeated value is allowed: VELOCITY_DATA holds 246 at both 55 and 56,
        // which a strict comparison would reject.
        bool strict;
    } const kCases[] = {
        {"ENVELOPE_LEVELS", values(ENVELOPE_LEVELS), true},
        {"LOW_OUTPUT_LEVELS", values(LOW_OUTPUT_LEVELS), true},
        {"VELOCITY_DATA", values(VELOCITY_DATA), false},
        {"EXP_SCALE_DATA", values(EXP_SCALE_DATA), true},
        {"PITCH_LEVELS", values(PITCH_LEVELS), true},
        {"PITCH_RATES", values(PITCH_RATES), false},
        {"LFO_FREQUENCIES", values(LFO_FREQUENCIES), true},
        {"PITCH_MOD_DEPTH", values(PITCH_MOD_DEPTH), true},
        {"AMP_MOD_DEPTH", values(AMP_MOD_DEPTH), true},
    };
    for (const Case& c : kCases) {
        // Starts at 1 because each entry is compared with the one before it; the index in the
        // message is that of the later entry of the pair.
        for (std::size_t i = 1; i < c.table.size(); ++i) {
            if (c.strict) {
                EXPECT_LT(c.table[i - 1], c.table[i]) << c.name << "[" << i << "]";
            } else {
                EXPECT_LE(c.table[i - 1], c.table[i]) << c.name << "[" << i << "]";
            }
        }
    }
}

// The routing as players read it: operators 1-6, "-" for no source.
struct Routing {
    // One-based number as text. It is checked against the row's position, so a missing or swapped
    // row is noticed.
    const char* algorithm;
    const char* carriers;
    // Entry i lists the operators that modulate operator i + 1. In row "1" operator 1 reads 2,
    // operator 2 reads nothing, and operator 6 reads itself.
    const char* sources[6];
    // The operator that appears in its own source list, or "none". Algorithms 4 and 6 have none,
    // because their operator 6 reads 4 and 5 instead.
    const char* selfFeedback;
};

// Row order matters, since the row index also selects the algorithm's block in the flat arrays.
// The longest source lists have three entries, as in row 16, where operator 1 reads 2, 3 and 5.
const Routing kRoutings[] = {
    {"1", "1, 3", {"2", "-", "4", "5", "6", "6"}, "6"},
    {"2", "1, 3", {"2", "2", "4", "5", "6", "-"}, "2"},
    {"3", "1, 4", {"2", "3", "-", "5", "6", "6"}, "6"},
    {"4", "1, 4", {"2", "3", "-", "5", "6", "4"}, "none"},
    {"5", "1, 3, 5", {"2", "-", "4", "-", "6", "6"}, "6"},
    {"6", "1, 3, 5", {"2", "-", "4", "-", "6", "5"}, "none"},
    {"7", "1, 3", {"2", "-", "4, 5", "-", "6", "6"}, "6"},
    {"8", "1, 3", {"2", "-", "4, 5", "4", "6", "-"}, "4"},
    {"9", "1, 3", {"2", "2", "4, 5", "-", "6", "-"}, "2"},
    {"10", "1, 4", {"2", "3", "3", "5, 6", "-", "-"}, "3"},
    {"11", "1, 4", {"2", "3", "-", "5, 6", "-", "6"}, "6"},
    {"12", "1, 3", {"2", "2", "4, 5, 6", "-", "-", "-"}, "2"},
    {"13", "1, 3", {"2", "-", "4, 5, 6", "-", "-", "6"}, "6"},
    {"14", "1, 3", {"2", "-", "4", "5, 6", "-", "6"}, "6"},
    {"15", "1, 3", {"2", "2", "4", "5, 6", "-", "-"}, "2"},
    {"16", "1", {"2, 3, 5", "-", "4", "-", "6", "6"}, "6"},
    {"17", "1", {"2, 3, 5", "2", "4", "-", "6", "-"}, "2"},
    {"18", "1", {"2, 3, 4", "-", "3", "5", "6", "-"}, "3"},
    {"19", "1, 4, 5", {"2", "3", "-", "6", "6", "6"}, "6"},
    {"20", "1, 2, 4", {"3", "3", "3", "5, 6", "-", "-"}, "3"},
    {"21", "1, 2, 4, 5", {"3", "3", "3", "6", "6", "-"}, "3"},
    {"22", "1, 3, 4, 5", {"2", "-", "6", "6", "6", "6"}, "6"},
    {"23", "1, 2, 4, 5", {"-", "3", "-", "6", "6", "6"}, "6"},
    {"24", "1, 2, 3, 4, 5", {"-", "-", "6", "6", "6", "6"}, "6"},
    {"25", "1, 2, 3, 4, 5", {"-", "-", "-", "6", "6", "6"}, "6"},
    {"26", "1, 2, 4", {"-", "3", "-", "5, 6", "-", "6"}, "6"},
    {"27", "1, 2, 4", {"-", "3", "3", "5, 6", "-", "-"}, "3"},
    {"28", "1, 3, 6", {"2", "-", "4", "5", "5", "-"}, "5"},
    {"29", "1, 2, 3, 5", {"-", "-", "4", "-", "6", "6"}, "6"},
    {"30", "1, 2, 3, 6", {"-", "-", "4", "5", "5", "-"}, "5"},
    {"31", "1, 2, 3, 4, 5", {"-", "-", "-", "-", "6", "6"}, "6"},
    {"32", "1, 2, 3, 4, 5, 6", {"-", "-", "-", "-", "-", "6"}, "6"},
};

// "1, 3" -> {0, 2}; "-" -> {}
std::vector<std::int32_t> operatorIndices(const std::string& list) {
    std::vector<std::int32_t> indices;
    // Without this exit "-" would pass through atoi as 0 and come back as index -1.
    if (list == "-") {
        return indices;
    }
    std::size_t start = 0;
    // Each round takes the text up to the next ", " and resumes two characters later. For "1, 3"
    // the first piece is [0, 1) and gives 0; the second is [3, 4) and gives 2; start then becomes
    // 6, past the size of 4, and the loop ends.
    while (start < list.size()) {
        std::size_t end = list.find(", ", start);
        if (end == std::string::npos) {
            end = list.size();
        }
        indices.push_back(std::atoi(list.substr(start, end - start).c_str()) - 1);
        start = end + 2;
    }
    return indices;
}

TEST(Algorithms, RoutingMatchesTheChart) {
    // Stops the test at once, because with fewer rows the loop would read past the end of
    // kRoutings.
    ASSERT_EQ(std::size(kRoutings), ALGORITHM_COUNT);
    for (std::size_t a = 0; a < ALGORITHM_COUNT; ++a) {
        const Routing& row = kRoutings[a];
        SCOPED_TRACE(std::string("algorithm ") + row.algorithm);
        ASSERT_EQ(std::to_string(a + 1), row.algorithm);

        const std::vector<std::int32_t> carriers = operatorIndices(row.carriers);
        ASSERT_EQ(ALGORITHM_OUTPUT_COUNT[a], static_cast<std::int32_t>(carriers.size()));
        // Slots past the carrier count must hold 0. That is also the index of operator 1, so only
        // the count separates a filler from a carrier: algorithm 1 reads 0, 2 and then zeros.
        for (std::size_t k = 0; k < ALGORITHM_OPERATORS; ++k) {
            const std::int32_t expected = k < carriers.size() ? carriers[k] : 0;
            EXPECT_EQ(ALGORITHM_OUTPUT_MIX[a * ALGORITHM_OPERATORS + k], expected) << "carrier " << k;
        }

        // -1 means that no operator feeds itself; 0 would already mean operator 1.
        std::int32_t selfFeedback = -1;
        std::size_t selfFeedbackCount = 0;
        for (std::size_t op = 0; op < ALGORITHM_OPERATORS; ++op) {
            const std::vector<std::int32_t> sources = operatorIndices(row.sources[op]);
            // Operators of one algorithm lie side by side, and each slot in turn owns
            // ALGORITHM_MAX_SOURCES consecutive entries of ALGORITHM_MODULATION.
            const std::size_t slot = a * ALGORITHM_OPERATORS + op;
            ASSERT_EQ(ALGORITHM_MODULATION_COUNT[slot], static_cast<std::int32_t>(sources.size()))
                << "op " << op + 1;
            for (std::size_t k = 0; k < ALGORITHM_MAX_SOURCES; ++k) {
                const std::int32_t expected = k < sources.size() ? sources[k] : 0;
                const std::int32_t actual = ALGORITHM_MODULATION[slot * ALGORITHM_MAX_SOURCES + k];
                EXPECT_EQ(actual, expected) << "op " << op + 1 << " source " << k;
                // The bound on k keeps fillers out. For operator 1 a filler 0 equals op and would
                // otherwise count as self-feedback.
                if (k < sources.size() && actual == static_cast<std::int32_t>(op)) {
                    selfFeedback = actual;
                    ++selfFeedbackCount;
                }
            }
        }
        // selfFeedback keeps just the last match, so the counter is what reveals a second one.
        EXPECT_LE(selfFeedbackCount, 1u);
        const std::string expectedSelf = row.selfFeedback;
        EXPECT_EQ(selfFeedback, expectedSelf == "none" ? -1 : std::atoi(expectedSelf.c_str()) - 1);
    }
}

// Only these two read a lower operator, i.e. the previous sample of it.
TEST(Algorithms, BackwardSourcesOnlyInAlgorithms4And6) {
    std::vector<std::string> backward;
    for (std::size_t a = 0; a < ALGORITHM_COUNT; ++a) {
        for (std::size_t op = 0; op < ALGORITHM_OPERATORS; ++op) {
            const std::size_t slot = a * ALGORITHM_OPERATORS + op;
            // Runs to the stored count, not to ALGORITHM_MAX_SOURCES: a filler 0 would look like
            // operator 1 being read by a higher operator.
            for (std::int32_t k = 0; k < ALGORITHM_MODULATION_COUNT[slot]; ++k) {
                const std::int32_t source = ALGORITHM_MODULATION[slot * ALGORITHM_MAX_SOURCES + k];
                // Strictly lower, so self-feedback is left out. In algorithm 4, operator 6 has op
                // 5 and source 3, which yields "4: 4 -> 6".
                if (source < static_cast<std::int32_t>(op)) {
                    backward.push_back(std::to_string(a + 1) + ": " + std::to_string(source + 1) +
                                       " -> " + std::to_string(op + 1));
                }
            }
        }
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"4: 4 -> 6", "6: 5 -> 6"}));
}

}  // namespace
