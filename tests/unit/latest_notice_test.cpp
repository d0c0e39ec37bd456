#include "core/latest_notice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One step: the worker offers text (expecting whether it must post), or the
// window's posted call takes (expecting text).
struct Step {
    bool offer;
    std::string text;
    bool post;
};

TEST(LatestNotice, OnePostOutstandingAndTheNewestTextTaken) {
    const std::vector<Step> steps = {
        {true, "a", true},                         // none outstanding: post
        {true, "b", false},                        // one outstanding: it will take b
        {true, "c", false},  {false, "c", false},  // the call takes the newest
        {false, "", false},                        // nothing offered since
        {true, "d", true},                         // taken: the next offer posts again
        {false, "d", false},
    };
    fl::LatestNotice notice;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.offer) {
            EXPECT_EQ(notice.Offer(step.text), step.post) << "step " << i;
        } else {
            EXPECT_EQ(notice.Take(), step.text) << "step " << i;
        }
    }
}

// A worker offering as fast as it can beside a window taking in its posted
// calls: never more than one call outstanding, the texts taken in the order
// offered, and the last one offered is always taken.
TEST(LatestNotice, UnderAFloodTheLastOfferIsNeverLost) {
    constexpr int kOffers = 100000;
    fl::LatestNotice notice;
    std::atomic<int> posted{0};
    std::atomic<int> mostOutstanding{0};
    std::atomic<int> outstanding{0};
    std::atomic<bool> offering{true};
    std::jthread worker([&] {
        for (int i = 0; i < kOffers; ++i) {
            if (notice.Offer(std::to_string(i))) {
                posted.fetch_add(1);
                const int now = outstanding.fetch_add(1) + 1;
                if (now > mostOutstanding.load()) mostOutstanding.store(now);
            }
        }
        offering.store(false);
    });
    int last = -1;
    bool ordered = true;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((offering.load() || outstanding.load() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        if (outstanding.load() == 0) {
            std::this_thread::yield();
            continue;
        }
        // As the window's call does: the post is counted off before the take,
        // so an offer after the take may post again.
        outstanding.fetch_sub(1);
        const std::string text = notice.Take();
        if (text.empty()) {
            ADD_FAILURE() << "a posted call found no notice";
            continue;
        }
        const int number = std::stoi(text);
        ordered = ordered && number > last;
        last = number;
    }
    worker.join();
    EXPECT_EQ(outstanding.load(), 0) << "waited 10 s for the posted calls";
    EXPECT_TRUE(ordered);
    EXPECT_EQ(last, kOffers - 1);
    EXPECT_EQ(mostOutstanding.load(), 1);
    EXPECT_LT(posted.load(), kOffers);
}

}  // namespace
