#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/strings.h"
#include "settings/refresh_file.h"
#include "ui/labelled_combo_box.h"
#include "ui/translated.h"

namespace fl {

namespace {

// What the period's box shows while the live view is off.
constexpr int kSuggestedRefreshSeconds = 10;

QString Text(const CatalogText& text) { return Translated(text); }
QString Keyed(const CatalogText& text, char accessKey) { return KeyedLabel(text, accessKey); }

}  // namespace

CSettings::CSettings(QWidget* parent) : QDialog(parent) {
    using namespace text;
    setWindowTitle(Text(kSettingsTitle));

    auto* adapterGroup = new QGroupBox(Text(kNetworkInterfaceGroup), this);
    // Alt and the marked letter reach each choice; no two share a letter.
    useSpecificAdapterBox_ = new QCheckBox(Keyed(kUseSpecificAdapter, 'B'), adapterGroup);
    useSpecificAdapterBox_->setObjectName(QStringLiteral("useSpecificAdapter"));
    auto* adapterLabel = new QLabel(Keyed(kAdapterLabel, 'N'), adapterGroup);
    // Items are never sorted: an item's position is the adapter's index.
    adapterCombo_ = new CLabelledComboBox(adapterGroup);
    adapterCombo_->setObjectName(QStringLiteral("adapterCombo"));
    adapterLabel->setBuddy(adapterCombo_);
    // Named by its label: its value is an adapter's description.
    adapterCombo_->setAccessibleName(Text(kAdapterLabel));
    auto* adapterLayout = new QVBoxLayout(adapterGroup);
    adapterLayout->addWidget(useSpecificAdapterBox_);
    adapterLayout->addWidget(adapterLabel);
    adapterLayout->addWidget(adapterCombo_);

    auto* dhcpGroup = new QGroupBox(Text(kDhcpServerGroup), this);
    auto* warning = new QLabel(Text(kDhcpServerWarning), dhcpGroup);
    warning->setObjectName(QStringLiteral("dhcpWarning"));
    warning->setWordWrap(true);
    enableDhcpBox_ = new QCheckBox(Keyed(kEnableDhcpServer, 'E'), dhcpGroup);
    enableDhcpBox_->setObjectName(QStringLiteral("enableDhcp"));
    auto* dhcpLayout = new QVBoxLayout(dhcpGroup);
    dhcpLayout->addWidget(warning);
    dhcpLayout->addWidget(enableDhcpBox_);

    auto* liveGroup = new QGroupBox(Text(kLiveViewGroup), this);
    refreshBox_ = new QCheckBox(Keyed(kRefreshEvery, 'R'), liveGroup);
    refreshBox_->setObjectName(QStringLiteral("refreshEvery"));
    refreshSpin_ = new QSpinBox(liveGroup);
    refreshSpin_->setObjectName(QStringLiteral("refreshSeconds"));
    refreshSpin_->setRange(kMinRefreshSeconds, kMaxRefreshSeconds);
    refreshSpin_->setValue(kSuggestedRefreshSeconds);
    refreshSpin_->setAccessibleName(Text(kRefreshSecondsAccessibleName));
    auto* refreshUnit = new QLabel(Text(kRefreshSecondsUnit), liveGroup);
    refreshUnit->setBuddy(refreshSpin_);
    auto* liveLayout = new QHBoxLayout(liveGroup);
    liveLayout->addWidget(refreshBox_);
    liveLayout->addWidget(refreshSpin_);
    liveLayout->addWidget(refreshUnit);
    liveLayout->addStretch();

    okButton_ = new QPushButton(Text(kOkButton), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(Text(kCancelButton), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(adapterGroup);
    layout->addWidget(dhcpGroup);
    layout->addWidget(liveGroup);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    connect(useSpecificAdapterBox_, &QCheckBox::clicked, this,
            &CSettings::OnUseSpecificAdapterClicked);
    connect(enableDhcpBox_, &QCheckBox::clicked, this, &CSettings::OnEnableDhcpClicked);
    connect(refreshBox_, &QCheckBox::toggled, refreshSpin_, &QSpinBox::setEnabled);
    connect(okButton_, &QPushButton::clicked, this, &CSettings::OnOk);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void CSettings::showEvent(QShowEvent* event) {
    // A dialog can be shown more than once, for example after being hidden. Loading again would
    // replace selections not yet taken over by OK.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CSettings::OnInitDialog() {
    DoDataExchange();
    adapterCombo_->clear();
    const std::uint32_t count = std::min(settings.adapterCount, kMaxAdapters);
    for (std::uint32_t i = 0; i < count; ++i) {
        adapterCombo_->insertItem(static_cast<int>(i),
                                  QString::fromStdString(AdapterLabel(settings.adapters[i])));
    }
    const bool listed =
        settings.adapterIndex >= 0 && static_cast<std::uint32_t>(settings.adapterIndex) < count;
    adapterCombo_->setCurrentIndex(listed ? settings.adapterIndex : (count > 0 ? 0 : -1));
    const bool live = refreshSeconds >= kMinRefreshSeconds && refreshSeconds <= kMaxRefreshSeconds;
    refreshBox_->setChecked(live);
    refreshSpin_->setEnabled(live);
    if (live) refreshSpin_->setValue(refreshSeconds);
}

// Setting the boxes here also gives the click handlers their starting point, as they flip the
// flags without looking at the boxes.
void CSettings::DoDataExchange() {
    adapterCombo_->setEnabled(settings.useSpecificAdapter);
    useSpecificAdapterBox_->setChecked(settings.useSpecificAdapter);
    enableDhcpBox_->setChecked(enableDhcp);
}

void CSettings::OnUseSpecificAdapterClicked() {
    // Flag and box start out equal and each click turns both, so they stay equal. Code that
    // changes one alone would leave them opposite from then on.
    settings.useSpecificAdapter = !settings.useSpecificAdapter;
    adapterCombo_->setEnabled(settings.useSpecificAdapter);
}

void CSettings::OnEnableDhcpClicked() { enableDhcp = !enableDhcp; }

void CSettings::OnOk() {
    const int selected = adapterCombo_->currentIndex();
    // An empty adapter list gives -1, and the index that came in is then kept.
    if (selected >= 0 && selected < static_cast<int>(kMaxAdapters)) {
        settings.adapterIndex = selected;
    }
    // An unticked box is stored as 0, whatever number the disabled field still shows.
    refreshSeconds = refreshBox_->isChecked() ? refreshSpin_->value() : 0;
    DoDataExchange();
    accept();
}

}  // namespace fl
