#include "core/password_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected values computed with an independent MD5 (Python's hashlib).
TEST(MakePasswordResponse, HashesSeedPrefixPasswordThenPrefixInnerAndWholeSeed) {
    struct Case {
        std::string password;
        std::string seed;
        const char* response;
    };
    const Case cases[] = {
        // Md5Hex("Xy" + Md5Hex("Xysecret") + "Xy7Q")
        {"secret", "Xy7Q", "4ecb49bb1704e44266ed5aa6a8d786db"},
        // an empty password still gives a full response
        {"", "Xy7Q", "fb09a85dae5e0d8767a0458cdea316ef"},
        // a seed of one character takes part once as prefix, once whole
        {"pw", "x", "ce836f36778061763d02037bb1c5a8ae"},
        // an empty seed adds nothing: Md5Hex(Md5Hex(password))
        {"pw", "", "d7fe7a84e8373b67aec2832ca6f9d477"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(fl::MakePasswordResponse(c.password, c.seed).data(), c.response)
            << c.password << " / " << c.seed;
    }
}

TEST(MakePasswordResponse, DependsOnThePasswordEvenWithAShortSeed) {
    for (const char* seed : {"", "x", "xy"}) {
        EXPECT_STRNE(fl::MakePasswordResponse("one", seed).data(),
                     fl::MakePasswordResponse("two", seed).data())
            << seed;
    }
}

TEST(MakeNewPasswordValue, IsSaltThenMd5OfSaltAndNewPassword) {
    EXPECT_STREQ(fl::MakeNewPasswordValue("newpw", 'a', 'Z').data(),
                 "aZ0f3dea4012a4dc0b4f6cdaf012d14c5c");
    EXPECT_STREQ(fl::MakeNewPasswordValue("", 'a', 'Z').data(),
                 "aZ73c1b5626b730f45c6cb3958e94b1266");
    EXPECT_EQ(std::string(fl::MakeNewPasswordValue("x", '0', '9').data()).size(), 34u);
}

}  // namespace
