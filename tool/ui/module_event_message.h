// WM_MODULE_EVENT as a Qt event: posted from the library's receive thread to
// the main window, which handles it on the window thread. Beside the packed
// kind and MAC it carries how many scan answers were announced before it.
#pragma once

#include <QEvent>
#include <cstdint>

#include "core/module_event.h"

namespace fl {

class ModuleEventMessage : public QEvent {
  public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 1);

    ModuleEventMessage(const PackedModuleEvent& packed, std::uint64_t answersBefore)
        : QEvent(kType), packed_(packed), answersBefore_(answersBefore) {}

    [[nodiscard]] const PackedModuleEvent& Packed() const { return packed_; }
    // Scan answers announced before this event (not used by a scan-answer event).
    [[nodiscard]] std::uint64_t AnswersBefore() const { return answersBefore_; }

  private:
    PackedModuleEvent packed_;
    std::uint64_t answersBefore_;
};

}  // namespace fl
