/*
 * Loads the scripted library once per program, binds the controls to that handle and resets them
 * after the base set-up of each test, so recorded calls start afresh.
 */
#include "standin_window_test.h"

#include <dlfcn.h>

namespace fl::test {

StandinWindowTest::StandinWindowTest() : WindowTest(FL_STANDIN_PATH_STANDIN_SCRIPTED) {}

void StandinWindowTest::SetUpTestSuite() {
    if (handle_ != nullptr) return;  // one stand-in for every suite of the program
    handle_ = ::dlopen(FL_STANDIN_PATH_STANDIN_SCRIPTED, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << ::dlerror();
    ASSERT_TRUE(control_.Bind(handle_));
}

void StandinWindowTest::SetUp() {
    WindowTest::SetUp();
    control_.reset();
}

std::string StandinWindowTest::CallSequence() {
    // The first call, without a buffer, gives the length; one byte more holds the closing zero,
    // which pop_back drops.
    std::string calls(control_.callSequence(nullptr, 0) + 1, '\0');
    control_.callSequence(calls.data(), static_cast<std::uint32_t>(calls.size()));
    calls.pop_back();
    return calls;
}

std::vector<ConfigureRequest> StandinWindowTest::Configures() {
    std::vector<ConfigureRequest> sent;
    ConfigureRequest request;
    while (control_.getConfigure(static_cast<std::uint32_t>(sent.size()), &request)) {
        sent.push_back(request);
    }
    return sent;
}

}  // namespace fl::test
