// playlist_test.cpp — the order the player plays its files in: as given, shuffled with each file once per
// pass, looped, with unreadable files passed over, and where P goes.
#include "playlist.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Unshuffled, a position below 3 is also the file's index here, which the tests below rely on for
// their expected numbers.
const std::vector<std::string> threeFiles = {"a.wav", "b.flac", "c.mp3"};

// The files of positions 0, 1, 2, ... as long as `after` gives them, at most `count`.
std::vector<size_t> playOrder(Playlist &playlist, size_t count) {
    std::vector<size_t> files;
    // The count is what ends the walk through a looping playlist, where a next position always
    // exists while a file is readable.
    for (std::optional<size_t> p = playlist.first(); p && files.size() < count; p = playlist.after(*p))
        files.push_back(playlist.fileIndex(*p));
    return files;
}

// The two flags are shuffle and then loop, followed by the seed. Positions start at 0, while the
// place in the pass is counted from 1 for display, so position 2 is place 3.
TEST(Playlist, PlaysTheFilesAsGivenOnceAndThenEnds) {
    Playlist playlist(threeFiles, false, false, 7);
    EXPECT_EQ(playlist.first(), 0u);
    EXPECT_EQ(playlist.after(0), 1u);
    EXPECT_EQ(playlist.after(1), 2u);
    EXPECT_EQ(playlist.after(2), std::nullopt);
    EXPECT_EQ(playlist.before(0), std::nullopt);
    EXPECT_EQ(playlist.before(2), 1u);
    EXPECT_EQ(playlist.file(1), "b.flac");
    EXPECT_EQ(playlist.placeInPass(2), 3u);
    EXPECT_EQ(playlist.fileCount(), 3u);
}

// Positions keep growing over the passes instead of returning to 0. With three files, position 7
// is in the third pass: 7 modulo 3 is 1, so it is the second file, place 2.
TEST(Playlist, LoopingStartsAgainAfterTheLastAndGoesBackAcrossPasses) {
    Playlist playlist(threeFiles, false, true, 7);
    EXPECT_EQ(playOrder(playlist, 8), (std::vector<size_t>{0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(playlist.file(3), "a.wav");
    EXPECT_EQ(playlist.placeInPass(3), 1u);
    EXPECT_EQ(playlist.placeInPass(7), 2u);
    EXPECT_EQ(playlist.before(3), 2u) << "back from the first of a pass to the last of the one before";
}

TEST(Playlist, ShufflePlaysEachFileOncePerPassInANewOrderEachPass) {
    const std::vector<std::string> six = {"1", "2", "3", "4", "5", "6"};
    const std::vector<size_t> everyFile = {0, 1, 2, 3, 4, 5};
    // Several seeds, since a single one could keep these rules by luck.
    for (uint32_t seed : {1u, 2u, 42u, 20240611u}) {
        SCOPED_TRACE(seed);
        Playlist playlist(six, true, true, seed);
        // Four passes of six files, cut apart again below.
        const std::vector<size_t> order = playOrder(playlist, 24);
        ASSERT_EQ(order.size(), 24u);
        std::vector<std::vector<size_t>> passes;
        for (size_t pass = 0; pass < 4; ++pass) {
            std::vector<size_t> files(order.begin() + long(6 * pass), order.begin() + long(6 * pass + 6));
            // Kept before the sort, which destroys the order that the checks after the loop
            // compare.
            passes.push_back(files);
            std::sort(files.begin(), files.end());
            EXPECT_EQ(files, everyFile) << "pass " << pass;
            if (pass > 0) {
                // For pass 1 this compares entries 6 and 5, the first file of the new pass and the
                // last of the old.
                EXPECT_NE(order[6 * pass], order[6 * pass - 1]) << "the same file twice across a pass' end";
            }
        }
        // One pass in the given order is a fair shuffle, so only all four together count as a
        // failure. In the same way, the next check asks for just one later pass that differs from
        // the first.
        EXPECT_TRUE(std::any_of(passes.begin(), passes.end(), [&](auto &p) { return p != everyFile; }))
            << "never shuffled";
        EXPECT_TRUE(std::any_of(passes.begin() + 1, passes.end(), [&](auto &p) { return p != passes[0]; }))
            << "every pass in the same order";

        Playlist again(six, true, true, seed);
        EXPECT_EQ(playOrder(again, 24), order) << "the seed alone decides the order";
    }
}

TEST(Playlist, ShuffleWithoutLoopEndsAfterOnePass) {
    // Ten are asked for and three come, because without looping the walk ends by itself. Sorting
    // leaves the check independent of the seed's order.
    Playlist playlist(threeFiles, true, false, 5);
    std::vector<size_t> order = playOrder(playlist, 10);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2}));

    // With one file, the rule against a repeat across the end of a pass cannot be kept, and the
    // playlist must still go on.
    Playlist single({"only.wav"}, true, true, 5);
    EXPECT_EQ(playOrder(single, 3), (std::vector<size_t>{0, 0, 0})) << "one file loops as itself";
}

TEST(Playlist, UnreadableFilesArePassedOverNowAndInLaterPasses) {
    Playlist playlist(threeFiles, false, true, 7);
    // The mark is given by position but holds for the file: marking position 1 also rules out
    // position 4, the same file one pass later, so the step after 3 is 5 and the step back from 5
    // is 3.
    playlist.markUnreadable(1);
    EXPECT_EQ(playlist.after(0), 2u);
    EXPECT_EQ(playlist.after(2), 3u);
    EXPECT_EQ(playlist.after(3), 5u) << "b.flac in the second pass as well";
    EXPECT_EQ(playlist.before(5), 3u);
    EXPECT_FALSE(playlist.readable(4));

    Playlist firstUnreadable(threeFiles, false, false, 7);
    firstUnreadable.markUnreadable(0);
    // The start skips ahead just as the later steps do, and nothing readable is left before it.
    EXPECT_EQ(firstUnreadable.first(), 1u);
    EXPECT_EQ(firstUnreadable.before(1), std::nullopt);

    Playlist noneReadable(threeFiles, false, true, 7);
    // Positions 0 to 2 cover each file once, so the whole list is marked within the first pass.
    for (size_t p = 0; p < 3; ++p)
        noneReadable.markUnreadable(p);
    EXPECT_EQ(noneReadable.first(), std::nullopt) << "looping over nothing must not run for ever";
    EXPECT_EQ(noneReadable.after(0), std::nullopt);
}

TEST(Playlist, PreviousGoesBackInTheFirstSecondsAndRestartsLater) {
    Playlist playlist(threeFiles, false, false, 7);
    struct Case {
        size_t position;
        double secondsIn;
        size_t goesTo;
    };
    // The limit is exactly 3 seconds: 2.9 still goes back, 3.0 restarts the same position. From
    // position 0 both ways give 0.
    const Case cases[] = {
        {2, 0.0, 1},  {2, 2.9, 1}, {2, 3.0, 2}, {2, 75.0, 2}, {0, 1.0, 0}, // nothing before the first
        {0, 10.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " at " << c.secondsIn << " s");
        EXPECT_EQ(playlist.previousFrom(c.position, c.secondsIn), c.goesTo);
    }
    // Marked only after the table, whose first rows expect position 1 to be playable.
    playlist.markUnreadable(1);
    EXPECT_EQ(playlist.previousFrom(2, 1.0), 0u) << "past an unreadable file";
}

} // namespace
