#pragma once
#include <string>
#include <vector>

#include "platform/result.h"

// The size names of a style ("设置号型名称", template 148): one name per size,
// edited in a grid by the Qt side. OK needs every name.
class CSetSizeNameDlg {
public:
    static constexpr int kTemplate = 148;
    static constexpr int kEmptyNameMessage = 20351;  // "请指定号型名!"

    explicit CSetSizeNameDlg(int sizes) : m_names(sizes < 0 ? 0 : static_cast<size_t>(sizes)) {}

    // Refuses an empty name with kEmptyNameMessage; the detail is the size's index.
    Status validate() const;

    std::vector<std::string> m_names;
};
