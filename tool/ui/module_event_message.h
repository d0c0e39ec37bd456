// WM_MODULE_EVENT as a Qt event: posted from the library's receive thread to
// the main window, which handles it on the window thread.
#pragma once

#include <QEvent>

#include "ui/module_event.h"

class ModuleEventMessage : public QEvent {
  public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 1);

    explicit ModuleEventMessage(const fl::PackedModuleEvent& packed)
        : QEvent(kType), packed_(packed) {}

    [[nodiscard]] const fl::PackedModuleEvent& packed() const { return packed_; }

  private:
    fl::PackedModuleEvent packed_;
};
