#include "world/random.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/random_draws.h"

namespace sotrilka {
namespace {

TEST(RandomTest, SequenceFromProgramStart) {
    TRandomState r;
    EXPECT_EQ(Random(r, 1000000), 0u);  // S = 1
    EXPECT_EQ(r.S, 1u);
    EXPECT_NEAR(RandomReal(r), 0.031380, 1e-6);
    EXPECT_EQ(r.S, 134775814u);
    EXPECT_EQ(Random(r, 10), 8u);
    EXPECT_EQ(r.S, 3698175007u);

    TRandomState first;
    EXPECT_EQ(RandomReal(first), 0x1p-32);
}

TEST(RandomTest, RandomOfZeroIsZeroAndStillDraws) {
    TRandomState r{123456789u};
    EXPECT_EQ(Random(r, 0), 0u);
    EXPECT_EQ(r.S, 123456789u * 134775813u + 1u);
}

TEST(RandomTest, RandomIsUpperHalfOfProduct) {
    TRandomState r{0xFFFFFFFEu};  // next state 0xFFFFFFFE * 134775813 + 1 mod 2^32
    const uint32_t next = 0xFFFFFFFEu * 134775813u + 1u;
    EXPECT_EQ(Random(r, 0xFFFFFFFFu), static_cast<uint32_t>((uint64_t{next} * 0xFFFFFFFFu) >> 32));
}

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
    const struct {
        long double in, out;
    } cases[] = {{2.5L, 2}, {7.5L, 8},    {0.5L, 0},    {-1.5L, -2}, {-0.5L, 0},
                 {1.5L, 2}, {2.4999L, 2}, {2.5001L, 3}, {-2.6L, -3}, {3.0L, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << static_cast<double>(c.in);
}

// A state whose next draw gives RandomReal == v (v a multiple of 2^-32).
TRandomState StateBefore(double v) {
    return TRandomState{test::StateBefore(static_cast<uint32_t>(std::ldexp(v, 32)))};
}

TEST(RandomHeadingTest, DrawsMapToHeadingsWithHalvesToEven) {
    const struct {
        double draw;
        int32_t heading;
    } cases[] = {{0.0, 0},   {0.04, 0},  {0.05, 0},  {0.0500001, 1}, {0.25, 2},
                 {0.375, 4}, {0.625, 6}, {0.125, 1}, {0.7499, 7},    {0.3, 3}};
    for (const auto& c : cases) {
        TRandomState r = StateBefore(c.draw);
        const double v = std::ldexp(std::floor(std::ldexp(c.draw, 32)), -32);
        TRandomState probe = r;
        ASSERT_EQ(RandomReal(probe), v);
        EXPECT_EQ(RandomHeading(r), c.heading) << c.draw;
    }
}

TEST(RandomHeadingTest, DrawOfThreeQuartersIsDrawnAgain) {
    TRandomState r = StateBefore(0.75);
    TRandomState replay = r;
    RandomReal(replay);  // 0.75 -> 7.5 -> 8: drawn again
    const double second = RandomReal(replay);
    const int32_t expected = static_cast<int32_t>(RoundHalfEven(second * 10.0L));
    if (expected < 8) {
        EXPECT_EQ(RandomHeading(r), expected);
        EXPECT_EQ(r.S, replay.S);
    }
}

}  // namespace
}  // namespace sotrilka
