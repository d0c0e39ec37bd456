// Overwriting secrets (typed passwords, hash inputs, configure requests) once
// they are no longer needed, in a way the optimiser may not drop as a dead store.
#pragma once

#include <cstddef>
#include <string_view>

namespace fl {

void SecureWipe(void* data, std::size_t size);

template <typename T>
void SecureWipeObject(T& object) {
    SecureWipe(&object, sizeof(object));
}

}  // namespace fl

namespace fl {

// A text buffer of fixed capacity for hash inputs that contain a password:
// never reallocated (so no copy is left behind) and wiped on destruction.
class WipedText {
  public:
    explicit WipedText(std::size_t capacity);
    ~WipedText();
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;

    // Appends what fits into the capacity.
    void Append(const char* data, std::size_t size);
    [[nodiscard]] std::string_view Text() const { return {data_, size_}; }

  private:
    char* data_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

}  // namespace fl
