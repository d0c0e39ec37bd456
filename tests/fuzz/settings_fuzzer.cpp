// Feeds arbitrary file contents to the settings file reader through a file in
// memory, and checks that the result follows from the contents.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/settings_file.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// One file for the whole run, rewritten for every input.
int SettingsFile() {
    static const int fd = memfd_create("settings.dat", MFD_CLOEXEC);
    Require(fd >= 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = SettingsFile();
    Require(ftruncate(fd, 0) == 0);
    Require(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    fl::AdapterSettings settings;
    settings.adapters[0] = {"eth0", "10.0.0.5"};
    settings.adapters[1] = {"eth1", "192.168.0.10"};
    settings.adapters[2] = {"eth2", "192.168.0.10"};
    settings.adapterCount = 3;
    settings.adapterIndex = 9;
    settings.useSpecificAdapter = true;
    const bool read = fl::LoadSettings(settings, path);

    const bool valid = size >= 5 && std::memcmp(data, "KZT", 3) == 0;
    Require(read == valid);
    Require(settings.useSpecificAdapter == (valid && data[4] != 0));
    Require(settings.adapterIndex == 9 || settings.adapterIndex == 0 || settings.adapterIndex == 1);
    if (settings.adapterIndex != 9) {
        const auto& address =
            settings.adapters[static_cast<std::size_t>(settings.adapterIndex)].address;
        Require(size >= 4 + address.size() &&
                std::memcmp(data + 4, address.data(), address.size()) == 0 &&
                (size == 4 + address.size() || data[4 + address.size()] == 0));
    }
    return 0;
}
