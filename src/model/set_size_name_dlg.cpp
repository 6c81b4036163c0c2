#include "model/set_size_name_dlg.h"

Status CSetSizeNameDlg::validate() const {
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].empty())
            return Status::error(kEmptyNameMessage, std::to_string(i));
    }
    return Status::ok();
}
