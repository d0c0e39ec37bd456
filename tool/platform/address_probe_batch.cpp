#include "platform/address_probe_batch.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

namespace fl {

AddressProbeBatch::AddressProbeBatch(std::vector<std::uint32_t> addresses, AddressProbe probe,
                                     std::size_t inFlight)
    : addresses_(std::move(addresses)), probe_(std::move(probe)), reports_(addresses_.size()) {
    const std::size_t workers = std::min(std::max<std::size_t>(inFlight, 1), addresses_.size());
    workers_.reserve(workers);
    std::string failure;
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error& error) {
            failure = std::string("no thread for the probe: ") + error.what();
            break;
        }
    }
    // The workers started take every address; with none, nothing was looked for.
    if (workers_.empty()) {
        for (std::size_t i = next_.exchange(addresses_.size()); i < addresses_.size(); ++i) {
            reports_[i].failure = failure;
            finished_.fetch_add(1);
        }
    }
}

AddressProbeBatch::~AddressProbeBatch() {
    stopping_.store(true);
    Join();
}

void AddressProbeBatch::Work() {
    while (!stopping_.load()) {
        const std::size_t i = next_.fetch_add(1);
        if (i >= addresses_.size()) return;
        reports_[i] = probe_(addresses_[i]);
        finished_.fetch_add(1, std::memory_order_release);
    }
}

void AddressProbeBatch::Join() {
    for (std::thread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

bool AddressProbeBatch::Done() const {
    return finished_.load(std::memory_order_acquire) == addresses_.size();
}

std::map<std::uint32_t, ProbeReport> AddressProbeBatch::Reports() {
    Join();
    std::map<std::uint32_t, ProbeReport> reports;
    for (std::size_t i = 0; i < addresses_.size(); ++i) reports.emplace(addresses_[i], reports_[i]);
    return reports;
}

}  // namespace fl
