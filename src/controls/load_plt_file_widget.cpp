#include "controls/load_plt_file_widget.h"

#include <QHBoxLayout>
#include <QLabel>

#include "controls/file_dialog_frame.h"
#include "platform/string_table.h"

namespace controls {

namespace {

constexpr int kUnitLabel = 20459;
constexpr int kGapLabel = 20460;

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

LoadPltFileWidget::LoadPltFileWidget(CLoadPltFileDialog& dlg, appcore::PreferencesSection& prefs,
                                     const std::array<std::string, 6>& unit_names, const QString& folder,
                                     QWidget* parent)
    : QFileDialog(parent), m_dlg(dlg), m_prefs(prefs) {
    setup_open_dialog(*this, QString(), folder, dlg.Filter(), false);
    dlg.OnInitDialog(prefs);
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(qs(platform::strings().get(kUnitLabel)), row));
    m_units = new QComboBox(row);
    for (const std::string& entry : dlg.UnitEntries())
        m_units->addItem(qs(entry));
    m_units->setCurrentIndex(dlg.m_unit_index);
    layout->addWidget(m_units);
    layout->addSpacing(10);
    layout->addWidget(new QLabel(qs(platform::strings().get(kGapLabel)), row));
    m_gap = new QLineEdit(qs(dlg.m_gap_text), row);
    m_gap->setMaxLength(40);
    m_gap->setFixedWidth(60);
    layout->addWidget(m_gap);
    m_gap_unit = new QComboBox(row);
    for (const std::string& name : unit_names)
        m_gap_unit->addItem(qs(name));
    m_gap_unit->setCurrentIndex(dlg.m_gap_unit);
    layout->addWidget(m_gap_unit);
    layout->addStretch(1);
    add_bottom_row(*this, row);
    m_units->setFocus();
}

LoadPltFileWidget::~LoadPltFileWidget() {
    m_dlg.m_unit_index = m_units->currentIndex();
    m_dlg.m_gap_text = m_gap->text().toStdString();
    m_dlg.m_gap_unit = m_gap_unit->currentIndex();
    m_dlg.OnDestroy(m_prefs);
}

}  // namespace controls
