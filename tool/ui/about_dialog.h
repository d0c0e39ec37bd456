// The About box: the program icon, "Version: " with the product version read
// from the running executable's version record, and the copyright notice.
#pragma once

#include <QDialog>
#include <string>

class QLabel;

namespace fl {

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    // executablePath: the file whose version record is shown (the running
    // program unless a test names another).
    explicit CAboutDlg(QWidget* parent = nullptr, std::string executablePath = {});

    [[nodiscard]] QString VersionText() const { return versionText_; }
    [[nodiscard]] QString CopyrightText() const { return copyrightText_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnInitDialog();
    void DoDataExchange();

    std::string executablePath_;
    bool initialised_ = false;
    QString versionText_;
    QString copyrightText_;
    QLabel* iconLabel_;
    QLabel* versionLabel_;
    QLabel* copyrightLabel_;
};

}  // namespace fl
