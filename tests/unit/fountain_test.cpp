// The particle fountain's step without GL: how the level moves the time divisor, when a particle is thrown
// again and with what, how much of the random sequence a step uses, which waveform bytes jitter gravity,
// and which slots the constructor, the step and restart touch.
#include "plugin/vis.h"
#include "render/ParticleFountain.h"
#include "render/rand15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using Particle = ParticleFountain::Particle;

// Fixes the two inputs a run depends on: the random generator's state, which outlives a test, and
// the module's sample data. Making a fountain already draws numbers, so a test that needs a known
// sequence for its steps has to seed again or note the state after construction.
class FountainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before seeding, so that TearDown can hand later tests the state they would have
        // found.
        savedRandState = rand15State();
        seedRand15(12345);
        vis = std::make_unique<winampVisModule>();
        // Zero bytes make the waveform silent: w is 0 and gravity does not drift unless a test
        // writes samples.
        std::memset(vis.get(), 0, sizeof *vis);
    }
    void TearDown() override { seedRand15(savedRandState); }

    // A fountain of 500 slots is big; keep it off the stack.
    static std::unique_ptr<ParticleFountain> makeFountain(float xg = 0, float yg = 1.5f, float zg = 0) {
        return std::make_unique<ParticleFountain>(xg, yg, zg);
    }

    // Keeps only the given number of leading slots active.
    static void keepActive(ParticleFountain &fountain, int slots) {
        // The slots below the count keep the state the constructor gave them.
        for (int i = slots; i < ParticleFountain::slotCount; ++i)
            fountain.particles[i].active = false;
    }

    // How many rand15 numbers lie between the state before and the state after.
    static int drawsBetween(uint32_t before, uint32_t after) {
        // Replays the sequence from the first state until the second turns up, so equal states
        // count as 0. On success the generator stands at the second state again; the limit ends
        // the search when it does not turn up, with -1.
        seedRand15(before);
        for (int n = 0; n < 10000; ++n) {
            if (rand15State() == after)
                return n;
            rand15();
        }
        return -1;
    }

    // The default level of 20 adds 0.390625 to the divisor, so a fresh fountain leaves zero with
    // its first step.
    void step(ParticleFountain &fountain, float level = 20, int hue = 0, float baseX = 0, float baseY = 0) {
        fountain.step(level, vis.get(), 1.0f, baseX, baseY, hue);
    }

    std::unique_ptr<winampVisModule> vis;
    uint32_t savedRandState = 0;
};

// Exact comparison by field, which leaves padding bytes out. A NaN makes a particle differ even
// from its own copy, so compare finite ones.
bool same(const Particle &a, const Particle &b) {
    return a.active == b.active && a.life == b.life && a.fade == b.fade && a.r == b.r && a.g == b.g &&
           a.b == b.b && a.x == b.x && a.y == b.y && a.z == b.z && a.xi == b.xi && a.yi == b.yi &&
           a.zi == b.zi && a.xg == b.xg && a.yg == b.yg && a.zg == b.zg;
}

TEST_F(FountainTest, ConstructorThrowsTheFirstHundredSlots) {
    auto fountain = makeFountain(0, 1.5f, 1.5f);
    EXPECT_EQ(fountain->slowdown, 0.0f);
    for (int i = 0; i < ParticleFountain::slotCount; ++i) {
        const Particle &p = fountain->particles[i];
        if (i >= 100) {
            // An unused slot must equal a value-initialized particle in every field, not just be
            // inactive.
            EXPECT_TRUE(same(p, Particle{})) << i;
            continue;
        }
        EXPECT_TRUE(p.active) << i;
        EXPECT_EQ(p.life, 1.0f) << i;
        EXPECT_GE(p.fade, 0.003f) << i;
        EXPECT_LE(p.fade, 0.1021f) << i;
        EXPECT_EQ(p.r, 1.0f);
        EXPECT_EQ(p.g, 0.5f);
        EXPECT_EQ(p.b, 0.5f);
        EXPECT_EQ(p.x, 0.0f);
        // The bounds and the remainder below allow ten times a whole number from -26 to 23. Such
        // values are exact in a float, and the -0 that fmod gives for negative ones equals 0.
        EXPECT_GE(p.xi, -260.0f) << i;
        EXPECT_LE(p.xi, 230.0f) << i;
        EXPECT_EQ(std::fmod(p.xi, 10.0f), 0.0f) << i;
        EXPECT_EQ(p.yg, 1.5f);
        EXPECT_EQ(p.zg, 1.5f);
    }
}

// The expected values fit level² / 1024 up to 29 and -level² / 4096 from 30: 20² / 1024 =
// 0.390625, 30² / 4096 = 0.2197265625. The rows 29 and 30 stand on either side of the change of
// sign.
TEST_F(FountainTest, LevelGrowsOrShrinksTheTimeDivisor) {
    struct Case {
        float level;
        float perStep;
    } cases[] = {
        {0, 0.0f}, {20, 0.390625f}, {29, 0.82128906f}, {30, -0.2197265625f}, {64, -1.0f},
    };
    for (const Case &c : cases) {
        // The divisor adds up from step to step, so each level needs a fountain that starts at 0.
        auto fountain = makeFountain();
        for (int n = 1; n <= 4; ++n) {
            step(*fountain, c.level);
            EXPECT_FLOAT_EQ(fountain->slowdown, n * c.perStep) << c.level << " step " << n;
        }
    }
}

TEST_F(FountainTest, ParticleIsThrownAgainWhenItsLifeRunsOut) {
    auto fountain = makeFountain();
    keepActive(*fountain, 1);
    Particle &p = fountain->particles[0];
    // 333 steps take 0.999 from a life of 1 and leave about 0.001; the 334th takes it below zero.
    p.fade = 0.003f;
    for (int n = 1; n <= 333; ++n)
        step(*fountain);
    EXPECT_GT(p.life, 0.0f);
    EXPECT_LT(p.life, 0.002f);
    EXPECT_NE(p.x, 0.0f);
    // The throw happens within the step that ends the life, and the particle is still at the
    // origin when that step returns.
    step(*fountain);
    EXPECT_EQ(p.life, 1.0f);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST_F(FountainTest, ThrownAgainWithTheHueAndAVelocityAboutTheBase) {
    auto fountain = makeFountain(0.25f, 1.5f, -0.5f);
    keepActive(*fountain, 10);
    // Less than the smallest fade of 0.003, so one step is enough whatever fade the slot drew.
    for (int i = 0; i < 10; ++i)
        fountain->particles[i].life = 0.001f; // runs out on the next step
    step(*fountain, 20, 4, 100, -200);
    for (int i = 0; i < 10; ++i) {
        const Particle &p = fountain->particles[i];
        EXPECT_EQ(p.r, 0.5f) << i;
        EXPECT_EQ(p.g, 1.0f) << i;
        EXPECT_EQ(p.b, 0.5f) << i;
        EXPECT_EQ(p.life, 1.0f) << i;
        // The x velocity spreads from -32 to 27 about its base, y from -30 to 29 about its own; z
        // has the same spread as y but no base.
        EXPECT_GE(p.xi, 100 - 32.0f) << i;
        EXPECT_LE(p.xi, 100 + 27.0f) << i;
        EXPECT_GE(p.yi, -200 - 30.0f) << i;
        EXPECT_LE(p.yi, -200 + 29.0f) << i;
        EXPECT_GE(p.zi, -30.0f) << i;
        EXPECT_LE(p.zi, 29.0f) << i;
        // The gravity drifts but is not reset to the construction values.
        EXPECT_EQ(p.xg, 0.25f) << i; // the waveform is silent: w = 0, no x drift
    }
}

// An expiring slot draws its three numbers like the others and then four for the throw: 100 × 3 +
// 5 × 4 = 320, and 3 + 4 = 7 for a single slot. Inactive slots draw none.
TEST_F(FountainTest, StepDrawsThreeNumbersPerSlotAndFourMorePerThrow) {
    struct Case {
        int active;
        int expiring; // of the active slots, how many run out this step
        int draws;
    } cases[] = {
        {100, 0, 300}, {100, 1, 304}, {100, 5, 320}, {1, 1, 7}, {0, 0, 0},
    };
    for (const Case &c : cases) {
        auto fountain = makeFountain();
        keepActive(*fountain, c.active);
        for (int i = 0; i < c.expiring; ++i)
            fountain->particles[i].life = 0.001f;
        // Taken after construction, so the constructor's own draws are not counted.
        const uint32_t before = rand15State();
        step(*fountain);
        EXPECT_EQ(drawsBetween(before, rand15State()), c.draws) << c.active << " " << c.expiring;
    }
}

// The cases fit w = byte / 127 in whole numbers: 126 gives 0, 127 and 253 give 1, 254 and 255 give
// 2.
TEST_F(FountainTest, SecondWaveformChannelJittersGravity) {
    struct Case {
        unsigned char byte;
        int w;
    } cases[] = {{0, 0}, {100, 0}, {126, 0}, {127, 1}, {253, 1}, {254, 2}, {255, 2}};
    for (const Case &c : cases) {
        auto fountain = makeFountain(0, 0, 1.0f);
        const int slot = 7;
        // Filled with 255, so reading the wrong channel would give w = 2 and show in the silent
        // cases.
        std::memset(vis->waveformData[0], 255, visSamples); // the first channel is not read
        std::memset(vis->waveformData[1], 0, visSamples);
        vis->waveformData[1][slot] = c.byte;
        // Copies, because the step changes the slots in place.
        const Particle before = fountain->particles[slot], neighbour = fountain->particles[slot + 1];
        step(*fountain);
        const Particle &p = fountain->particles[slot];
        EXPECT_NEAR(p.zi - before.zi, 0.1 * c.w, 1e-5) << int(c.byte);
        // The drift is random, so only its bounds are checked: 1/600 for x and 1/127 for z per
        // unit of w, plus room for rounding.
        EXPECT_LE(std::fabs(p.xg - before.xg), 0.0016666667 * c.w + 1e-7) << int(c.byte);
        EXPECT_LE(std::fabs(p.zg - before.zg), 0.007874016 * c.w + 1e-7) << int(c.byte);
        // With w = 0 the values must be untouched, so no tolerance is allowed.
        if (c.w == 0) {
            EXPECT_EQ(p.zi, before.zi) << int(c.byte);
            EXPECT_EQ(p.xg, before.xg) << int(c.byte);
            EXPECT_EQ(p.zg, before.zg) << int(c.byte);
        }
        // Slot i reads sample i only: its neighbour saw a zero byte.
        EXPECT_EQ(fountain->particles[slot + 1].zi, neighbour.zi) << int(c.byte);
    }
}

TEST_F(FountainTest, SlotsBeyondTheHundredAreNeverTouched) {
    auto fountain = makeFountain();
    for (int i = 0; i < visSamples; ++i)
        vis->waveformData[1][i] = (unsigned char)(i * 37);
    // The levels run from 0 to 79 and so both raise and lower the divisor. At a fade of at least
    // 0.003 a life lasts at most 334 steps, so 500 make each of the hundred slots go through a
    // throw.
    for (int n = 0; n < 500; ++n)
        step(*fountain, float(n % 80), n % 12);
    fountain->restart(0, 1.5f, 0);
    step(*fountain, 20);
    for (int i = 100; i < ParticleFountain::slotCount; ++i)
        EXPECT_TRUE(same(fountain->particles[i], Particle{})) << i;
}

TEST_F(FountainTest, RestartRethrowsTwentySlotsAndKeepsTheRest) {
    auto fountain = makeFountain();
    // Moves the particles and the divisor away from their starting values, so that what restart
    // resets and what it leaves can be told apart.
    for (int n = 0; n < 50; ++n)
        step(*fountain, 20);
    Particle kept[80];
    // kept[0] is slot 20, hence the i - 20 below.
    std::copy(fountain->particles + 20, fountain->particles + 100, kept);
    fountain->restart(0.5f, 1.5f, 2.5f);
    EXPECT_EQ(fountain->slowdown, 0.0f);
    for (int i = 0; i < 20; ++i) {
        const Particle &p = fountain->particles[i];
        EXPECT_EQ(p.life, 5.0f) << i;
        EXPECT_EQ(p.x, 0.0f) << i;
        EXPECT_EQ(p.xg, 0.5f) << i;
        EXPECT_EQ(p.yg, 1.5f) << i;
        EXPECT_EQ(p.zg, 2.5f) << i;
        EXPECT_EQ(p.r, 1.0f) << i;
    }
    for (int i = 20; i < 100; ++i)
        EXPECT_TRUE(same(fountain->particles[i], kept[i - 20])) << i;
}

// Level 0 leaves the divisor at 0, so the movement is divided by zero: infinite, or NaN for a zero
// velocity.
TEST_F(FountainTest, ZeroDivisorSendsParticlesAwayUntilThrownAgain) {
    auto fountain = makeFountain();
    step(*fountain, 0);
    for (int i = 0; i < 100; ++i) {
        const Particle &p = fountain->particles[i];
        // False only if all three coordinates are non-finite.
        EXPECT_FALSE(std::isfinite(p.x) || std::isfinite(p.y) || std::isfinite(p.z)) << i;
    }
    // Adding a finite movement cannot bring such a position back; the throw, which sets it to the
    // origin, does. Slot 1 has life left and stays away.
    fountain->particles[0].life = 0.001f;
    step(*fountain, 20);
    EXPECT_EQ(fountain->particles[0].x, 0.0f);
    EXPECT_FALSE(std::isfinite(fountain->particles[1].x));
}

} // namespace
