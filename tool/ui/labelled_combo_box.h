// A combo box that a screen reader names by its accessible name (its label),
// and whose value is the entry shown. The toolkit's own combo box gives its
// shown entry as its name on Linux, so a reader announced an adapter's
// description where the user needs to hear what the list is for.
#pragma once

#include <QComboBox>

namespace fl {

class CLabelledComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit CLabelledComboBox(QWidget* parent = nullptr);
};

}  // namespace fl
