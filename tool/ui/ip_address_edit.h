// An IPv4 address field: four numbers 0 to 255 joined by ".", where a blank or
// missing number reads as 0 (so an empty, disabled field reads 0.0.0.0).
#pragma once

#include <QLineEdit>
#include <cstdint>

namespace fl {

class CIpAddressEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);

    // The first number in the most significant byte.
    void SetAddress(std::uint32_t address);
    [[nodiscard]] std::uint32_t Address() const;
};

}  // namespace fl
