// The fuzz target's property, run over the seed records and a fixed set of mutations of them so that it
// holds in every build, not only in the clang fuzzing one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fuzz/RetreiveUserDataProperty.h"

namespace {

const std::vector<std::string> kSeeds = {
    "0%0%0,0,0,0,0,0,0,0,0,0%0%0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%0",
    "17%2147483647%5,0,17%12%1,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,1%0%-3%-2147483648",
    "5%7%1,2%3%1,1",
    "0%0%0%99%0,0%1%1%0%extra",
    "",
    "x",
    "%%%%%%%%%%%%",
    ",,,%,,,%",
    std::string(300, '9'),
    std::string("1%2%3%4%5\0%6%7%8", 17),
};

TEST(RetreiveUserDataProperty, HoldsForSeedsAndTheirMutations) {
    engine::Log::Capture quiet;  // thousands of failure lines are expected here
    std::mt19937 rng(20261223);
    const std::string alphabet = "%,-+0123456789 x\xff";
    for (const std::string& seed : kSeeds) {
        ASSERT_EQ(fuzzcheck::CheckStoredText(seed), "") << "seed: " << seed;
        for (int round = 0; round < 150; ++round) {
            std::string text = seed;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                const char c = alphabet[rng() % alphabet.size()];
                const std::size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
                switch (rng() % 3) {
                    case 0:
                        text.insert(text.begin() + static_cast<long>(at), c);
                        break;
                    case 1:
                        if (at < text.size()) text[at] = c;
                        break;
                    default:
                        if (at < text.size()) text.erase(at, 1 + rng() % 3);
                }
            }
            ASSERT_EQ(fuzzcheck::CheckStoredText(text), "") << "text: " << text;
        }
    }
}

}  // namespace
