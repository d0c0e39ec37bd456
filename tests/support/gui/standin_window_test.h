// The fixture of the widget tests of the main window: a WindowTest whose
// windows bind the scripted stand-in library. The program holds the stand-in
// loaded itself (so its record of calls outlives a window's unloading) and
// scripts it through control_, reset before each test.
#pragma once

#include <string>
#include <vector>

#include "standin_control.h"
#include "window_test.h"

namespace fl::test {

class StandinWindowTest : public WindowTest {
  protected:
    StandinWindowTest();

    static void SetUpTestSuite();
    void SetUp() override;

    // The exports called since the last reset, in order, each followed by '\n'.
    static std::string CallSequence();
    // The configure requests handed to the library since the last reset, in order.
    static std::vector<ConfigureRequest> Configures();

    static inline void* handle_ = nullptr;
    static inline StandinControl control_;
};

}  // namespace fl::test
