// A machine under load, made by the benchmark itself: `stress-ng --cpu N`
// keeps N workers spinning (N = the cores this process may use) for as long
// as the object lives, so that the receivers compete for every core as they
// do on a busy desktop.
#pragma once

#include <memory>
#include <string>

#include "child_process.h"

namespace bench {

class CpuLoad {
  public:
    // Starts the workers and returns once the machine is busy; throws
    // std::runtime_error when stress-ng is missing or the load never shows.
    CpuLoad();
    ~CpuLoad();
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

    // How the load was made, as the figures name it: "stress-ng --cpu 15".
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    std::unique_ptr<fl::test::ChildProcess> workers_;
};

// The cores this process may run on.
int UsableCores();

}  // namespace bench
