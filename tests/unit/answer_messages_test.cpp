#include "core/answer_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/module_table.h"
#include "core/strings.h"

namespace {

using fl::AnswerMessage;

// Records the boxes shown and how deep they were inside each other; while a
// box is "open", during lets a test raise what answers would raise then.
struct Boxes {
    std::vector<AnswerMessage> shown;
    int depth = 0;
    int deepest = 0;
    std::function<void(std::size_t)> during;  // gets the number of the box being shown

    fl::AnswerMessageQueue::Show Show() {
        return [this](AnswerMessage message) {
            shown.push_back(message);
            ++depth;
            deepest = std::max(deepest, depth);
            if (during) during(shown.size());
            --depth;
        };
    }
};

TEST(AnswerMessages, ABoxIsShownAtOnceWhenNoneIsOpen) {
    Boxes boxes;
    fl::AnswerMessageQueue queue(boxes.Show());
    queue.Raise(AnswerMessage::InvalidPassword);
    queue.Raise(AnswerMessage::InvalidConfiguration);
    EXPECT_EQ(boxes.shown,
              (std::vector{AnswerMessage::InvalidPassword, AnswerMessage::InvalidConfiguration}));
    EXPECT_EQ(boxes.deepest, 1);
    EXPECT_FALSE(queue.BoxOpen());
}

TEST(AnswerMessages, AFloodWhileABoxIsOpenOpensNoneInsideItAndEachMessageWaitsOnce) {
    Boxes boxes;
    fl::AnswerMessageQueue queue(boxes.Show());
    boxes.during = [&](std::size_t box) {
        EXPECT_TRUE(queue.BoxOpen());
        if (box == 1) {
            for (int i = 0; i < 3000; ++i) {
                queue.Raise(AnswerMessage::InvalidConfiguration);
                queue.Raise(AnswerMessage::InvalidPassword);
            }
        }
        // Raised while a waiting box is shown: waits for it in turn.
        if (box == 2) queue.Raise(AnswerMessage::ListCut);
    };
    queue.Raise(AnswerMessage::InvalidPassword);
    EXPECT_EQ(boxes.deepest, 1);
    EXPECT_EQ(boxes.shown,
              (std::vector{AnswerMessage::InvalidPassword, AnswerMessage::InvalidConfiguration,
                           AnswerMessage::InvalidPassword, AnswerMessage::ListCut}));
    EXPECT_FALSE(queue.BoxOpen());

    // Closed again: the next message is shown at once.
    boxes.during = nullptr;
    queue.Raise(AnswerMessage::ListCut);
    EXPECT_EQ(boxes.shown.size(), 5u);
}

TEST(AnswerMessages, EachMessageHasTheWindowsText) {
    EXPECT_EQ(fl::AnswerMessageText(AnswerMessage::InvalidPassword), fl::text::kInvalidPassword);
    EXPECT_EQ(fl::AnswerMessageText(AnswerMessage::InvalidConfiguration),
              fl::text::kInvalidConfiguration);
    const std::string cut = fl::AnswerMessageText(AnswerMessage::ListCut).english;
    EXPECT_NE(cut.find(std::to_string(fl::kMaxListedModules)), std::string::npos) << cut;
}

}  // namespace
