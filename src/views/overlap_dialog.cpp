#include "views/overlap_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The dialog's own texts: the radios' labels.
const char* const kModeTexts[3] = {"检测重叠纸样", "检测重叠量大于指定值的纸样", "检测最大重叠量"};
constexpr int kRadioIds[3] = {views::COverlapDlg::kRadioMark, views::COverlapDlg::kRadioAbove,
                              views::COverlapDlg::kRadioLargest};
}  // namespace

COverlapDialog::COverlapDialog(CMarkerAppSettings& settings, QWidget* parent) : QDialog(parent), m_dlg(settings) {
    setObjectName(QString::fromLatin1(views::COverlapDlg::kDialogId));
    m_dlg.OnInitDialog();
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        m_radios[i] = new QRadioButton(QString::fromUtf8(kModeTexts[i]), this);
        m_radios[i]->setObjectName(QString::number(kRadioIds[i]));
        layout->addWidget(m_radios[i]);
    }
    m_radios[m_dlg.m_nMode]->setChecked(true);
    auto* row = new QHBoxLayout;
    m_value = new QLineEdit(QString::fromStdString(m_dlg.m_strValue), this);
    m_value->setObjectName(QString::number(views::COverlapDlg::kEditValue));
    m_unit = new QLabel(QString::fromStdString(m_dlg.m_strUnit), this);
    m_unit->setObjectName(QString::number(views::COverlapDlg::kStaticUnit));
    row->addWidget(m_value);
    row->addWidget(m_unit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &COverlapDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COverlapDialog::reject);
    layout->addWidget(buttons);
}

QRadioButton* COverlapDialog::radio(int id) const {
    for (int i = 0; i < 3; ++i)
        if (kRadioIds[i] == id)
            return m_radios[i];
    return nullptr;
}

void COverlapDialog::accept() {
    for (int i = 0; i < 3; ++i)
        if (m_radios[i]->isChecked())
            m_dlg.m_nMode = i;
    m_dlg.m_strValue = m_value->text().toStdString();
    if (!m_dlg.OnOK()) {
        m_value->setFocus();
        m_value->selectAll();
        return;
    }
    QDialog::accept();
}
