/*
 * Erases memory with explicit_bzero, and keeps a fixed text buffer that is erased over its whole
 * capacity before it is freed.
 */
#include "crypto/secure_wipe.h"

#include <string.h>

namespace fl {

void SecureWipe(void* data, std::size_t size) {
    if (data != nullptr && size != 0) explicit_bzero(data, size);
}

WipedText::WipedText(std::size_t capacity) : data_(new char[capacity]), capacity_(capacity) {}

WipedText::~WipedText() {
    SecureWipe(data_, capacity_);
    delete[] data_;
}

void WipedText::Append(const char* data, std::size_t size) {
    // size_ never passes capacity_, so this cannot wrap.
    const std::size_t room = capacity_ - size_;
    const std::size_t take = size < room ? size : room;
    if (take != 0) memcpy(data_ + size_, data, take);
    size_ += take;
}

}  // namespace fl
