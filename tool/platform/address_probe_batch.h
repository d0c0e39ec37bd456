// Looks for hosts at many addresses at once, off the caller's thread, with a
// bounded number of probes under way: each probe holds a socket (and, by the
// neighbour table, a file) for up to its timeout, and one probe per address
// of a large plan ran the process out of descriptors, so the probes that got
// none reported nothing found.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <thread>
#include <vector>

#include "core/change_checks.h"

namespace fl {

// Probes under way at once: a plan of 1,200 new addresses is through in five
// probe timeouts, and the descriptors they hold (a socket each, and a moment
// more while one reads the neighbour table) stay well below the usual limit
// of 1024.
inline constexpr std::size_t kProbesInFlight = 256;

class AddressProbeBatch {
  public:
    // Starts probing every address of addresses, at most inFlight at a time.
    // An address no thread could be started for is reported as not checked.
    AddressProbeBatch(std::vector<std::uint32_t> addresses, AddressProbe probe,
                      std::size_t inFlight = kProbesInFlight);
    // Waits for the probes under way; no further one starts.
    ~AddressProbeBatch();
    AddressProbeBatch(const AddressProbeBatch&) = delete;
    AddressProbeBatch& operator=(const AddressProbeBatch&) = delete;

    // True once every address has its report.
    [[nodiscard]] bool Done() const;
    // Waits until Done, then gives each address's report.
    std::map<std::uint32_t, ProbeReport> Reports();

  private:
    void Work();
    void Join();

    std::vector<std::uint32_t> addresses_;
    AddressProbe probe_;
    std::vector<ProbeReport> reports_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> finished_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

}  // namespace fl
